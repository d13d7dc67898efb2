#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "app/frame_pacer.h"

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

}  // namespace
}  // namespace halvane
