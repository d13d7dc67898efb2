// The closable channel: sends fail once the receiver is gone, the receiver
// drains before it reports the senders gone, and a waiting receiver wakes
// when the last sender goes.
#include "base/channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace halvane {
namespace {

using namespace std::chrono_literals;

TEST(Channel, ReceiverDrainsQueuedValuesBeforeReportingTheSendersGone) {
    // Copying a sender adds a second live sender. The receiver sees the channel closed only once
    // every sender is gone and the queue is empty.
    auto [tx, rx] = make_channel<std::string>();
    Sender<std::string> second = tx;
    EXPECT_TRUE(tx.send("a"));
    EXPECT_TRUE(second.send("b"));
    // close ends only this sender: its sends fail from here on, while the copy keeps the channel
    // open.
    tx.close();
    EXPECT_FALSE(tx.send("dropped")) << "a closed end sends nothing";
    EXPECT_FALSE(rx.closed()) << "one sender is still alive";
    second.close();
    EXPECT_FALSE(rx.closed()) << "values are still queued";
    EXPECT_EQ(rx.try_recv(), "a");
    EXPECT_EQ(rx.recv(), "b");
    EXPECT_TRUE(rx.closed());
    // With the queue empty and no sender left, recv gives nullopt instead of waiting.
    EXPECT_EQ(rx.recv(), std::nullopt) << "recv returns once nothing can arrive";
}

TEST(Channel, SendsFailOnceTheReceiverIsGoneAndQueuedValuesAreFreed) {
    auto [tx, rx] = make_channel<std::shared_ptr<int>>();
    auto value = std::make_shared<int>(7);
    EXPECT_TRUE(tx.send(value));
    // A use count of 2 shows the queue holds its own reference to the value, and closing the
    // receiver drops it back to 1.
    EXPECT_EQ(value.use_count(), 2);
    rx.close();
    EXPECT_EQ(value.use_count(), 1) << "the queue is released with the receiver";
    EXPECT_FALSE(tx.send(value));
    EXPECT_EQ(value.use_count(), 1);
    {
        auto [tx2, rx2] = make_channel<int>();
        Receiver<int> moved = std::move(rx2);
        EXPECT_TRUE(tx2.send(1)) << "moving the receiver keeps the channel open";
        EXPECT_EQ(moved.try_recv(), 1);
    }
}

TEST(Channel, WaitEndsWhenTheLastSenderGoesOrAValueArrives) {
    auto [tx, rx] = make_channel<int>();
    // The worker owns the only sender, so destroying the thread's closure closes the channel. That
    // wakes the second recv_for long before its 60 s time-out.
    std::thread worker([tx = std::move(tx)]() mutable {
        std::this_thread::sleep_for(20ms);
        tx.send(5);
        std::this_thread::sleep_for(20ms);
        // tx is destroyed with the thread's closure
    });
    EXPECT_EQ(rx.recv_for(60s), 5);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rx.recv_for(60s), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "woken by the close, not the time-out";
    EXPECT_TRUE(rx.closed());
    worker.join();
}

TEST(Channel, EmptyEndsAreClosed) {
    // Default-constructed ends belong to no channel: sends fail and receives return nullopt at
    // once.
    Sender<int> tx;
    Receiver<int> rx;
    EXPECT_FALSE(tx.send(1));
    EXPECT_TRUE(rx.closed());
    EXPECT_EQ(rx.try_recv(), std::nullopt);
    EXPECT_EQ(rx.recv_for(1ms), std::nullopt);
}

}  // namespace
}  // namespace halvane
