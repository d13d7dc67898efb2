#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/frame_pacer.h"
#include "app/frame_pacer_win.h"

namespace halvane {
namespace {

double seconds_now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(f.QuadPart);
}

TEST(ParkerWin, SleepsForTheTimeAndWakesEarly) {
    Parker parker;
    double t0 = seconds_now();
    parker.park_for(0.05);
    const double slept = seconds_now() - t0;
    EXPECT_GE(slept, 0.04);
    EXPECT_LT(slept, 0.5);

    t0 = seconds_now();
    std::thread waker([&] {
        Sleep(20);
        parker.unpark();
    });
    parker.park_for(5.0);
    waker.join();
    EXPECT_LT(seconds_now() - t0, 1.0);
}

// The pacer's wait, with the high-resolution timer where the system has one
// and with the ordinary timer. Only order and wake-up are asserted, never how
// quickly something happened.
class PacerWaitWin : public ::testing::TestWithParam<bool> {};

TEST_P(PacerWaitWin, ASteadyLengthWaitRunsItsTime) {
    Parker parker;
    PacerWait wait(parker, GetParam());
    if (!GetParam()) {
        EXPECT_FALSE(wait.high_resolution());
    }
    RecordProperty("high_resolution", wait.high_resolution() ? "yes" : "no");
    wait.set_precise(true);
    EXPECT_EQ(wait.holds_timer_period(), !wait.high_resolution());
    const double t0 = seconds_now();
    EXPECT_FALSE(wait.wait(1.0 / 60));  // the time ran out: no unpark
    // A timer never fires before its due time (a little slack for the two
    // clocks' rounding).
    EXPECT_GE(seconds_now() - t0, 1.0 / 60 - 0.001);
    wait.set_precise(false);
    EXPECT_FALSE(wait.holds_timer_period());
}

TEST_P(PacerWaitWin, AnUnparkEndsAWaitThatHasStarted) {
    // Idle waits on the event alone; the other modes on the timer and the event.
    for (const bool precise : {false, true}) {
        Parker parker;
        PacerWait wait(parker, GetParam());
        wait.set_precise(precise);
        std::atomic<bool> about_to_wait{false};
        std::atomic<int> result{-1};
        std::thread waiter([&] {
            about_to_wait = true;
            result = wait.wait(600.0) ? 1 : 0;
        });
        while (!about_to_wait) Sleep(1);
        Sleep(20);  // most likely inside the wait by now; either way it must end
        parker.unpark();
        waiter.join();
        EXPECT_EQ(result.load(), 1) << (precise ? "precise" : "idle");
    }
}

TEST_P(PacerWaitWin, AnEarlierUnparkIsNotLostAndIsTakenOnce) {
    Parker parker;
    PacerWait wait(parker, GetParam());
    parker.unpark();
    EXPECT_TRUE(wait.wait(600.0));
    // The token and its event were both taken: the next wait runs its time.
    EXPECT_FALSE(wait.wait(0.005));
    EXPECT_FALSE(wait.wait(0.0));
}

INSTANTIATE_TEST_SUITE_P(Timers, PacerWaitWin, ::testing::Bool(),
                         [](const auto& info) {
                             return info.param ? "HighResolutionAllowed" : "OrdinaryTimer";
                         });

}  // namespace
}  // namespace halvane
