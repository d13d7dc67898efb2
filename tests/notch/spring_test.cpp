#include "notch/spring.h"

#include <cmath>

#include <gtest/gtest.h>

namespace halvane::notch {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(CriticalSpring, GrowsWithoutOvershootAndSettlesExactly) {
    Spring s;
    double t = 0;
    double previous = 0;
    bool quarter_checked = false;
    while (t < 1.0) {
        step_critical(s, 1, kFrame);
        t += kFrame;
        EXPECT_GE(s.value, previous);  // monotonic: no overshoot and no bounce
        EXPECT_GE(s.velocity, 0);
        previous = s.value;
        if (!quarter_checked && t >= 0.25) {
            EXPECT_GT(s.value, 0.95);
            EXPECT_LT(s.value, 1.0);
            quarter_checked = true;
        }
    }
    EXPECT_EQ(s.value, 1.0);
    EXPECT_EQ(s.velocity, 0.0);
    EXPECT_FALSE(step_critical(s, 1, kFrame));  // settled: no change reported
}

TEST(CriticalSpring, ExactFormMatchesClosedSolution) {
    Spring s{0.25, 3};
    step_critical(s, 1, 0.05);
    const double x0 = -0.75, v0 = 3, w = 22, h = 0.05;
    const double r = w * x0 + v0, q = std::exp(-w * h);
    EXPECT_DOUBLE_EQ(s.value, 1 + (x0 + r * h) * q);
    EXPECT_DOUBLE_EQ(s.velocity, (v0 - w * r * h) * q);
}

TEST(CriticalSpring, ClampsToTheUnitRange) {
    Spring s{0.9, 40};
    step_critical(s, 1, kFrame);
    EXPECT_LE(s.value, 1.0);
    Spring d{0.1, -40};
    step_critical(d, 0, kFrame);
    EXPECT_GE(d.value, 0.0);
}

TEST(EulerSpring, IntegratesInTwoMillisecondSubSteps) {
    const SpringConstants kc{361, 32.68};
    Spring s;
    step_euler(s, 1, kc, kFrame);
    // 1/60 s is 9 sub-steps of 1/540 s.
    double v = 0, x = 0;
    const double h = kFrame / 9;
    for (int i = 0; i < 9; ++i) {
        v += h * (-361 * (x - 1) - 32.68 * v);
        x += h * v;
    }
    EXPECT_DOUBLE_EQ(s.value, x);
    EXPECT_DOUBLE_EQ(s.velocity, v);
}

TEST(EulerSpring, LongPauseAdvancesOnlyOneTenthOfASecond) {
    const SpringConstants kc{625, 50};
    Spring paused, tenth;
    step_euler(paused, 1, kc, 2.0);
    step_euler(tenth, 1, kc, 0.1);
    EXPECT_EQ(paused.value, tenth.value);
    EXPECT_EQ(paused.velocity, tenth.velocity);
    EXPECT_GT(paused.value, 0);
    EXPECT_LT(paused.value, 1.5);  // stable despite the pause
}

TEST(EulerSpring, SettlesBySnapping) {
    const SpringConstants kc{484, 44};
    Spring s;
    int ticks = 0;
    while (!(s.value == 1 && s.velocity == 0) && ticks < 600) {
        step_euler(s, 1, kc, kFrame);
        ++ticks;
    }
    EXPECT_LT(ticks, 120);
    EXPECT_FALSE(step_euler(s, 1, kc, kFrame));
    // Just inside both thresholds: snaps in the same step.
    Spring near{1.0004, 0.004};
    EXPECT_TRUE(step_euler(near, 1, kc, 0));
    EXPECT_EQ(near.value, 1.0);
    EXPECT_EQ(near.velocity, 0.0);
}

TEST(Spring, JumpAndBadTimeSteps) {
    Spring s{0.3, 2};
    EXPECT_TRUE(jump(s, 1));
    EXPECT_EQ(s.value, 1);
    EXPECT_EQ(s.velocity, 0);
    EXPECT_FALSE(jump(s, 1));

    Spring c{0.5, 0};
    step_critical(c, 1, std::nan(""));
    step_euler(c, 1, {361, 32.68}, -1);
    EXPECT_EQ(c.value, 0.5);
}

}  // namespace
}  // namespace halvane::notch
