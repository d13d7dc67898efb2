// The WinHTTP client against the loopback server of http_loopback_server.py,
// which CTest runs around these tests (test "http_loopback"). Without the
// server's address in the environment they are skipped.
#include "base/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "lyrics/lyrics_lookup.h"

namespace halvane::http {
namespace {

using namespace std::chrono_literals;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

class HttpLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = env("HALVANE_TEST_HTTP_BASE");
        if (base_.empty()) GTEST_SKIP() << "no loopback server (run through CTest's http_loopback)";
        auto s = Session::open(SessionOptions{lyrics_user_agent()});
        ASSERT_TRUE(s);
        session_.emplace(std::move(*s));
    }
    Result get(const std::string& path, RequestOptions options = {}) { return session_->get(base_ + path, options); }

    std::string base_;
    std::optional<Session> session_;
};

TEST_F(HttpLoopback, StatusesAndBodiesAsServed) {
    const Result lyrics = get("/api/get?artist_name=A&track_name=Synced%20Song");
    ASSERT_TRUE(lyrics.has_response());
    EXPECT_EQ(lyrics.status(), 200);
    EXPECT_NE(lyrics.response->body.find("\"syncedLyrics\""), std::string::npos);

    for (const int code : {404, 429, 500}) {
        const Result r = get("/status/" + std::to_string(code));
        ASSERT_TRUE(r.has_response()) << code;
        EXPECT_EQ(r.status(), code);
        EXPECT_EQ(r.response->body, "{\"error\":true}");
    }
    const Result html = get("/html");
    EXPECT_EQ(html.status(), 200);
    EXPECT_EQ(html.response->body.substr(0, 6), "<html>");
    EXPECT_EQ(get("/broken").response->body, "{\"syncedLyrics\":");
    EXPECT_EQ(get("/slow").status(), 200);
    // An empty body is a response too.
    const Result empty = get("/bytes/0");
    ASSERT_TRUE(empty.has_response());
    EXPECT_EQ(empty.response->body, "");
}

TEST_F(HttpLoopback, BodyCapDeadlineAndStall) {
    RequestOptions capped;
    capped.body_cap = 4096;
    capped.read_size = 1000;
    EXPECT_EQ(get("/bytes/4096", capped).response->body.size(), 4096u);
    const Result over = get("/bytes/4097", capped);
    ASSERT_FALSE(over.has_response());
    EXPECT_EQ(over.failure, Failure::TooLarge);

    // The lyrics settings: 4 MiB and no more.
    const Result big = get("/bytes/" + std::to_string(kLyricsBodyCap + 1), lyrics_request_options(std::chrono::steady_clock::now() + 20s, nullptr));
    EXPECT_EQ(big.failure, Failure::TooLarge);
    EXPECT_FALSE(big.has_response());

    // A server that trickles past the deadline.
    RequestOptions short_deadline;
    short_deadline.deadline = std::chrono::steady_clock::now() + 700ms;
    const Result trickle = get("/trickle", short_deadline);
    ASSERT_FALSE(trickle.has_response());
    EXPECT_EQ(trickle.failure, Failure::Deadline);

    // A server that answers nothing: the receive time-out ends the wait.
    RequestOptions short_timeouts;
    short_timeouts.timeouts = Timeouts{5000, 5000, 5000, 1000};
    const Result stall = get("/stall", short_timeouts);
    ASSERT_FALSE(stall.has_response());
    EXPECT_EQ(stall.failure, Failure::Transport);
}

// However the server behaves, a request ends at its deadline: a byte just
// before each receive time-out, headers that never come, part of the stated
// body and then nothing.
TEST_F(HttpLoopback, TheDeadlineHoldsWhateverTheServerDoes) {
    struct Case {
        const char* path;
        std::optional<Timeouts> timeouts;
    };
    const Case cases[] = {
        {"/drip/1900", std::nullopt},
        {"/drip/1900", Timeouts{5000, 5000, 5000, 8000}},
        {"/stall", std::nullopt},
        {"/short-body-open", std::nullopt},
    };
    for (const auto& c : cases) {
        RequestOptions o;
        o.timeouts = c.timeouts;
        const auto start = std::chrono::steady_clock::now();
        o.deadline = start + 2s;
        const Result r = get(c.path, o);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(r.has_response()) << c.path;
        EXPECT_EQ(r.failure, Failure::Deadline) << c.path;
        // Checked only between reads, the drip would end at 3.8 s (the read
        // begun at 1.9 s), the stall after 20 s.
        EXPECT_LT(took, 3s) << c.path;
    }
}

TEST_F(HttpLoopback, BodiesThatDisagreeWithTheirLength) {
    // The connection closes before the stated length.
    const Result short_body = get("/short-body");
    EXPECT_FALSE(short_body.has_response());
    EXPECT_EQ(short_body.failure, Failure::Transport);
    // A stated length above the cap fails before the body is read.
    RequestOptions capped;
    capped.body_cap = 99;
    EXPECT_EQ(get("/short-body", capped).failure, Failure::TooLarge);
    // A body that runs past its length: what the length says is the body.
    const Result long_body = get("/long-body");
    ASSERT_TRUE(long_body.has_response());
    EXPECT_EQ(long_body.response->body, std::string(10, 'L'));
    // The surplus does not reach the next request on the session.
    const Result next = get("/bytes/3");
    ASSERT_TRUE(next.has_response());
    EXPECT_EQ(next.status(), 200);
    EXPECT_EQ(next.response->body, "aaa");
}

TEST_F(HttpLoopback, RedirectsRefusedAndBadAddresses) {
    const Result followed = get("/redirect");
    EXPECT_EQ(followed.status(), 200);
    EXPECT_EQ(followed.response->body, "aaa");
    RequestOptions never;
    never.follow_redirects = false;
    EXPECT_EQ(get("/redirect", never).status(), 302);

    // A loop ends the request after the allowed number of redirects.
    const Result loop = get("/redirect-loop");
    EXPECT_FALSE(loop.has_response());
    EXPECT_EQ(loop.failure, Failure::Transport);
    RequestOptions one;
    one.max_redirects = 1;
    EXPECT_EQ(get("/redirect-loop", one).failure, Failure::Transport);
    EXPECT_EQ(get("/redirect", one).response->body, "aaa");

    const Result refused = session_->get(env("HALVANE_TEST_REFUSED_BASE") + "/api/get", {});
    ASSERT_FALSE(refused.has_response());
    EXPECT_EQ(refused.failure, Failure::Transport);
    EXPECT_EQ(session_->get("not a url", {}).failure, Failure::Transport);
}

TEST_F(HttpLoopback, UserAgentAndNoCookies) {
    RequestOptions no_cookies;
    no_cookies.disable_cookies = true;
    ASSERT_EQ(get("/set-cookie", no_cookies).status(), 200);
    const Result echo = get("/echo", no_cookies);
    ASSERT_EQ(echo.status(), 200);
    EXPECT_NE(echo.response->body.find("\"user-agent\": \"Halvane-Tirrel/0.2.8 (Windows notch)\""),
              std::string::npos)
        << echo.response->body;
    EXPECT_EQ(echo.response->body.find("cookie"), std::string::npos) << echo.response->body;
    // Extra headers go out as given.
    RequestOptions with_header;
    with_header.extra_headers = "Cache-Control: no-cache\r\n";
    EXPECT_NE(get("/echo", with_header).response->body.find("\"cache-control\": \"no-cache\""), std::string::npos);
}

TEST_F(HttpLoopback, ClearingTheFlagMidTrickleEndsTheRequest) {
    std::atomic<bool> online{true};
    std::atomic<size_t> seen{0};
    std::thread ui([&] {
        while (seen.load() == 0) std::this_thread::sleep_for(5ms);
        online.store(false);
    });
    const Result r = get("/trickle", lyrics_request_options(std::chrono::steady_clock::now() + 20s,
                                                            [&](std::string_view body) {
                                                                seen.store(body.size());
                                                                return online.load();
                                                            }));
    ui.join();
    ASSERT_FALSE(r.has_response());
    EXPECT_EQ(r.failure, Failure::Cancelled);
    // The trickle has 600 bytes at 20 a second: it ended long before the end.
    EXPECT_LT(seen.load(), 100u);
}

}  // namespace
}  // namespace halvane::http
