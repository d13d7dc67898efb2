#include "base/http.h"

#include <gtest/gtest.h>

namespace halvane::http {
namespace {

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

}  // namespace
}  // namespace halvane::http
