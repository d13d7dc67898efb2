// The check and download jobs against a scripted request function and a
// clock the test moves, with the updates folder in a temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "update/manifest.h"
#include "update/update_files.h"
#include "update/update_jobs.h"
#include "update/test_signing.h"

namespace halvane::update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::payload_text;
using testing::signed_manifest;
using testing::TestKey;

// One scripted answer; the request function reads it with the client's own
// body reader: status first, then the body in pieces, with the deadline, the
// cap and the hook.
struct Answer {
    int status = 200;
    std::string body;
    // Upper bound on bytes per read; each read also stops at the rest of the body and the buffer
    // size. A 1000-byte body with piece 10 takes 100 reads.
    size_t piece = 32768;
    // When a read would take longer than the time left, the clock moves only by what was left and
    // the read reports Deadline. So 100 reads of 590 ms (59 s) succeed where 100 reads of 700 ms
    // (70 s) fail.
    std::chrono::milliseconds per_read{0};  // the clock moves this much per read
    // Passed to read_body as the stated length. Stating 1001 against an announced 1000 gives
    // InvalidInfo, while stating 1000 and then sending 999 gives Unreachable.
    std::optional<uint64_t> stated;         // Content-Length, when there is one
};

// Each test gets a fresh temporary folder set as LOCALAPPDATA. The job's clock, its post hook and
// its requests all go through the fixture members below, so a test sees every request and every
// post.
class UpdateJobs : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so pattern becomes the created folder's path. The
        // ASSERT ends SetUp if the folder could not be made.
        char pattern[] = "/tmp/halvane-update-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        ::setenv("LOCALAPPDATA", root_.c_str(), 1);
        folder_ = root_ / "Halvane-Tirrel" / "updates";
        env_.endpoint = "https://updates.example";
        env_.key_text = key_.public_text();
        env_.program_version = "0.2.8";
        // The jobs read time only through this, and now_ moves only inside serve's reads, so
        // deadlines are checked against the scripted clock.
        env_.now = [this] { return now_; };
        // Counts calls to post; in the download test it equals the number of events sent.
        env_.post = [this] { ++posts_; };
        env_.http_get = [this](const std::string& url, const http::RequestOptions& o) { return serve(url, o); };
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    http::Result serve(const std::string& url, const http::RequestOptions& o) {
        urls_.push_back(url);
        options_ = o;
        const auto it = answers_.find(url.substr(env_.endpoint.size()));
        if (it == answers_.end()) return http::Result::failed(http::Failure::Transport);
        const Answer& a = it->second;
        // With only_ok_status set, a non-200 answer fails before the body is read.
        if (o.only_ok_status && a.status != 200) return http::Result::failed(http::Failure::Status);
        size_t at = 0;
        // Captures a and at by reference; this holds because read_body calls it only within this
        // serve call.
        const http::BodyReader read = [&](std::span<char> into, std::optional<std::chrono::milliseconds> left) {
            if (left && a.per_read > *left) {
                now_ += *left;
                return http::ReadOutcome{0, http::Failure::Deadline};
            }
            now_ += a.per_read;
            // Gives 0 once the whole body has been copied.
            const size_t n = std::min({a.piece, a.body.size() - at, into.size()});
            std::copy_n(a.body.data() + at, n, into.data());
            at += n;
            return http::ReadOutcome{n, std::nullopt};
        };
        // read_body gets the same clock as the reads, so time spent in reads counts against the
        // deadline.
        return http::read_body(a.status, a.stated, o, read, [this] { return now_; });
    }

    // Runs a job to its end and returns every event it sent.
    std::vector<UpdateEvent> run_check() {
        // The job runs to completion on this thread before drain, so every event it sent is
        // already queued.
        auto [tx, rx] = make_channel<UpdateEvent>();
        run_check_job(env_, std::move(tx), shared_);
        return drain(rx);
    }
    std::vector<UpdateEvent> run_download(const UpdateInfo& info) {
        auto [tx, rx] = make_channel<UpdateEvent>();
        run_download_job(env_, info, std::move(tx), shared_);
        return drain(rx);
    }
    // Takes events until the queue is empty, then expects the channel closed, meaning the job
    // released its sender before returning.
    static std::vector<UpdateEvent> drain(Receiver<UpdateEvent>& rx) {
        std::vector<UpdateEvent> out;
        while (auto e = rx.try_recv()) out.push_back(std::move(*e));
        EXPECT_TRUE(rx.closed());
        return out;
    }
    // The one final event, after checking there is exactly one, last.
    static const UpdateEvent& final_event(const std::vector<UpdateEvent>& events) {
        size_t finals = 0;
        for (const auto& e : events) finals += is_final(e) ? 1 : 0;
        EXPECT_EQ(finals, 1u);
        EXPECT_TRUE(is_final(events.back()));
        return events.back();
    }
    // Returns nullopt when the final event is not Failed, so comparing with an error fails on
    // success.
    static std::optional<UpdateError> error_of(const std::vector<UpdateEvent>& events) {
        const auto* f = std::get_if<Failed>(&final_event(events));
        return f ? std::optional(f->error) : std::nullopt;
    }

    // Signs the installer bytes with the test key and copies the signature into the fixed-size
    // field. The job checks the downloaded bytes against this signature, and size is the announced
    // length.
    UpdateInfo info_for(const std::string& installer, uint64_t size, const std::string& version = "0.3.0") {
        UpdateInfo info{version, size, {}};
        const std::string sig = key_.sign(installer);
        std::copy(sig.begin(), sig.end(), info.installer_signature.begin());
        return info;
    }
    void serve_installer(const UpdateInfo& info, Answer a) { answers_[installer_path(info.version)] = std::move(a); }
    void serve_manifest(Answer a) { answers_["/update.json"] = std::move(a); }
    // Returns empty when the folder was never made, so a failure that happens before storing also
    // counts as leaving nothing.
    std::vector<std::string> stored_files() const {
        std::vector<std::string> names;
        std::error_code ec;
        if (!fs::exists(folder_, ec)) return names;
        for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
        return names;
    }

    TestKey key_;
    fs::path root_;
    fs::path folder_;
    JobEnvironment env_;
    // A fixed start 1000 hours after steady_clock's epoch; it moves only through serve's reads.
    std::chrono::steady_clock::time_point now_{std::chrono::hours(1000)};
    std::map<std::string, Answer> answers_;
    std::vector<std::string> urls_;
    http::RequestOptions options_;
    // Carries the cancel flag; tests replace it to begin with a clear flag.
    std::shared_ptr<UpdateShared> shared_ = std::make_shared<UpdateShared>();
    int posts_ = 0;
};

TEST_F(UpdateJobs, DownloadReportsProgressEveryFivePercentThenHoldsTheVerifiedFile) {
    const std::string installer(1000, 'i');
    const UpdateInfo info = info_for(installer, 1000);
    // 1000 bytes in 10-byte pieces: 100 reads.
    serve_installer(info, Answer{200, installer, 10});
    auto events = run_download(info);

    std::vector<int> percents;
    for (const auto& e : events) {
        if (const auto* p = std::get_if<Progress>(&e)) percents.push_back(p->percent);
    }
    std::vector<int> want;
    // One Progress at each 5 % step, 20 in all, with none at 0 %.
    for (int p = 5; p <= 100; p += 5) want.push_back(p);
    EXPECT_EQ(percents, want);
    EXPECT_EQ(posts_, int(events.size()));
    EXPECT_EQ(urls_.back(), "https://updates.example/releases/Halvane-Tirrel-Setup-x64-0.3.0.exe");
    // The shared request settings.
    EXPECT_FALSE(options_.follow_redirects);
    EXPECT_TRUE(options_.disable_cookies && options_.disable_authentication && options_.only_ok_status);
    EXPECT_EQ(options_.extra_headers, "Cache-Control: no-cache\r\n");
    EXPECT_EQ(options_.read_size, 32768u);
    // The reserve equals the announced size, 1000.
    EXPECT_EQ(options_.reserve, 1000u);
    ASSERT_TRUE(options_.timeouts);
    EXPECT_EQ(options_.timeouts->receive_ms, 8000);

    auto* ready = std::get_if<InstallerReady>(&events.back());
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(ready->file.has_handle());
    const std::string path = ready->file.path();
    const std::string name = fs::path(path).filename().string();
    // The stored name starts with "update-<pid>-", which matches the update-*.exe names the
    // check's cleanup looks at.
    EXPECT_EQ(name.rfind("update-" + std::to_string(::getpid()) + "-", 0), 0u) << name;
    EXPECT_EQ(read_file_bytes(path, UINT64_MAX), installer);
    // Dropping the event deletes the file.
    events.clear();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(UpdateJobs, DownloadFailuresLeaveNothingBehind) {
    const std::string installer(1000, 'i');
    const UpdateInfo info = info_for(installer, 1000);
    struct Case {
        const char* what;
        Answer answer;
        UpdateError want;
    };
    // Same length as the real installer, so it passes the size checks and can fail only on the
    // signature.
    std::string tampered = installer;
    tampered[500] = 'j';
    const std::vector<Case> cases = {
        {"too long", Answer{200, installer + "x", 10}, UpdateError::InvalidInfo},
        {"too short", Answer{200, installer.substr(1), 10}, UpdateError::InvalidInfo},
        {"status 301", Answer{301, "", 10}, UpdateError::Unreachable},
        {"status 404", Answer{404, "{}", 10}, UpdateError::Unreachable},
        {"past the deadline", Answer{200, installer, 10, 700ms}, UpdateError::Unreachable},
        {"states more than announced", Answer{200, installer, 10, 0ms, 1001}, UpdateError::InvalidInfo},
        {"ends short of what it states", Answer{200, installer.substr(1), 10, 0ms, 1000}, UpdateError::Unreachable},
        {"tampered", Answer{200, tampered, 100}, UpdateError::BadSignature},
    };
    for (const Case& c : cases) {
        serve_installer(info, c.answer);
        EXPECT_EQ(error_of(run_download(info)), c.want) << c.what;
        // No stored file may remain after any of the failures above.
        EXPECT_TRUE(stored_files().empty()) << c.what;
    }
    // Within the deadline: 100 reads of 590 ms.
    serve_installer(info, Answer{200, installer, 10, 590ms});
    EXPECT_TRUE(std::holds_alternative<InstallerReady>(final_event(run_download(info))));
    // Unreachable server.
    answers_.clear();
    EXPECT_EQ(error_of(run_download(info)), UpdateError::Unreachable);
    // A key text that is not a key.
    serve_installer(info, Answer{200, installer, 1000});
    // The body is correct; only the key text fails, and that is reported as BadSignature.
    env_.key_text = "short";
    EXPECT_EQ(error_of(run_download(info)), UpdateError::BadSignature);
}

// Nothing is served, so both requests fail without a read, now_ never moves, and both deadlines
// are measured from the same start.
TEST_F(UpdateJobs, EachJobHasItsOwnDeadline) {
    EXPECT_EQ(env_.check_deadline, kCheckDeadline);
    EXPECT_EQ(env_.download_deadline, kDownloadDeadline);
    env_.check_deadline = 7s;
    env_.download_deadline = 9s;
    const auto start = now_;
    run_check();
    EXPECT_EQ(options_.deadline, start + 7s);
    run_download(info_for(std::string(10, 'i'), 10));
    EXPECT_EQ(options_.deadline, start + 9s);
}

TEST_F(UpdateJobs, CancelGivesFourAndNoFile) {
    const std::string installer(1000, 'i');
    const UpdateInfo info = info_for(installer, 1000);
    Answer a{200, installer, 10};
    serve_installer(info, a);
    int reads = 0;
    env_.http_get = [&](const std::string& url, const http::RequestOptions& o) {
        http::RequestOptions wrapped = o;
        // Wraps the job's own hook. Cancel is set on the 30th read before the hook runs, and
        // exactly 30 reads show that the job stopped there.
        wrapped.after_read = [&, inner = o.after_read](std::string_view body) {
            if (++reads == 30) shared_->cancel.store(true);
            return inner(body);
        };
        return serve(url, wrapped);
    };
    EXPECT_EQ(error_of(run_download(info)), UpdateError::Cancelled);
    EXPECT_EQ(reads, 30);
    EXPECT_TRUE(stored_files().empty());

    // Cancelled between reading and storing (the last check).
    shared_ = std::make_shared<UpdateShared>();
    reads = 0;
    env_.http_get = [&](const std::string& url, const http::RequestOptions& o) {
        // The whole body has arrived when cancel is set, so the job must still check the flag
        // before storing.
        http::Result r = serve(url, o);
        shared_->cancel.store(true);
        return r;
    };
    EXPECT_EQ(error_of(run_download(info)), UpdateError::Cancelled);
    EXPECT_TRUE(stored_files().empty());

    // A check cancelled after its read.
    shared_ = std::make_shared<UpdateShared>();
    // The flag is set before the check starts, and a signed manifest for a newer version still
    // ends in Cancelled, not Available.
    shared_->cancel.store(true);
    serve_manifest(Answer{200, signed_manifest(key_, payload_text("0.3.0", 10, key_.sign_text("x")))});
    EXPECT_EQ(error_of(run_check()), UpdateError::Cancelled);
}

TEST_F(UpdateJobs, StoredFileChangedBeforeReadBackIsRejectedAndDeleted) {
    // 60000 bytes take two reads of the default 32768.
    const std::string installer(60000, 'i');
    const UpdateInfo info = info_for(installer, installer.size());
    serve_installer(info, Answer{200, installer});
    struct Change {
        const char* what;
        std::string contents;
    };
    std::string flipped = installer;
    flipped[59999] = 'x';
    for (const Change& c : {Change{"one byte", flipped}, Change{"longer", installer + "x"},
                            Change{"shorter", installer.substr(0, 10)}}) {
        std::string seen;
        // Runs after the job stores the file and overwrites it, so the job's read-back must catch
        // a one-byte change, extra bytes or missing bytes, and delete the file.
        env_.after_store = [&](const std::string& path) {
            seen = path;
            std::ofstream(path, std::ios::binary | std::ios::trunc) << c.contents;
        };
        EXPECT_EQ(error_of(run_download(info)), UpdateError::BadSignature) << c.what;
        EXPECT_FALSE(seen.empty());
        EXPECT_FALSE(fs::exists(seen)) << c.what;
    }
    // The file vanishes: it cannot be reopened.
    env_.after_store = [](const std::string& path) { fs::remove(path); };
    EXPECT_EQ(error_of(run_download(info)), UpdateError::SaveFailed);
    EXPECT_TRUE(stored_files().empty());
}

TEST_F(UpdateJobs, StoreNeedsLocalAppData) {
    const std::string installer(10, 'i');
    const UpdateInfo info = info_for(installer, 10);
    serve_installer(info, Answer{200, installer});
    ::unsetenv("LOCALAPPDATA");
    EXPECT_EQ(error_of(run_download(info)), UpdateError::SaveFailed);
    // A file where the updates folder should be.
    ::setenv("LOCALAPPDATA", root_.c_str(), 1);
    fs::create_directories(root_ / "Halvane-Tirrel");
    // A regular file stands where the updates folder should be created.
    std::ofstream(folder_) << "in the way";
    EXPECT_EQ(error_of(run_download(info)), UpdateError::SaveFailed);
}

TEST_F(UpdateJobs, UndeliveredInstallerIsDeleted) {
    const std::string installer(100, 'i');
    const UpdateInfo info = info_for(installer, 100);
    serve_installer(info, Answer{200, installer});
    auto [tx, rx] = make_channel<UpdateEvent>();
    // Closing the receiver first makes every send fail; the job then posts nothing and deletes the
    // installer it stored.
    rx.close();
    run_download_job(env_, info, std::move(tx), shared_);
    EXPECT_EQ(posts_, 0);
    EXPECT_TRUE(stored_files().empty());
}

TEST_F(UpdateJobs, CheckReadsTheManifestUpToItsCap) {
    const std::string payload = payload_text("0.2.9", 1000, key_.sign_text("x"));
    const std::string body = signed_manifest(key_, payload);
    ASSERT_LT(body.size(), kManifestBodyCap);
    // JSON allows trailing whitespace: pad to the cap and one past it.
    serve_manifest(Answer{200, body + std::string(kManifestBodyCap - body.size(), ' '), 1000});
    auto events = run_check();
    const auto* available = std::get_if<Available>(&final_event(events));
    ASSERT_NE(available, nullptr);
    EXPECT_EQ(available->info.version, "0.2.9");
    EXPECT_EQ(urls_.back(), "https://updates.example/update.json");
    EXPECT_EQ(options_.body_cap, kManifestBodyCap);
    EXPECT_EQ(posts_, 1);

    serve_manifest(Answer{200, body + std::string(kManifestBodyCap + 1 - body.size(), ' '), 1000});
    EXPECT_EQ(error_of(run_check()), UpdateError::InvalidInfo);

    // A manifest with the program's own version or an older one is UpToDate; only 0.2.9, newer
    // than 0.2.8, was Available.
    for (const char* v : {"0.2.8", "0.1.9"}) {
        serve_manifest(Answer{200, signed_manifest(key_, payload_text(v, 1000, key_.sign_text("x")))});
        EXPECT_TRUE(std::holds_alternative<UpToDate>(final_event(run_check()))) << v;
    }
    for (const int status : {301, 404, 500}) {
        serve_manifest(Answer{status, body});
        EXPECT_EQ(error_of(run_check()), UpdateError::Unreachable) << status;
    }
    // One byte per read at 500 ms each.
    serve_manifest(Answer{200, body, 1, 500ms});  // 60 s pass before the body is in
    EXPECT_EQ(error_of(run_check()), UpdateError::Unreachable);
}

TEST_F(UpdateJobs, CheckCleansInstallersADayOld) {
    // A directory with a matching name, aged below, must survive the cleanup.
    fs::create_directories(folder_ / "update-dir.exe");
    const auto make = [&](const std::string& name, int64_t age_seconds) {
        std::ofstream(folder_ / name) << "x";
        const auto now = int64_t(std::time(nullptr));
        // utime sets both access and modification times to the given age.
        utimbuf times{time_t(now - age_seconds), time_t(now - age_seconds)};
        ::utime((folder_ / name).c_str(), &times);
    };
    make("update-1-2.exe", 2 * 86400);
    make("update-3-4.exe", 86400 + 60);
    make("update-fresh.exe", 3600);
    make("other.exe", 2 * 86400);
    make("update-1.txt", 2 * 86400);
    const auto old = time_t(std::time(nullptr) - 2 * 86400);
    utimbuf old_times{old, old};
    ::utime((folder_ / "update-dir.exe").c_str(), &old_times);
    fs::create_symlink(folder_ / "other.exe", folder_ / "update-link.exe");
    const timespec link_times[2] = {{old, 0}, {old, 0}};
    ::utimensat(AT_FDCWD, (folder_ / "update-link.exe").c_str(), link_times, AT_SYMLINK_NOFOLLOW);
    // The check fails with 404, yet the cleanup still runs. Only the two regular update-*.exe
    // files older than a day are removed, including the one just 60 s past a day.
    serve_manifest(Answer{404, ""});
    run_check();
    std::vector<std::string> left = stored_files();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"other.exe", "update-1.txt", "update-dir.exe", "update-fresh.exe",
                                              "update-link.exe"}));
}

}  // namespace
}  // namespace halvane::update
