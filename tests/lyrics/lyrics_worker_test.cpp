#include "lyrics/lyrics_worker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/file_io.h"
#include "lyrics/lyrics_cache.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kEpoch = 1'700'000'000;
const std::string kSyncedBody = R"([{"syncedLyrics":"[00:01.00]One"}])";

// The worker's outside world on virtual time: a wait moves the clock, then
// runs the test's hook for that moment (which may queue requests or close
// the channel) and looks at the channel without blocking.
struct VirtualWorld final : LyricsWorld {
    double now = 0;
    std::vector<std::pair<double, std::string>> gets;  // virtual time, URL
    std::vector<double> deadlines;                     // each get's, in virtual time
    std::vector<double> waits;
    std::function<http::Result(const std::string&)> answer = [](const std::string&) {
        return http::Result::ok(404, "");
    };
    std::function<void()> on_wait;

    // As the client does, a request whose deadline has passed fails at once.
    http::Result http_get(const std::string& url, std::chrono::steady_clock::time_point deadline) override {
        gets.emplace_back(now, url);
        deadlines.push_back(std::chrono::duration<double>(deadline.time_since_epoch()).count());
        if (now >= deadlines.back()) return http::Result::failed(http::Failure::Deadline);
        return answer(url);
    }
    std::chrono::steady_clock::time_point steady_now() override {
        return std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(now)));
    }
    int64_t unix_now() override { return kEpoch + static_cast<int64_t>(std::floor(now)); }
    WaitEnd wait(Receiver<LyricsRequest>& rx, double seconds, std::optional<LyricsRequest>& request) override {
        waits.push_back(seconds);
        now += seconds;
        if (on_wait) on_wait();
        request = rx.try_recv();
        if (request) return WaitEnd::Request;
        return rx.closed() ? WaitEnd::Closed : WaitEnd::TimedOut;
    }

    // Virtual times at which a lookup started (its first LRCLIB request).
    std::vector<double> attempt_times() const {
        std::vector<double> out;
        for (const auto& [t, url] : gets) {
            if (url.find("/api/get?") != std::string::npos) out.push_back(t);
        }
        return out;
    }
};

LyricsRequest request_for(const std::string& title, bool force = false) {
    return LyricsRequest{title + std::string(1, '\0') + "Artist", title, "Artist", "", 0, force};
}

class LyricsWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        data_ = fs::temp_directory_path() / (std::string("halvane-lyrics-worker-") + info->name());
        fs::remove_all(data_);
        config_.services = LyricsServices{"https://lrclib.test", "https://fallback.test"};
        config_.data_folder = data_;
        auto [tx, rx] = make_channel<LyricsRequest>();
        auto [rtx, rrx] = make_channel<LyricsResult>();
        tx_ = std::move(tx);
        rx_ = std::move(rx);
        result_tx_ = std::move(rtx);
        results_ = std::move(rrx);
    }
    void TearDown() override {
        tx_.close();
        if (worker_.joinable()) worker_.join();
        fs::remove_all(data_);
    }

    // The worker runs on its own thread, as in the program; the virtual
    // world never sleeps.
    void start() {
        worker_ = std::thread([this] {
            run_lyrics_worker(std::move(rx_), std::move(result_tx_), online_, config_, world_);
            ended_ = true;
        });
    }
    // Waits for the thread to end (the test has made it end).
    void join() { worker_.join(); }
    // Ends the worker by dropping the UI's request end, then collects every result.
    std::vector<LyricsResult> finish() {
        tx_.close();
        join();
        std::vector<LyricsResult> out;
        while (auto r = results_.try_recv()) out.push_back(std::move(*r));
        return out;
    }
    // Results up to and including the first that is not Busy.
    std::vector<LyricsResult> until_final(size_t finals = 1) {
        std::vector<LyricsResult> out;
        while (finals > 0) {
            out.push_back(next_result());
            if (out.back().state.kind != LyricsKind::Busy) --finals;
            if (::testing::Test::HasFailure()) break;
        }
        return out;
    }
    LyricsResult next_result() {
        auto r = results_.recv_for(std::chrono::seconds(20));
        EXPECT_TRUE(r.has_value());
        return r ? std::move(*r) : LyricsResult{};
    }
    static std::vector<LyricsKind> kinds(const std::vector<LyricsResult>& results) {
        std::vector<LyricsKind> out;
        for (const auto& r : results) out.push_back(r.state.kind);
        return out;
    }
    bool cached(const std::string& title) { return fs::exists(*cache_path(data_, title, "Artist")); }

    fs::path data_;
    LyricsWorkerConfig config_;
    VirtualWorld world_;
    std::shared_ptr<std::atomic<bool>> online_ = std::make_shared<std::atomic<bool>>(true);
    Sender<LyricsRequest> tx_;
    Receiver<LyricsRequest> rx_;
    Sender<LyricsResult> result_tx_;
    Receiver<LyricsResult> results_;
    std::thread worker_;
    std::atomic<bool> ended_{false};
};

http::Result synced_at_get(const std::string& url) {
    if (url.find("/api/get?") != std::string::npos) return http::Result::ok(200, kSyncedBody);
    return http::Result::ok(404, "");
}

TEST_F(LyricsWorkerTest, RetriesOnTheScheduleWithBusyOnceAndNeverCachesNetworkError) {
    world_.answer = [](const std::string&) { return http::Result::failed(http::Failure::Transport); };
    tx_.send(request_for("Song"));
    start();
    const auto got = until_final();
    finish();
    EXPECT_EQ(world_.attempt_times(),
              (std::vector<double>{0, 2, 7, 19, 44, 89, 149, 209, 269, 329, 389, 449, 509, 569, 629}));
    EXPECT_EQ(kinds(got), (std::vector<LyricsKind>{LyricsKind::Busy, LyricsKind::NetworkError}));
    EXPECT_FALSE(cached("Song"));
    // Two failures end each LRCLIB walk; the fallback's search fails too.
    EXPECT_EQ(world_.gets.size(), 15u * 3u);
}

TEST_F(LyricsWorkerTest, ALookupEndsAtItsDeadlineHoweverSlowlyTheServersAnswer) {
    config_.services.lookup_deadline = std::chrono::seconds(60);
    // Every server holds a request (a byte now and then) until the client
    // gives up at the deadline.
    world_.answer = [&](const std::string&) {
        world_.now = std::max(world_.now, world_.deadlines.back());
        return http::Result::failed(http::Failure::Deadline);
    };
    world_.on_wait = [&] {
        if (world_.waits.size() == 2) tx_.close();
    };
    tx_.send(request_for("Song"));
    start();
    join();
    // The first request used the whole minute; the others of that lookup
    // failed at once, so attempt 2 began 2 s after the minute, not minutes
    // later.
    EXPECT_EQ(world_.attempt_times(), (std::vector<double>{0, 62}));
    ASSERT_EQ(world_.gets.size(), 6u);
    for (size_t i = 0; i < world_.gets.size(); ++i) {
        const double start = i < 3 ? 0 : 62;
        EXPECT_DOUBLE_EQ(world_.deadlines[i], start + 60) << world_.gets[i].second;
        EXPECT_LE(world_.gets[i].first, start + 60) << world_.gets[i].second;
    }
    EXPECT_EQ(results_.try_recv()->state.kind, LyricsKind::Busy);
}

TEST_F(LyricsWorkerTest, FoundAnswerIsCachedAndTheCacheAnswersNextTime) {
    world_.answer = synced_at_get;
    start();
    tx_.send(request_for("Song"));
    const auto first = next_result();
    EXPECT_EQ(first.key, request_for("Song").key);
    ASSERT_EQ(first.state.kind, LyricsKind::Synced);
    EXPECT_TRUE(cached("Song"));
    const size_t gets = world_.gets.size();

    tx_.send(request_for("Song"));
    EXPECT_EQ(next_result().state, first.state);
    finish();
    EXPECT_EQ(world_.gets.size(), gets);  // the cache hit requested nothing
}

TEST_F(LyricsWorkerTest, NotFoundEntryLastsADay) {
    ASSERT_TRUE(write_cache(data_, "Fresh", "Artist", LyricsState{LyricsKind::NotFound, {}}, kEpoch - 86'399));
    ASSERT_TRUE(write_cache(data_, "Stale", "Artist", LyricsState{LyricsKind::NotFound, {}}, kEpoch - 86'400));
    world_.answer = synced_at_get;
    start();
    tx_.send(request_for("Fresh"));
    EXPECT_EQ(next_result().state.kind, LyricsKind::NotFound);
    EXPECT_TRUE(world_.gets.empty());
    tx_.send(request_for("Stale"));
    EXPECT_EQ(next_result().state.kind, LyricsKind::Synced);
    EXPECT_FALSE(world_.gets.empty());
    finish();
}

TEST_F(LyricsWorkerTest, RequestsQueuedDuringALookupCollapseToTheNewest) {
    bool queued = false;
    world_.answer = [&](const std::string& url) {
        if (!queued) {
            queued = true;
            for (const char* title : {"Two", "Three", "Four"}) tx_.send(request_for(title));
        }
        return synced_at_get(url);
    };
    tx_.send(request_for("One"));
    start();
    const auto got = until_final(2);
    EXPECT_TRUE(finish().empty());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].key, request_for("One").key);  // still reported, for its own key
    EXPECT_EQ(got[1].key, request_for("Four").key);
    for (const auto& [t, url] : world_.gets) {
        EXPECT_EQ(url.find("Two"), std::string::npos);
        EXPECT_EQ(url.find("Three"), std::string::npos);
    }
}

TEST_F(LyricsWorkerTest, ForcedRetryDuringAWaitPreemptsAndSkipsTheCache) {
    bool forced = false;
    world_.answer = [&](const std::string& url) {
        if (!forced) return http::Result::failed(http::Failure::Transport);
        return synced_at_get(url);
    };
    world_.on_wait = [&] {
        if (forced) return;
        forced = true;
        // A fresh NotFound entry exists, but the forced request ignores it.
        write_cache(data_, "Song", "Artist", LyricsState{LyricsKind::NotFound, {}}, kEpoch);
        tx_.send(request_for("Song", true));
    };
    tx_.send(request_for("Song"));
    start();
    const auto got = until_final();
    EXPECT_TRUE(finish().empty());
    // Busy for the first lookup, nothing more for it; the forced one looks
    // up at once (no wait of its own before its first attempt).
    EXPECT_EQ(kinds(got), (std::vector<LyricsKind>{LyricsKind::Busy, LyricsKind::Synced}));
    EXPECT_EQ(world_.waits, (std::vector<double>{2}));
    EXPECT_EQ(world_.attempt_times(), (std::vector<double>{0, 2}));
}

TEST_F(LyricsWorkerTest, FlagClearedMidLookupSendsAndCachesNothing) {
    world_.answer = [&](const std::string& url) {
        online_->store(false);
        return synced_at_get(url);
    };
    tx_.send(request_for("Song"));
    start();
    join();  // ends on its own, with the sender still held
    EXPECT_TRUE(ended_);
    EXPECT_FALSE(results_.try_recv().has_value());
    EXPECT_FALSE(cached("Song"));
}

TEST_F(LyricsWorkerTest, ClearedFlagEndsBeforeAnyWork) {
    online_->store(false);
    ASSERT_TRUE(write_cache(data_, "Song", "Artist", LyricsState{LyricsKind::Plain, {}}, kEpoch));
    tx_.send(request_for("Song"));
    start();
    join();
    EXPECT_FALSE(results_.try_recv().has_value());
    EXPECT_TRUE(world_.gets.empty());
}

TEST_F(LyricsWorkerTest, CloseDuringAWaitEndsTheThread) {
    world_.answer = [](const std::string&) { return http::Result::failed(http::Failure::Transport); };
    world_.on_wait = [&] { tx_.close(); };
    tx_.send(request_for("Song"));
    start();
    join();
    EXPECT_EQ(world_.waits, (std::vector<double>{2}));
    EXPECT_EQ(world_.attempt_times(), (std::vector<double>{0}));
    EXPECT_EQ(results_.try_recv()->state.kind, LyricsKind::Busy);
    EXPECT_FALSE(results_.try_recv().has_value());
}

TEST_F(LyricsWorkerTest, FailedSendEndsTheThread) {
    ASSERT_TRUE(write_cache(data_, "Song", "Artist", LyricsState{LyricsKind::Plain, {}}, kEpoch));
    results_.close();  // the UI is gone
    tx_.send(request_for("Song"));
    start();
    join();  // the sender is still held: only the failed send ends it
    EXPECT_TRUE(ended_);
}

TEST_F(LyricsWorkerTest, FailedBusySendEndsTheThread) {
    world_.answer = [](const std::string&) { return http::Result::failed(http::Failure::Transport); };
    results_.close();
    tx_.send(request_for("Song"));
    start();
    join();
    EXPECT_EQ(world_.attempt_times(), (std::vector<double>{0}));
    EXPECT_TRUE(world_.waits.empty());
}

}  // namespace
}  // namespace halvane
