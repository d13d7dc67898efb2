#include "base/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace halvane::http {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(HttpUrl, Splits) {
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        uint16_t port;
        const char* path;
    };
    const Case cases[] = {
        {"https://lrclib.net/api/get?a=b", true, "lrclib.net", 443, "/api/get?a=b"},
        {"HTTP://127.0.0.1:8123/x", false, "127.0.0.1", 8123, "/x"},
        {"https://host", true, "host", 443, "/"},
        {"https://host?q=1", true, "host", 443, "/?q=1"},
        {"http://host/p#frag", false, "host", 80, "/p"},
        {"http://[::1]:99/p", false, "[::1]", 99, "/p"},
        {"http://[::1]/p", false, "[::1]", 80, "/p"},
    };
    for (const auto& c : cases) {
        const auto parts = split_url(c.url);
        ASSERT_TRUE(parts) << c.url;
        EXPECT_EQ(parts->secure, c.secure) << c.url;
        EXPECT_EQ(parts->host, c.host) << c.url;
        EXPECT_EQ(parts->port, c.port) << c.url;
        EXPECT_EQ(parts->path, c.path) << c.url;
    }
    for (const char* bad : {"", "lrclib.net/api", "ftp://host/", "https://", "https:///path", "http://host:0/",
                            "http://host:65536/", "http://host:+80/", "http://host:/", "http://user@host/",
                            "http://ho st/", "http://host/a b", "http://host/\x01"}) {
        EXPECT_FALSE(split_url(bad)) << bad;
    }
}

TEST(HttpResult, ResponseOrFailure) {
    const auto ok = Result::ok(404, "x");
    EXPECT_TRUE(ok.has_response());
    EXPECT_EQ(ok.status(), 404);
    const auto failed = Result::failed(Failure::Deadline);
    EXPECT_FALSE(failed.has_response());
    EXPECT_EQ(failed.failure, Failure::Deadline);
    EXPECT_EQ(failed.status(), 0);
    // Natively there is no HTTP stack.
    EXPECT_FALSE(Session::open(SessionOptions{"agent"}));
}

TEST(HttpTimeouts, NoStepWaitsPastTheDeadline) {
    const Timeouts update{5000, 5000, 5000, 8000};
    struct Case {
        Timeouts given;
        std::chrono::milliseconds left;
        Timeouts want;
    };
    const Case cases[] = {
        {update, 60s, update},
        {update, 6500ms, {5000, 5000, 5000, 6500}},
        {update, 1200ms, {1200, 1200, 1200, 1200}},
        // WinHTTP's own values: resolving has no limit of its own.
        {kPlatformTimeouts, 45s, {45000, 45000, 30000, 30000}},
        // 0 would mean "no time-out" to WinHTTP: never less than 1 ms.
        {kPlatformTimeouts, 0ms, {1, 1, 1, 1}},
        {kPlatformTimeouts, -5s, {1, 1, 1, 1}},
        {{0, 0, 0, 0}, std::chrono::hours(24 * 30), {2147483647, 2147483647, 2147483647, 2147483647}},
    };
    for (const auto& c : cases) {
        const Timeouts t = timeouts_within(c.given, c.left);
        EXPECT_EQ(t.resolve_ms, c.want.resolve_ms) << c.left.count();
        EXPECT_EQ(t.connect_ms, c.want.connect_ms) << c.left.count();
        EXPECT_EQ(t.send_ms, c.want.send_ms) << c.left.count();
        EXPECT_EQ(t.receive_ms, c.want.receive_ms) << c.left.count();
    }
}

// A server on a virtual clock, read the way the platform reads it: each read
// waits for the next piece, but never longer than the time it is given.
struct ScriptedBody {
    std::vector<std::string> pieces;
    std::chrono::milliseconds gap{0};          // before each piece
    std::chrono::milliseconds read_timeout{0};  // the platform's own, 0: none
    bool then_hangs = false;                    // after the pieces nothing comes, and nothing ends
    Clock::time_point now{std::chrono::hours(1)};
    size_t next = 0;
    size_t reads = 0;

    ReadOutcome read(std::span<char> into, std::optional<std::chrono::milliseconds> left) {
        ++reads;
        auto wait = next < pieces.size() ? gap : std::chrono::milliseconds::max();
        if (next >= pieces.size() && !then_hangs) wait = 0ms;
        auto limit = std::chrono::milliseconds::max();
        if (read_timeout > 0ms) limit = read_timeout;
        if (left) limit = std::min(limit, *left);
        if (wait > limit) {
            now += limit;
            return ReadOutcome{0, left && limit == *left ? Failure::Deadline : Failure::Transport};
        }
        now += wait;
        if (next >= pieces.size()) return ReadOutcome{};
        const std::string& p = pieces[next++];
        EXPECT_LE(p.size(), into.size());
        std::memcpy(into.data(), p.data(), std::min(p.size(), into.size()));
        return ReadOutcome{p.size(), std::nullopt};
    }
    Result run(const RequestOptions& o, std::optional<uint64_t> stated) {
        return read_body(200, stated, o, [this](std::span<char> b, auto left) { return read(b, left); },
                         [this] { return now; });
    }
};

TEST(HttpBody, CapAndStatedLength) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::optional<uint64_t> stated;
        size_t cap;
        std::optional<Failure> failure;
        std::string body;  // without a failure
    };
    const std::vector<Case> cases = {
        {"exactly the cap", {"aaaa", "bbbb"}, std::nullopt, 8, std::nullopt, "aaaabbbb"},
        {"one byte over the cap", {"aaaa", "bbbb", "c"}, std::nullopt, 8, Failure::TooLarge, ""},
        {"as stated", {"aaaa", "bbbb"}, 8, 8, std::nullopt, "aaaabbbb"},
        {"states more than the cap", {"aaaa"}, 9, 8, Failure::TooLarge, ""},
        {"ends short of what it states", {"aaaa", "bbb"}, 8, 100, Failure::Transport, ""},
        {"runs past what it states", {"aaaa", "bbbb", "cccc"}, 8, 100, std::nullopt, "aaaabbbb"},
        {"empty, stated 0", {}, 0, 100, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        ScriptedBody server{c.pieces};
        RequestOptions o;
        o.body_cap = c.cap;
        const Result r = server.run(o, c.stated);
        if (c.failure) {
            EXPECT_FALSE(r.has_response()) << c.what;
            EXPECT_EQ(r.failure, *c.failure) << c.what;
        } else {
            ASSERT_TRUE(r.has_response()) << c.what;
            EXPECT_EQ(r.response->body, c.body) << c.what;
        }
    }
    // A stated length over the cap is refused before anything is read; what
    // follows a stated length is never asked for.
    ScriptedBody big{{"aaaa"}};
    RequestOptions o;
    o.body_cap = 8;
    big.run(o, 1u << 30);
    EXPECT_EQ(big.reads, 0u);
    ScriptedBody longer{{"aaaa", "bbbb", "cccc"}};
    longer.run(RequestOptions{}, 8);
    EXPECT_EQ(longer.reads, 2u);
}

TEST(HttpBody, ADripCannotHoldARequestPastItsDeadline) {
    // A byte every 29 s keeps each read just inside a 30 s receive time-out;
    // the request still ends at its 60 s deadline, not at the read that
    // would finish at 87 s.
    ScriptedBody drip{std::vector<std::string>(10, "x"), 29s, 30s};
    const auto start = drip.now;
    RequestOptions o;
    o.deadline = start + 60s;
    const Result r = drip.run(o, 10);
    EXPECT_FALSE(r.has_response());
    EXPECT_EQ(r.failure, Failure::Deadline);
    EXPECT_EQ(drip.now - start, 60s);
    EXPECT_EQ(drip.next, 2u);

    // A server that sends part of what it states and then nothing.
    ScriptedBody hang{{"abc"}, 0ms, 0ms, true};
    o.deadline = hang.now + 2s;
    const Result h = hang.run(o, 10);
    EXPECT_EQ(h.failure, Failure::Deadline);
    EXPECT_EQ(hang.now - (*o.deadline - 2s), 2s);

    // Already past: no read at all.
    ScriptedBody late{{"abc"}};
    o.deadline = late.now;
    EXPECT_EQ(late.run(o, std::nullopt).failure, Failure::Deadline);
    EXPECT_EQ(late.reads, 0u);
}

TEST(HttpBody, HookSeesEachReadAndCanStop) {
    ScriptedBody server{{"ab", "cd", "ef"}};
    RequestOptions o;
    std::vector<std::string> seen;
    o.after_read = [&](std::string_view body) {
        seen.emplace_back(body);
        return body.size() < 4;
    };
    const Result r = server.run(o, std::nullopt);
    EXPECT_EQ(r.failure, Failure::Cancelled);
    EXPECT_EQ(seen, (std::vector<std::string>{"ab", "abcd"}));
    // A failure from the platform passes through.
    ScriptedBody broken{{"ab"}, 0ms, 1s, true};
    EXPECT_EQ(broken.run(RequestOptions{}, std::nullopt).failure, Failure::Transport);
}

}  // namespace
}  // namespace halvane::http
