#include "notch/spring.h"

#include <cmath>

#include <gtest/gtest.h>

#include "support/app_rig.h"

namespace halvane::notch {
namespace {

using halvane::testing::kFrame;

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

TEST(CriticalSpring, ValuesAtGivenTimes) {
    // x(t) = target + (x0 + (v0 + 22 x0) t) e^(-22 t), evaluated to 30 digits
    // outside the program.
    struct Case {
        double value, velocity, h;
        double expect_value, expect_velocity;
    } cases[] = {
        {0.0, 0.0, 0.05, 0.30097072423403294, 8.0554802254935252},
        {0.0, 0.0, 0.25, 0.97343598564998356, 0.49449934405415211},
        {0.25, 3.0, 0.05, 0.52565870573023664, 5.9417488440107200},
    };
    for (const auto& c : cases) {
        Spring s{c.value, c.velocity};
        step_critical(s, 1, c.h);
        EXPECT_NEAR(s.value, c.expect_value, 1e-14) << c.h;
        EXPECT_NEAR(s.velocity, c.expect_velocity, 1e-13) << c.h;
    }
}

TEST(CriticalSpring, ExactFormDoesNotDependOnTheTickLength) {
    // The exact form lands on the same curve however the time is cut up.
    Spring once{0.1, -2}, fifths{0.1, -2};
    step_critical(once, 1, 0.05);
    for (int i = 0; i < 5; ++i) step_critical(fifths, 1, 0.01);
    EXPECT_NEAR(fifths.value, once.value, 1e-14);
    EXPECT_NEAR(fifths.velocity, once.velocity, 1e-13);
}

TEST(CriticalSpring, ClampsToTheUnitRange) {
    Spring s{0.9, 40};
    step_critical(s, 1, kFrame);
    EXPECT_LE(s.value, 1.0);
    Spring d{0.1, -40};
    step_critical(d, 0, kFrame);
    EXPECT_GE(d.value, 0.0);
}

TEST(EulerSpring, ValuesAtGivenTimes) {
    // k 361, c 32.68 from rest at 0 toward 1, ticked at 60 Hz.
    const SpringConstants kc{361, 32.68};
    Spring s;
    step_euler(s, 1, kc, kFrame);
    EXPECT_DOUBLE_EQ(s.value, 0.047179740996825564);
    EXPECT_DOUBLE_EQ(s.velocity, 4.66824330002322);
    for (int i = 1; i < 15; ++i) step_euler(s, 1, kc, kFrame);  // 0.25 s
    EXPECT_DOUBLE_EQ(s.value, 0.9918887357354601);
    EXPECT_DOUBLE_EQ(s.velocity, 0.41723047647144756);
}

TEST(EulerSpring, StepIsCeilOfTwoMillisecondSubSteps) {
    // A step of dt integrates n = max(1, ceil(dt / 0.002)) equal sub-steps, so
    // it equals n single steps of dt / n each.
    const SpringConstants kc{361, 32.68};
    struct Case {
        double dt;
        int n;
    } cases[] = {
        {kFrame, 9},
        {0.002, 1},
        {0.004, 2},
        {0.006 + 1e-12, 4},  // a hair over three sub-steps needs a fourth
        {0.1, 50},           // 0.1 / 0.002 is exactly 50 in doubles
        {0.0005, 1},
    };
    for (const auto& c : cases) {
        Spring whole{0.2, 1.5}, pieces{0.2, 1.5};
        step_euler(whole, 1, kc, c.dt);
        for (int i = 0; i < c.n; ++i) step_euler(pieces, 1, kc, c.dt / c.n);
        EXPECT_EQ(whole.value, pieces.value) << c.dt;
        EXPECT_EQ(whole.velocity, pieces.velocity) << c.dt;
    }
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
