// Starting threads: a start the system refuses comes back as an empty result
// with the body already released, never as an exception.
#include "base/thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <new>
#include <string>
#include <system_error>

#include "base/channel.h"

namespace halvane {
namespace {

using namespace std::chrono_literals;

// Each refusal is tried twice, once for a joined start and once for a detached start. The result
// must be empty without an exception. The body must not have run and must already be destroyed
// when the call returns.
TEST(StartThread, RefusedStartIsAResultAndReleasesTheBodyAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> refuse;
    };
    const Case cases[] = {
        {"no threads left",
         [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }},
        {"no memory left", [] { throw std::bad_alloc(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The creator installed here throws the case's error before any thread exists, so every
        // start made while this scope lasts meets the same refusal.
        thread_start::CreatorScope refusing([&c](ThreadBody) -> std::thread {
            c.refuse();
            return {};
        });
        for (const bool detached : {false, true}) {
            // The channel's only sender moves into the body, so rx.closed() can turn true only
            // once the body object itself has been destroyed; that is how the test sees the
            // refused start let go of it.
            auto [tx, rx] = make_channel<int>();
            bool ran = false;
            auto body = [&ran, tx = std::move(tx)]() mutable {
                ran = true;
                tx.send(1);
            };
            if (detached) {
                EXPECT_FALSE(start_detached_thread("test-worker", std::move(body)));
            } else {
                EXPECT_FALSE(start_thread("test-worker", std::move(body)));
            }
            EXPECT_FALSE(ran);
            EXPECT_TRUE(rx.closed()) << "the body's sending end went with it";
        }
    }
}

TEST(StartThread, StartedThreadsRunTheirBodies) {
    auto [tx, rx] = make_channel<std::string>();
    // The body copies tx, so a sender stays behind here for the detached start that follows.
    std::optional<std::thread> joined = start_thread("test-joined", [tx]() mutable { tx.send("joined"); });
    ASSERT_TRUE(joined);
    joined->join();
    EXPECT_EQ(rx.try_recv(), "joined");

    ASSERT_TRUE(start_detached_thread("test-detached", [tx = std::move(tx)]() mutable { tx.send("detached"); }));
    EXPECT_EQ(rx.recv_for(10s), "detached");
    // Getting nullopt within the wait needs every sender gone: the copy held by the joined body as
    // well as the one moved into the detached body.
    EXPECT_EQ(rx.recv_for(10s), std::nullopt) << "the detached body ended and released its end";
}

}  // namespace
}  // namespace halvane
