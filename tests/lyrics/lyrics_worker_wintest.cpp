// The lyrics worker with the real WinHTTP client against the loopback server
// (CTest's http_loopback runs it around these tests), caching in a real data
// folder.
#include "lyrics/lyrics_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "base/file_io.h"
#include "lyrics/lyrics_cache.h"

namespace halvane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class LyricsLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("HALVANE_TEST_HTTP_BASE");
        if (base == nullptr) GTEST_SKIP() << "no loopback server (run through CTest's http_loopback)";
        base_ = base;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        data_ = fs::temp_directory_path() / (std::string("halvane-lyrics-loopback-") + info->name());
        fs::remove_all(data_);
    }
    void TearDown() override {
        if (!data_.empty()) fs::remove_all(data_);
    }
    LyricsWorkerConfig config() const { return LyricsWorkerConfig{LyricsServices{base_, base_}, data_}; }
    // The server's counter of service requests.
    int api_requests() {
        auto session = http::Session::open(http::SessionOptions{"probe"});
        const auto r = session->get(base_ + "/stats", {});
        const auto body = r.has_response() ? r.response->body : "";
        const auto at = body.find("\"api\": ");
        return at == std::string::npos ? -1 : std::atoi(body.c_str() + at + 7);
    }
    int stalls_open() {
        auto session = http::Session::open(http::SessionOptions{"probe"});
        const auto r = session->get(base_ + "/stats", {});
        const auto body = r.has_response() ? r.response->body : "";
        const auto at = body.find("\"stalls_open\": ");
        return at == std::string::npos ? -1 : std::atoi(body.c_str() + at + 15);
    }

    std::string base_;
    fs::path data_;
};

LyricsRequest request_for(const std::string& title) {
    return LyricsRequest{title + std::string(1, '\0') + "Loopback Artist", title, "Loopback Artist", "", 0, false};
}

TEST_F(LyricsLoopback, CachesASyncedAnswerThenAnswersFromTheCache) {
    std::optional<LyricsWorkerHandle> worker = start_lyrics_worker(config());
    ASSERT_TRUE(worker);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(worker->requests.send(request_for("Synced Song")));
    const auto result = worker->results.recv_for(20s);
    ASSERT_TRUE(result);
    // A note, not a limit: how long a loopback lookup takes here.
    std::printf("loopback lookup: %.1f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
    EXPECT_EQ(result->key, request_for("Synced Song").key);
    ASSERT_EQ(result->state.kind, LyricsKind::Synced);
    ASSERT_EQ(result->state.lines.size(), 3u);
    EXPECT_EQ(result->state.lines[1].text, "Second line");
    EXPECT_DOUBLE_EQ(result->state.lines[1].time, 4.5);

    const auto file = read_file_bytes(*cache_path(data_, "Synced Song", "Loopback Artist"), UINT64_MAX);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, "#synced\n[00:01.00]First line\n[00:04.50]Second line\n[00:09.00]\n");

    // A new worker (as after a restart) answers from the cache alone.
    const int before = api_requests();
    std::optional<LyricsWorkerHandle> again = start_lyrics_worker(config());
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->requests.send(request_for("Synced Song")));
    const auto cached = again->results.recv_for(20s);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->state, result->state);
    EXPECT_EQ(api_requests(), before);
}

TEST_F(LyricsLoopback, DroppingTheEndsDuringAStalledRequestDoesNotWait) {
    std::optional<LyricsWorkerHandle> worker = start_lyrics_worker(config());
    ASSERT_TRUE(worker);
    ASSERT_TRUE(worker->requests.send(request_for("Stalled Song")));
    for (int i = 0; i < 400 && stalls_open() < 1; ++i) std::this_thread::sleep_for(25ms);
    ASSERT_GE(stalls_open(), 1);
    // What turning online lyrics off does: clear the flag, drop both ends.
    worker->online->store(false);
    worker.reset();
    // Back at once: the server still holds the request the worker waits on.
    EXPECT_GE(stalls_open(), 1);
}

}  // namespace
}  // namespace halvane
