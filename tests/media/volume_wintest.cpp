// The volume's Windows pieces under Wine: the companion program run with a
// fake companion (quoting, exit codes, a flood on standard error, a child
// that never ends), the Core Audio adapter on the test's own session, the
// session walk, process image names and the Apple Music window check.
#include <windows.h>
#include <mmdeviceapi.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

#include "base/handles_win.h"
#include "base/text.h"
#include "media/audio_win.h"
#include "media/companion_win.h"

namespace halvane::media {
namespace {

namespace fs = std::filesystem;

// On Windows, wchar_t is 16 bits, so copying each unit into char16_t keeps the UTF-16 as it is
// before converting to UTF-8.
std::string utf8(const fs::path& p) {
    const std::wstring w = p.wstring();
    return utf16_to_utf8(std::u16string(w.begin(), w.end()));
}

// The folder of the running test executable, where the fake companion executable is expected to
// sit.
fs::path test_folder() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path();
}

// Removes anything left from an earlier run, ignoring errors, then recreates the folder.
fs::path fresh_folder(const wchar_t* name) {
    auto dir = fs::temp_directory_path() / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

// A file that cannot be opened yields an empty string.
std::string read_all(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Drops trailing CR and LF characters, then keeps what follows the last newline. For example,
// "a\nb\r\n" gives "b", and text without a newline is returned whole.
std::string last_line(const std::string& text) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t.substr(t.find_last_of('\n') == std::string::npos ? 0 : t.find_last_of('\n') + 1);
}

// Sets an environment variable for the test and restores it afterwards.
struct ScopedEnv {
    std::wstring name;
    std::optional<std::wstring> old;
    ScopedEnv(const wchar_t* n, const std::wstring& value) : name(n) {
        wchar_t buffer[4096];
        // The call returns the length without the terminator when it fits. When the buffer is too
        // small it returns the size needed, hence the range check.
        const DWORD len = GetEnvironmentVariableW(n, buffer, 4096);
        if (len > 0 && len < 4096) old = std::wstring(buffer, len);
        SetEnvironmentVariableW(n, value.c_str());
    }
    // Restores the saved value, or removes the variable when none was saved.
    ~ScopedEnv() { SetEnvironmentVariableW(name.c_str(), old ? old->c_str() : nullptr); }
};

// The fake companion installed under a LOCALAPPDATA whose path holds a space.
struct InstalledCompanion {
    // The members initialise in order. The folder and program path exist before env sets
    // LOCALAPPDATA, and the constructor body then copies the program in.
    fs::path local = fresh_folder(L"halvane companion test") / L"App Data";
    fs::path program = local / L"Programs" / L"Tunevoy" / L"tunevoy.exe";
    ScopedEnv env{L"LOCALAPPDATA", local.wstring()};
    InstalledCompanion() {
        fs::create_directories(program.parent_path());
        fs::copy_file(test_folder() / L"halvane_fake_companion.exe", program);
    }
    // The fake companion appends one line per run here: its quoted path followed by the arguments.
    std::string commands() const { return read_all(program.parent_path() / L"commands.txt"); }
};

TEST(CompanionRun, QueryAndVolumeThroughTheFakeCompanion) {
    InstalledCompanion c;
    const CompanionProgram p = find_companion_program();
    ASSERT_TRUE(p.resolved);
    EXPECT_EQ(p.path, utf8(c.program));

    const auto out = run_companion(p.path, {"now-playing", "--raw"});
    ASSERT_TRUE(out.has_value());
    // The fake answers the query with 40 until a volume command changes it.
    EXPECT_EQ(parse_companion_volume(*out), 40.0);

    ASSERT_TRUE(run_companion(p.path, {"volume", "50"}).has_value());
    // The path holds spaces, so the command line must quote it.
    EXPECT_EQ(last_line(c.commands()), "\"" + utf8(c.program) + "\" volume 50");
    EXPECT_EQ(parse_companion_volume(*run_companion(p.path, {"now-playing", "--raw"})), 50.0);

    // The runner the program uses finds it the same way.
    const auto runner = make_companion_runner();
    ASSERT_TRUE(runner->run({"mute"}).has_value());
    EXPECT_EQ(last_line(c.commands()), "\"" + utf8(c.program) + "\" mute");
}

TEST(CompanionRun, FailuresGiveNothingAndNothingHangs) {
    InstalledCompanion c;
    const std::string program = find_companion_program().path;
    {
        // Each mode lives only in its block. The child inherits the environment when run_companion
        // starts it.
        ScopedEnv mode(L"HALVANE_FAKE_COMPANION", L"fail");
        EXPECT_FALSE(run_companion(program, {"now-playing", "--raw"}).has_value());
    }
    {
        // 1 MB on standard error before the answer: read while it runs.
        ScopedEnv mode(L"HALVANE_FAKE_COMPANION", L"flood");
        const auto out = run_companion(program, {"now-playing", "--raw"});
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(parse_companion_volume(*out), 40.0);
    }
    {
        ScopedEnv mode(L"HALVANE_FAKE_COMPANION", L"hang");
        const auto start = std::chrono::steady_clock::now();
        // A child that never exits must be given up on, with nothing returned, well inside 4 s.
        EXPECT_FALSE(run_companion(program, {"now-playing", "--raw"}, {1.0, 64 * 1024}).has_value());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    }
    // Not installed: the bare name is looked up on the search path and fails.
    fs::remove(c.program);
    const CompanionProgram missing = find_companion_program();
    EXPECT_FALSE(missing.resolved);
    EXPECT_EQ(missing.path, "tunevoy.exe");
    EXPECT_FALSE(run_companion(missing.path, {"now-playing", "--raw"}).has_value());
}

TEST(CoreAudio, SessionWalkOnAnOleThreadFindsNothingWithoutCrashing) {
    // Run on its own thread so that the OLE apartment does not touch the test runner's main
    // thread.
    std::thread([] {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        // Wine answers GetSessionEnumerator with E_NOTIMPL.
        EXPECT_TRUE(find_audio_sessions("halvane_win_tests.exe").empty());

        // Forced refreshes, as the UI thread runs them (measured, not judged):
        // the first one loads Core Audio, the later ones are the steady cost.
        const auto audio = make_system_audio();
        // Uses the real clock, and every refresh is forced, so each of the 21 iterations walks.
        ProcessVolume p("spotify.exe", audio.get(), system_clock());
        std::vector<double> ms;
        for (int i = 0; i < 21; ++i) {
            const auto start = std::chrono::steady_clock::now();
            p.refresh(true);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const double first = ms[0];
        std::sort(ms.begin() + 1, ms.end());
        // After sorting the 20 later samples, ms[11] is the eleventh of them.
        std::printf("[ measure  ] forced refresh: first %.3f ms, median of 20 more %.3f ms\n", first, ms[11]);
        EXPECT_EQ(p.mute_state(), kMuteUnknown);
        OleUninitialize();
    }).join();
    // The walk is also tried on a thread that never initialised COM; it must simply find nothing.
    std::thread([] { EXPECT_TRUE(find_audio_sessions("spotify.exe").empty()); }).join();
}

TEST(CoreAudio, AdapterOnTheTestsOwnSession) {
    std::thread([] {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        {
            win::ComPtr<IMMDeviceEnumerator> enumerator;
            ASSERT_TRUE(SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                                   __uuidof(IMMDeviceEnumerator),
                                                   reinterpret_cast<void**>(enumerator.put()))));
            win::ComPtr<IMMDevice> device;
            if (FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.put()))) {
                GTEST_SKIP() << "no render endpoint";
            }
            win::ComPtr<IAudioSessionManager> manager;
            ASSERT_TRUE(SUCCEEDED(device->Activate(__uuidof(IAudioSessionManager), CLSCTX_ALL,
                                                   nullptr, reinterpret_cast<void**>(manager.put()))));
            win::ComPtr<ISimpleAudioVolume> simple;
            // A null session GUID selects this process's default session, so the test changes only
            // its own volume.
            ASSERT_TRUE(SUCCEEDED(manager->GetSimpleAudioVolume(nullptr, FALSE, simple.put())));
            const auto v = wrap_simple_audio_volume(simple.get());
            ASSERT_TRUE(v);
            EXPECT_TRUE(v->set_level(0.3f));
            EXPECT_NEAR(v->level().value_or(-1), 0.3f, 1e-4);
            EXPECT_TRUE(v->set_mute(true));
            EXPECT_EQ(v->mute(), true);
            EXPECT_TRUE(v->set_mute(false));
            EXPECT_EQ(v->mute(), false);
            // The adapter clamps the same way ProcessVolume does: NaN reads back as 0 and 1.5 as
            // 1.
            EXPECT_TRUE(v->set_level(std::numeric_limits<float>::quiet_NaN()));
            EXPECT_EQ(v->level(), 0.0f);
            EXPECT_TRUE(v->set_level(1.5f));
            EXPECT_EQ(v->level(), 1.0f);
        }
        CoUninitialize();
    }).join();
}

// A child process started from a copy of the fake companion.
struct ChildProcess {
    // Stays zeroed if the child fails to start, which is why the tests check hProcess.
    PROCESS_INFORMATION pi{};
    explicit ChildProcess(const fs::path& exe) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        // CreateProcessW may write into the command line, so it gets a mutable buffer.
        std::wstring line = L"\"" + exe.wstring() + L"\"";
        // A null environment makes the child inherit this process's variables, including any
        // ScopedEnv mode.
        if (CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                           nullptr, nullptr, &si, &pi)) {
            CloseHandle(pi.hThread);
        }
    }
    ~ChildProcess() {
        if (pi.hProcess) {
            // Ends the child and waits up to 5 s before closing its handle.
            TerminateProcess(pi.hProcess, 0);
            WaitForSingleObject(pi.hProcess, 5000);
            CloseHandle(pi.hProcess);
        }
    }
    // Waits until the child shows a top-level window (or 10 s pass).
    // Until the child's window exists and, when it is to be shown, shows:
    // the child creates it first and shows it afterwards.
    void wait_for_window(bool shown) const {
        // Polls every 20 ms for a window of the fake's class owned by this child. After 10 s it
        // returns silently, and the test's assertions decide.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            for (HWND w = FindWindowExW(nullptr, nullptr, L"HalvaneFakeCompanionWindow", nullptr);
                 w != nullptr; w = FindWindowExW(nullptr, w, L"HalvaneFakeCompanionWindow", nullptr)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == pi.dwProcessId && (!shown || IsWindowVisible(w))) return;
            }
            Sleep(20);
        }
    }
};

TEST(ProcessImage, NamesOfTheTestAndAChild) {
    const auto self = process_image_path(GetCurrentProcessId());
    ASSERT_TRUE(self.has_value());
    // Image names compare without regard to case.
    EXPECT_TRUE(same_image_name(image_base_name(*self), "HALVANE_WIN_TESTS.exe")) << *self;

    const fs::path dir = fresh_folder(L"halvane image test");
    const fs::path exe = dir / L"Spotify.EXE";
    fs::copy_file(test_folder() / L"halvane_fake_companion.exe", exe);
    // The hang mode keeps the child alive while its image path is read.
    ScopedEnv mode(L"HALVANE_FAKE_COMPANION", L"hang");
    ChildProcess child(exe);
    ASSERT_NE(child.pi.hProcess, nullptr);
    const auto path = process_image_path(child.pi.dwProcessId);
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(same_image_name(image_base_name(*path), "spotify.exe")) << *path;
    // Pid 0 gives no path.
    EXPECT_FALSE(process_image_path(0).has_value());
}

TEST(AppleMusic, VisibleTitledWindowOfTheImageIsFound) {
    const fs::path dir = fresh_folder(L"halvane apple music test");
    const fs::path exe = dir / L"AppleMusic.exe";
    fs::copy_file(test_folder() / L"halvane_fake_companion.exe", exe);
    // Checked before any child starts, so no matching window exists yet.
    EXPECT_FALSE(apple_music_window());
    struct Case {
        const wchar_t* mode;
        bool found;
    };
    for (const Case& c : {Case{L"window", true}, Case{L"untitled-window", false},
                          Case{L"hidden-window", false}}) {
        ScopedEnv mode(L"HALVANE_FAKE_COMPANION", c.mode);
        ChildProcess child(exe);
        ASSERT_NE(child.pi.hProcess, nullptr);
        // For the hidden mode, the wait is only for the window to exist.
        child.wait_for_window(std::wstring_view(c.mode) != L"hidden-window");
        EXPECT_EQ(apple_music_window(), c.found) << fs::path(c.mode).string();
        // The walk as the UI thread runs it (measured, not judged).
        std::vector<double> ms;
        for (int i = 0; i < 11; ++i) {
            const auto start = std::chrono::steady_clock::now();
            apple_music_window();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        // After sorting the 11 timings, ms[5] is the median.
        std::printf("[ measure  ] Apple Music walk (%ls): median of 11 %.3f ms\n", c.mode, ms[5]);
    }
}

}  // namespace
}  // namespace halvane::media
