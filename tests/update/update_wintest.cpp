// The update jobs over WinHTTP against the loopback server of
// http_loopback_server.py (CTest's "http_loopback"), with manifests and
// installers signed in the test, the stored file's sharing, the clean-up of
// old installers and the installer hand-off. Without the server the network
// tests are skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "base/wide_win.h"
#include "update/update_files.h"
#include "update/update_jobs.h"
#include "update/update_page.h"
#include "update/update_system.h"
#include "update/test_signing.h"

namespace halvane::update {
namespace {

using testing::encode_base64;
using testing::payload_text;
using testing::signed_manifest;
using testing::TestKey;

// Returns an empty string for an unset variable, so callers treat unset and set-to-empty alike.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A fresh folder under the temporary folder; its name may hold a space.
std::string fresh_folder(const std::string& name) {
    // GetTempPathW's result ends with a backslash, so the name is appended directly; the process
    // id and tick count keep folders from separate runs and processes apart.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // On Windows wchar_t is 16 bits of UTF-16, so the buffer can be read as char16_t for
    // utf16_to_utf8.
    std::u16string t(reinterpret_cast<const char16_t*>(temp));
    std::string path = utf16_to_utf8(t) + name + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(GetTickCount64());
    CreateDirectoryW(wide(path).c_str(), nullptr);
    return path;
}

void write_bytes(const std::string& path, const std::string& bytes) {
    // Going through wide() and std::filesystem::path keeps spaces and non-ASCII characters in the
    // path; trunc makes a rewrite replace the old bytes rather than add to them.
    std::ofstream(std::filesystem::path(wide(path)), std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(std::filesystem::path(wide(path)), std::ios::binary);
    // A missing or unopenable file reads as an empty string, which the hand-off test's polling
    // loop takes as "not yet written".
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    // If the folder cannot be listed the result is simply empty, so an emptiness check also passes
    // when the folder was never made.
    if (const auto entries = list_folder(folder)) {
        for (const auto& e : *entries) names.push_back(e.name);
    }
    return names;
}

class UpdateLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        // Both variables come from the CTest fixture that starts the loopback server; without
        // either, every test of this fixture is skipped.
        base_ = env("HALVANE_TEST_HTTP_BASE");
        files_ = env("HALVANE_TEST_HTTP_FILES");
        if (base_.empty() || files_.empty()) GTEST_SKIP() << "no loopback server (run through CTest's http_loopback)";
        local_ = fresh_folder("halvane local");
        // LOCALAPPDATA is redirected before updates_folder() is asked, so folder_ lies inside this
        // test's own fresh folder.
        SetEnvironmentVariableW(L"LOCALAPPDATA", wide(local_).c_str());
        folder_ = *updates_folder();
    }

    // Serves a manifest and an installer under /files/<name>/.
    void serve(const std::string& name, const std::string& manifest, const std::string& version,
               const std::string& installer) {
        // The server runs natively: its folder is reached through drive Z:.
        std::string dir = "Z:" + files_ + "/" + name;
        // The server's folder is given with forward slashes; they become backslashes before the
        // Windows file calls.
        for (char& c : dir) c = c == '/' ? '\\' : c;
        create_folders(dir + "\\releases");
        write_bytes(dir + "\\update.json", manifest);
        write_bytes(dir + "\\releases\\Halvane-Tirrel-Setup-x64-" + version + ".exe", installer);
    }
    std::string manifest_for(const std::string& version, const std::string& installer) {
        // The manifest's payload carries the version, the installer's byte size and the base64
        // signature of the installer, all signed with this fixture's key.
        return signed_manifest(key_,
                               payload_text(version, installer.size(), encode_base64(key_.sign_long(installer))));
    }
    JobEnvironment environment(const std::string& endpoint) {
        // Each call of the callback adds one to posts_, which the first test compares with the
        // number of events.
        JobEnvironment e = job_environment(UpdateServer{base_ + endpoint, key_.public_text()}, [this] { ++posts_; });
        return e;
    }
    // Runs a job on this thread and returns its events.
    template <typename Run>
    std::vector<UpdateEvent> run(Run&& job) {
        // A new channel and a new UpdateShared for each run, so no state carries over between
        // jobs.
        auto [tx, rx] = make_channel<UpdateEvent>();
        // The job runs to its end on this thread, so once it returns every event it sent is
        // already queued and try_recv can drain them without waiting.
        job(std::move(tx), std::make_shared<UpdateShared>());
        std::vector<UpdateEvent> out;
        while (auto e = rx.try_recv()) out.push_back(std::move(*e));
        return out;
    }
    std::vector<UpdateEvent> check(const std::string& endpoint) {
        const JobEnvironment e = environment(endpoint);
        // Capturing e by reference is enough because run calls the job before returning.
        return run([&](Sender<UpdateEvent> tx, std::shared_ptr<UpdateShared> sh) { run_check_job(e, std::move(tx), sh); });
    }
    std::vector<UpdateEvent> download(const JobEnvironment& e, const UpdateInfo& info) {
        return run([&](Sender<UpdateEvent> tx, std::shared_ptr<UpdateShared> sh) {
            run_download_job(e, info, std::move(tx), sh);
        });
    }
    // An error is reported only when the last event is Failed; an empty list or any other final
    // event gives nullopt, so a success never matches an expected error.
    static std::optional<UpdateError> error_of(const std::vector<UpdateEvent>& events) {
        if (events.empty()) return std::nullopt;
        const auto* f = std::get_if<Failed>(&events.back());
        return f ? std::optional(f->error) : std::nullopt;
    }

    TestKey key_;
    std::string base_, files_, local_, folder_;
    int posts_ = 0;
};

TEST_F(UpdateLoopback, CheckThenDownloadHoldsTheVerifiedInstaller) {
    // Larger than libgcrypt's own signing and verifying take.
    std::string installer((3u << 19) + 3, '\0');
    // The byte at i is the low eight bits of i * 7 + 3, so the content is not uniform and a
    // truncated or shifted copy would differ.
    for (size_t i = 0; i < installer.size(); ++i) installer[i] = char(i * 7 + 3);
    serve("ok", manifest_for("0.3.0", installer), "0.3.0", installer);

    // Through the program's update system: a real job thread and WinHTTP.
    auto system = make_update_system(0, 0x8064, UpdateServer{base_ + "/files/ok", key_.public_text()});
    auto [tx, rx] = make_channel<UpdateEvent>();
    auto thread = system->start_check(std::move(tx), std::make_shared<UpdateShared>());
    ASSERT_TRUE(thread);
    // Joining the check thread before reading the channel means all of its events are there.
    thread->join();
    auto event = rx.try_recv();
    ASSERT_TRUE(event);
    auto* available = std::get_if<Available>(&*event);
    ASSERT_NE(available, nullptr) << event->index();
    EXPECT_EQ(available->info.version, "0.3.0");
    EXPECT_EQ(available->info.size, installer.size());

    const auto events = download(environment("/files/ok"), available->info);
    ASSERT_FALSE(events.empty());
    const auto* ready = std::get_if<InstallerReady>(&events.back());
    ASSERT_NE(ready, nullptr) << events.back().index();
    // One post per event delivered by the download job.
    EXPECT_EQ(posts_, int(events.size()));
    const std::string path = ready->file.path();
    // The stored installer must lie under the updates folder of the redirected LOCALAPPDATA.
    EXPECT_EQ(path.substr(0, folder_.size()), folder_);
    EXPECT_EQ(read_bytes(path), installer);

    // While held: readable, but neither writable nor deletable.
    const std::wstring w = wide(path);
    // This open shares everything, so its failure shows that the held handle refuses other
    // writers.
    HANDLE writer = CreateFileW(w.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_FALSE(DeleteFileW(w.c_str()));
    EXPECT_NE(GetFileAttributesW(w.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(UpdateLoopback, RejectionsLeaveNothingBehind) {
    const std::string installer(5000, 'i');
    std::string tampered = installer;
    // One byte changed at 4000, so the length still matches and only the signature can tell.
    tampered[4000] = 'j';
    serve("tampered", manifest_for("0.3.0", installer), "0.3.0", tampered);
    serve("short", manifest_for("0.3.0", installer), "0.3.0", installer.substr(0, 4999));
    serve("same", manifest_for("0.2.8", installer), "0.2.8", installer);
    serve("older", manifest_for("0.1.9", installer), "0.1.9", installer);
    serve("extra-space", signed_manifest(key_, payload_text("0.3.0", 5000, key_.sign_text(installer))),
          "0.3.0", installer);

    // The info is built by hand with size 5000 and the raw signature bytes, so the downloads do
    // not depend on a check.
    UpdateInfo info{"0.3.0", 5000, {}};
    const std::string sig = key_.sign(installer);
    std::copy(sig.begin(), sig.end(), info.installer_signature.begin());
    EXPECT_EQ(error_of(download(environment("/files/tampered"), info)), UpdateError::BadSignature);
    // The served file is 4999 bytes against the 5000 the info gives.
    EXPECT_EQ(error_of(download(environment("/files/short"), info)), UpdateError::InvalidInfo);
    EXPECT_EQ(error_of(download(environment("/files/missing"), info)), UpdateError::Unreachable);  // 404
    // None of the three failed downloads may leave a file in the updates folder.
    EXPECT_TRUE(files_in(folder_).empty());

    for (const char* name : {"same", "older"}) {
        const auto events = check("/files/" + std::string(name));
        // A check that finds the served version not newer sends exactly one event, UpToDate.
        ASSERT_EQ(events.size(), 1u) << name;
        EXPECT_TRUE(std::holds_alternative<UpToDate>(events.back())) << name;
    }
    // The redirect would lead to a good manifest; it is not followed.
    EXPECT_EQ(error_of(check("/redirect-to/ok-redirected")), UpdateError::Unreachable);
    // The redirect is tried both before and after its target exists; it fails as Unreachable
    // either way, so the redirect is not followed.
    serve("ok-redirected", manifest_for("0.3.0", installer), "0.3.0", installer);
    EXPECT_TRUE(std::holds_alternative<Available>(check("/files/ok-redirected").back()));
    EXPECT_EQ(error_of(check("/redirect-to/ok-redirected")), UpdateError::Unreachable);
    // Nothing listens.
    const std::string refused = env("HALVANE_TEST_REFUSED_BASE");
    // The refused base also comes from the CTest fixture; the post callback does nothing here.
    JobEnvironment e = job_environment(UpdateServer{refused, key_.public_text()}, [] {});
    EXPECT_EQ(error_of(run([&](Sender<UpdateEvent> tx, std::shared_ptr<UpdateShared> sh) {
                  run_check_job(e, std::move(tx), sh);
              })),
              UpdateError::Unreachable);
}

TEST_F(UpdateLoopback, AChangeBeforeReadBackIsCaughtAndDeleted) {
    const std::string installer(60000, 'i');
    serve("changed", manifest_for("0.3.0", installer), "0.3.0", installer);
    UpdateInfo info{"0.3.0", installer.size(), {}};
    const std::string sig = key_.sign(installer);
    std::copy(sig.begin(), sig.end(), info.installer_signature.begin());
    JobEnvironment e = environment("/files/changed");
    std::string seen;
    // after_store runs after the download is stored and before it is read back; it rewrites the
    // file with the same length but a different last byte, so only the read-back's signature check
    // catches it.
    e.after_store = [&](const std::string& path) {
        seen = path;
        std::string other = installer;
        other[59999] = 'x';
        write_bytes(path, other);
    };
    EXPECT_EQ(error_of(download(e, info)), UpdateError::BadSignature);
    ASSERT_FALSE(seen.empty());
    // The changed file must have been deleted, not just left unused.
    EXPECT_EQ(GetFileAttributesW(wide(seen).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(files_in(folder_).empty());
}

TEST(UpdateFilesWin, CleanupRemovesOnlyDayOldInstallerFiles) {
    const std::string local = fresh_folder("halvane clean");
    SetEnvironmentVariableW(L"LOCALAPPDATA", wide(local).c_str());
    const std::string folder = *updates_folder();
    ASSERT_TRUE(create_folders(folder));
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // Sets a file's or folder's last write time back by the given seconds; FILETIME counts 100 ns
    // units, so two days is 172,800 s or 1,728,000,000,000 units. FILE_FLAG_BACKUP_SEMANTICS is
    // needed to open a directory.
    const auto aged = [&](const std::string& path, bool directory, uint64_t seconds) {
        const HANDLE h = CreateFileW(wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, directory ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
        const uint64_t t = ((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime) - seconds * 10000000ull;
        const FILETIME ft{DWORD(t), DWORD(t >> 32)};
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
        CloseHandle(h);
    };
    write_bytes(folder + "\\update-x.exe", "old");
    aged(folder + "\\update-x.exe", false, 2 * 86400);
    write_bytes(folder + "\\update-fresh.exe", "new");
    write_bytes(folder + "\\notes.exe", "old");
    aged(folder + "\\notes.exe", false, 2 * 86400);
    CreateDirectoryW(wide(folder + "\\update-y.exe").c_str(), nullptr);
    aged(folder + "\\update-y.exe", true, 2 * 86400);

    FILETIME t{};
    GetSystemTimeAsFileTime(&t);
    // Turns the current FILETIME into Unix seconds: subtract the 100 ns units between 1601 and
    // 1970, then divide by ten million.
    clean_updates_folder(int64_t(((uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime) - 116444736000000000ull) /
                                 10000000ull));
    auto left = files_in(folder);
    std::sort(left.begin(), left.end());
    // Only update-x.exe goes: update-fresh.exe is new, notes.exe lacks the update- prefix and
    // update-y.exe is a folder.
    EXPECT_EQ(left, (std::vector<std::string>{"notes.exe", "update-fresh.exe", "update-y.exe"}));
}

// The stand-in installer beside the tests.
std::string stub_installer() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::u16string s(reinterpret_cast<const char16_t*>(self));
    // With no slash found, npos + 1 wraps to 0 and the bare file name is used.
    const size_t slash = s.find_last_of(u"\\/");
    return utf16_to_utf8(s.substr(0, slash + 1)) + "halvane_installer_stub.exe";
}

LRESULT CALLBACK record_close(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_CLOSE is recorded as a window property and swallowed, so the window stays alive for the
    // test to inspect and destroy.
    if (msg == WM_CLOSE) {
        SetPropW(hwnd, L"closed", reinterpret_cast<HANDLE>(1));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// The page's action button on a ready installer, with the program's system:
// the installer runs with exactly /S from a path with a space, the window is
// asked to close, and the file stays.
TEST(UpdateHandOffWin, InstallerGetsSlashSAndTheFileStays) {
    const std::string local = fresh_folder("halvane hand off");
    // The folder name has a space, so the installer's path exercises the command line's quoting.
    ASSERT_NE(local.find(' '), std::string::npos);
    SetEnvironmentVariableW(L"LOCALAPPDATA", wide(local).c_str());
    const std::string folder = *updates_folder();
    ASSERT_TRUE(create_folders(folder));
    const std::string installer = folder + "\\update-1-2.exe";
    // TRUE makes the copy fail if the target already exists.
    ASSERT_TRUE(CopyFileW(wide(stub_installer()).c_str(), wide(installer).c_str(), TRUE)) << stub_installer();
    const std::string output = local + "\\args.txt";
    // The test reads back from this file the arguments the installer was started with.
    SetEnvironmentVariableW(L"HALVANE_STUB_OUTPUT", wide(output).c_str());

    WNDCLASSW wc{};
    wc.lpfnWndProc = record_close;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HalvaneUpdateHandOffTest";
    RegisterClassW(&wc);
    // A message-only window: it gets messages but is never shown.
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    auto system = make_update_system(uintptr_t(window), 0x8064, UpdateServer{"https://unused.invalid", ""});

    // Only start_installer and close_program reach the real system; the job starters return no
    // thread, so no network job can start.
    struct Host final : UpdateHost {
        UpdateSystem* system = nullptr;
        bool smoke_mode() override { return false; }
        void invalidate() override {}
        std::optional<std::thread> start_check(Sender<UpdateEvent>, std::shared_ptr<UpdateShared>) override {
            return std::nullopt;
        }
        std::optional<std::thread> start_download(UpdateInfo, Sender<UpdateEvent>, std::shared_ptr<UpdateShared>) override {
            return std::nullopt;
        }
        bool editing_in_progress() override { return false; }
        bool start_installer(const std::string& path) override { return system->start_installer(path); }
        void close_program() override { system->close_program(); }
    } host;
    host.system = system.get();

    {
        UpdateState state;
        InstallerFile file(installer, &remove_file);
        // The installer is opened for read-back and handed to the file object, as a finished
        // download would be.
        auto held = open_read_back(installer);
        ASSERT_TRUE(held);
        file.hold(std::move(held));
        state.update_view = view::ReadyToInstall{UpdateInfo{"0.3.0", 1, {}}, std::move(file)};
        // On a ready installer the action starts it and sets install_started, with no message left
        // for the page.
        on_action(state, host);
        EXPECT_TRUE(state.install_started);
        EXPECT_TRUE(state.update_message.empty()) << state.update_message;
    }  // the state goes as at exit

    MSG msg;
    // Waits up to 100 × 20 ms = 2 s for the close request, pumping messages so record_close can
    // see it.
    for (int i = 0; i < 100 && GetPropW(window, L"closed") == nullptr; ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(20);
    }
    EXPECT_NE(GetPropW(window, L"closed"), nullptr);
    std::string args;
    // Polls up to 250 × 20 ms = 5 s for the installer to write its arguments.
    for (int i = 0; i < 250 && args.empty(); ++i) {
        Sleep(20);
        args = read_bytes(output);
    }
    // The path followed by exactly one argument, /S, each ending in a newline.
    EXPECT_EQ(args, installer + "\n/S\n");
    // The installer must still exist after the state holding it has gone.
    EXPECT_NE(GetFileAttributesW(wide(installer).c_str()), INVALID_FILE_ATTRIBUTES);
    DestroyWindow(window);
}

TEST(UpdateHandOffWin, CommandLineQuotesThePath) {
    // The path is quoted because it contains a space; /S follows after one space.
    EXPECT_EQ(installer_command_line("C:\\Users\\A B\\x.exe"), u"\"C:\\Users\\A B\\x.exe\" /S");
}

}  // namespace
}  // namespace halvane::update
