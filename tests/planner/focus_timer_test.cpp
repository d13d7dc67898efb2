/*
 * Drives FocusTimer directly with a ManualClock and checks the formatting helpers beside it. The
 * timer cycles Focus and break periods, and the periods are only started by start_or_pause. tick
 * reports a period's end once through a TimerEffect whose flags tell the app to beep, repaint,
 * show the timer page or save settings. Minute lengths are clamped to ranges and stepped only
 * while idle. The text helpers turn a seconds count and a clock into countdown, end time,
 * minute-word and info-line strings.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "planner/focus_timer.h"
#include "text/translate.h"

namespace halvane::planner {
namespace {

// A default TimerContext: neither flag is set, so an ending period asks to show the timer page.
constexpr TimerContext kNormal{};

// Runs the current period to its end on the clock and ticks once.
TimerEffect finish_period(FocusTimer& timer, ManualClock& clock) {
    timer.start_or_pause(clock.now());
    clock.advance(timer.full());
    return timer.tick(clock.now(), kNormal);
}

// The cases show the clamping ranges: focus 5..90, short break 1..30 and long break 5..60 minutes.
// Zero goes up to the minimum, and a value near the uint32_t limit is capped at 90 without
// wrapping.
TEST(FocusTimer, StartsIdleWithClampedMinutes) {
    const struct {
        TimerMinutes settings, kept;
    } cases[] = {
        {{25, 5, 15}, {25, 5, 15}},
        {{0, 0, 0}, {5, 1, 5}},
        {{91, 31, 61}, {90, 30, 60}},
        {{4000000000u, 1, 60}, {90, 1, 60}},
    };
    for (const auto& c : cases) {
        const FocusTimer timer(c.settings);
        EXPECT_EQ(timer.minutes(), c.kept);
        EXPECT_EQ(timer.mode(), TimerMode::Focus);
        EXPECT_TRUE(timer.idle());
        EXPECT_FALSE(timer.paused() || timer.running());
        // Index 0 of TimerMinutes is the Focus length, the mode a new timer starts in, so an idle
        // timer shows that length in full.
        EXPECT_EQ(timer.left(0), c.kept[0] * 60.0);
        EXPECT_EQ(timer.fraction(0), 1.0);
    }
}

// Each finished focus period adds a session, and every fourth session leads to the long break.
// Nine periods here leave 5 sessions, so 5 % 4 == 1.
TEST(FocusTimer, FourthFocusPeriodLeadsToTheLongBreak) {
    ManualClock clock;
    FocusTimer timer;
    const struct {
        TimerMode next;
        uint32_t sessions;
    } steps[] = {
        {TimerMode::ShortBreak, 1}, {TimerMode::Focus, 1}, {TimerMode::ShortBreak, 2},
        {TimerMode::Focus, 2},      {TimerMode::ShortBreak, 3}, {TimerMode::Focus, 3},
        {TimerMode::LongBreak, 4},  {TimerMode::Focus, 4},  {TimerMode::ShortBreak, 5},
    };
    for (const auto& s : steps) {
        const TimerEffect effect = finish_period(timer, clock);
        EXPECT_TRUE(effect.period_ended && effect.beep && effect.show_timer_page);
        EXPECT_EQ(timer.mode(), s.next);
        EXPECT_EQ(timer.sessions(), s.sessions);
        EXPECT_TRUE(timer.idle());  // the next period waits for Start
        EXPECT_EQ(timer.left(clock.now()), timer.full());
    }
    EXPECT_EQ(timer.sessions() % 4, 1u);
}

// The deadline is start + 25*60 = 1000 + 1500 = 2500 on the monotonic clock, so wall-clock jumps
// change neither it nor the time left. However late the first tick after the deadline comes, the
// period ends on that tick and on no later one.
TEST(FocusTimer, PeriodEndsOnceOnTheMonotonicDeadline) {
    const struct {
        double wall_jump;  // the user sets the clock by this much
        double late;       // how long after the deadline the first tick comes
    } cases[] = {{0, 0}, {-3600, 0}, {+7200, 0}, {0, 0.4}, {0, 2 * 3600}};
    for (const auto& c : cases) {
        ManualClock clock;
        clock.set(1000);
        FocusTimer timer;
        timer.start_or_pause(clock.now());
        EXPECT_EQ(timer.deadline(), 1000 + 25 * 60);
        clock.set_wall(clock.wall_time() + c.wall_jump);
        clock.advance(25 * 60 - 0.5);
        EXPECT_FALSE(timer.tick(clock.now(), kNormal).period_ended);
        EXPECT_DOUBLE_EQ(timer.left(clock.now()), 0.5);
        clock.advance(0.5 + c.late);
        EXPECT_TRUE(timer.tick(clock.now(), kNormal).period_ended);
        // A second tick at the same moment must not end the new break, which waits idle for Start.
        EXPECT_FALSE(timer.tick(clock.now(), kNormal).period_ended);
        EXPECT_EQ(timer.mode(), TimerMode::ShortBreak);
        EXPECT_EQ(timer.sessions(), 1u);
    }
}

TEST(FocusTimer, EffectsOfAnEndingPeriod) {
    const struct {
        TimerContext context;
        bool show;
    } cases[] = {{{false, false}, true}, {{true, false}, false}, {{false, true}, false}};
    for (const auto& c : cases) {
        FocusTimer timer;
        timer.start_or_pause(0);
        const TimerEffect effect = timer.tick(25 * 60, c.context);
        EXPECT_TRUE(effect.period_ended && effect.beep && effect.repaint);
        EXPECT_EQ(effect.show_timer_page, c.show);
        EXPECT_FALSE(effect.save_settings);
    }
    FocusTimer idle;
    // An idle timer has no deadline, so even a huge time does not end a period.
    EXPECT_FALSE(idle.tick(1e9, kNormal).period_ended);
}

TEST(FocusTimer, PauseAndResumeKeepTheTimeLeft) {
    ManualClock clock;
    FocusTimer timer;
    timer.start_or_pause(clock.now());
    // 1500 - 754 = 746 s elapse, leaving 12:34 (754 s).
    clock.advance(25 * 60 - (12 * 60 + 34));  // 12:34 left
    timer.start_or_pause(clock.now());
    EXPECT_TRUE(timer.paused());
    EXPECT_EQ(timer.left(clock.now()), 12 * 60 + 34);
    clock.advance(3600);
    // While paused, the time left is frozen: an hour later it is still 754 s.
    EXPECT_EQ(timer.left(clock.now()), 12 * 60 + 34);
    EXPECT_FALSE(timer.tick(clock.now(), kNormal).period_ended);
    timer.start_or_pause(clock.now());
    EXPECT_TRUE(timer.running());
    // Resuming sets a new deadline from now plus the frozen remainder.
    EXPECT_EQ(timer.deadline(), clock.now() + 12 * 60 + 34);

    // Pausing after the deadline but before a tick keeps nothing left.
    clock.advance(13 * 60);
    // The deadline passed 26 s ago (780 - 754) without a tick. Pausing clamps the remainder to 0
    // instead of going negative.
    timer.start_or_pause(clock.now());
    EXPECT_EQ(timer.left(clock.now()), 0);
    EXPECT_TRUE(timer.paused());
}

// Focus and long break step by 5 minutes, and short break by 1. A step that would leave the range
// changes nothing, and save_settings is set only when the value changed; can_step predicts that
// same outcome.
TEST(FocusTimer, MinuteStepsStopAtTheLimits) {
    const struct {
        TimerMode mode;
        TimerMinutes start;
        int direction;
        uint32_t after;
        bool saved;
    } cases[] = {
        {TimerMode::Focus, {5, 5, 15}, -1, 5, false},    {TimerMode::Focus, {5, 5, 15}, +1, 10, true},
        {TimerMode::Focus, {90, 5, 15}, +1, 90, false},  {TimerMode::LongBreak, {25, 5, 60}, +1, 60, false},
        {TimerMode::LongBreak, {25, 5, 60}, -1, 55, true}, {TimerMode::ShortBreak, {25, 1, 15}, -1, 1, false},
        {TimerMode::ShortBreak, {25, 1, 15}, +1, 2, true}, {TimerMode::ShortBreak, {25, 30, 15}, +1, 30, false},
        {TimerMode::ShortBreak, {25, 29, 15}, +1, 30, true},
    };
    for (const auto& c : cases) {
        FocusTimer timer(c.start);
        timer.choose_mode(c.mode);
        const auto m = static_cast<size_t>(c.mode);
        EXPECT_EQ(timer.can_step(c.direction), c.saved);
        const TimerEffect effect = timer.step_minutes(c.direction, kNormal);
        EXPECT_EQ(timer.minutes()[m], c.after);
        EXPECT_EQ(effect.save_settings, c.saved);
        EXPECT_EQ(timer.left(0), c.after * 60.0);
        EXPECT_TRUE(timer.idle());
    }
    FocusTimer smoke;
    // With the first context flag set, the step still changes the length (25 to 30), but no save
    // is requested.
    const TimerEffect effect = smoke.step_minutes(+1, TimerContext{true, false});
    EXPECT_EQ(smoke.minutes()[0], 30u);
    EXPECT_FALSE(effect.save_settings);
}

TEST(FocusTimer, MinuteStepsIgnoredWhileRunningOrPaused) {
    FocusTimer timer;
    timer.action(kTimerStartId, 0, kNormal);
    for (const int id : {kTimerMinusId, kTimerPlusId}) {
        EXPECT_FALSE(timer.action(id, 10, kNormal).save_settings);
    }
    timer.action(kTimerStartId, 10, kNormal);  // paused
    ASSERT_TRUE(timer.paused());
    for (const int id : {kTimerMinusId, kTimerPlusId}) {
        EXPECT_FALSE(timer.action(id, 20, kNormal).save_settings);
    }
    EXPECT_EQ(timer.minutes()[0], 25u);
    // Neither direction can step while the timer is paused, even though 25 is inside the range.
    EXPECT_FALSE(timer.can_step(-1) || timer.can_step(+1));
}

// Choosing any mode, even the current one, or Reset leaves a full idle period of that mode. Ids
// with no action leave the period started at 0 running, so 1500 - 100 s are left at time 100.
TEST(FocusTimer, ModeChoiceAndResetGiveAFullIdlePeriod) {
    const struct {
        int id;
        TimerMode mode;
        double left;
    } cases[] = {
        {kTimerModeFocusId, TimerMode::Focus, 25 * 60},      // the current mode again
        {kTimerModeFocusId + 1, TimerMode::ShortBreak, 5 * 60},
        {kTimerModeFocusId + 2, TimerMode::LongBreak, 15 * 60},
        {kTimerResetId, TimerMode::Focus, 25 * 60},
        {4012, TimerMode::Focus, 25 * 60 - 100},  // 4012..4019 do nothing
        {4019, TimerMode::Focus, 25 * 60 - 100},
    };
    for (const auto& c : cases) {
        FocusTimer timer;
        timer.action(kTimerStartId, 0, kNormal);
        timer.action(c.id, 100, kNormal);
        EXPECT_EQ(timer.mode(), c.mode) << c.id;
        EXPECT_EQ(timer.left(100), c.left) << c.id;
    }
}

TEST(FocusTimerText, TimeLeft) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{1500, "25:00"}, {245, "4:05"}, {9, "0:09"}, {8.2, "0:09"}, {0, "0:00"},
                 {-3, "0:00"},    {5400, "90:00"}, {0.001, "0:01"}};
    // The countdown rounds up to whole seconds (8.2 shows 0:09, 0.001 shows 0:01), clamps
    // negatives to 0:00 and keeps minutes beyond 59 as they are (5400 s is 90:00).
    for (const auto& c : cases) EXPECT_EQ(format_time_left(c.seconds), c.text) << c.seconds;
}

TEST(FocusTimerText, EndsAtIsTheLocalTimeOfWallNowPlusTheTimeLeft) {
    // A zone one hour east of UTC that moves to two hours at 01:00 UTC on
    // 2026-03-29 (02:00 local becomes 03:00).
    constexpr int64_t kShift = 1774746000;
    const struct {
        double wall;
        double ahead;
        const char* text;
    } cases[] = {
        {kShift - 600, 25 * 60, "03:15"},  // across the change: not 02:15
        {kShift - 3600, 25 * 60, "01:25"},
        {kShift - 600, 598.5, "01:59"},  // rounded up to 599 s
        {kShift - 600, 600, "03:00"},
        {kShift + 0.9, 60, "03:01"},
    };
    // Example: kShift - 600 + 1500 is kShift + 900, which falls after the change, so +2h gives
    // 03:15. 598.5 rounds up to 599, which gives kShift - 1 at +1h, or 01:59:59; the minutes are
    // not rounded up, so it shows 01:59.
    for (const auto& c : cases) {
        ManualClock clock;
        clock.set_zone({{0, 3600}, {kShift, 7200}});
        clock.set_wall(c.wall);
        EXPECT_EQ(ends_at_text(clock, c.ahead), c.text) << c.ahead;
    }
}

TEST(FocusTimerText, MinuteWords) {
    const struct {
        uint32_t n;
        const char* english;
        const char* russian;
    } cases[] = {
        {1, "1 minute", "1 минута"},   {2, "2 minutes", "2 минуты"},   {5, "5 minutes", "5 минут"},
        {11, "11 minutes", "11 минут"}, {21, "21 minutes", "21 минута"}, {22, "22 minutes", "22 минуты"},
    };
    // The Russian form follows the last digit, except in the teens: 1 and 21 take минута, 2 and 22
    // take минуты, and 5 and 11 take минут.
    for (const auto& c : cases) {
        EXPECT_EQ(minutes_text(c.n, Language::English), c.english);
        EXPECT_EQ(minutes_text(c.n, Language::Russian), c.russian);
    }
}

class FocusTimerInfo : public testing::Test {
protected:
    void TearDown() override { set_ui_english(english_); }
    bool english_ = ui_is_english();
};

TEST_F(FocusTimerInfo, InfoLineByState) {
    ManualClock clock;
    clock.set_zone({{0, 3 * 3600}});
    clock.set_wall(1797204005);  // 02:20:05 local
    FocusTimer timer(TimerMinutes{1, 5, 15});
    const struct {
        bool english;
        const char* idle;
        const char* running;
        const char* paused;
    } cases[] = {
        {true, "5 minutes", "Ends at 02:25", "Paused"},
        {false, "5 минут", "До 02:25", "На паузе"},
    };
    for (const auto& c : cases) {
        set_ui_english(c.english);
        // The focus length of 1 clamps to 5, so the idle line reads 5 minutes. Running from
        // 02:20:05 local, it ends at 02:25:05, shown as 02:25.
        FocusTimer t(TimerMinutes{1, 5, 15});
        EXPECT_EQ(timer_info_text(t, clock), c.idle);
        t.start_or_pause(clock.now());
        EXPECT_EQ(timer_info_text(t, clock), c.running);
        t.start_or_pause(clock.now() + 1);
        EXPECT_EQ(timer_info_text(t, clock), c.paused);
    }
}

}  // namespace
}  // namespace halvane::planner

namespace halvane::planner {
namespace {

// The timer starts at 25 minutes; paused cases pause with 754 s left, and the running case is read
// 300 s in. A paused remainder longer than the new length becomes a full idle period of the new
// length, while a shorter one stays paused. The running case keeps its 25-minute deadline: 1500 -
// 300 = 1200 s.
TEST(FocusTimer, NewLengthsFromTheSettingsPage) {
    const struct {
        const char* state;
        TimerMinutes lengths;
        double left_after;  // seconds
        bool idle_after;
    } cases[] = {
        {"idle", {30, 5, 15}, 30 * 60, true},   // an idle timer shows the new length
        {"idle", {10, 5, 15}, 10 * 60, true},
        {"idle", {0, 0, 0}, 5 * 60, true},      // clamped like the settings file
        {"paused", {10, 5, 15}, 10 * 60, true},  // 12:34 left, cut to a full 10:00
        {"paused", {30, 5, 15}, 12 * 60 + 34, false},
        {"running", {5, 5, 15}, 20 * 60, false},  // the running period runs on
    };
    for (const auto& c : cases) {
        FocusTimer timer({25, 5, 15});
        const std::string state = c.state;
        if (state != "idle") {
            timer.start_or_pause(0);
            if (state == "paused") timer.start_or_pause(25 * 60 - (12 * 60 + 34));
        }
        const double now = state == "running" ? 5 * 60 : 0;
        timer.set_minutes(c.lengths);
        EXPECT_EQ(timer.left(now), c.left_after) << c.state << " " << c.lengths[0];
        EXPECT_EQ(timer.idle(), c.idle_after) << c.state << " " << c.lengths[0];
        EXPECT_EQ(timer.running(), state == "running");
    }
}

}  // namespace
}  // namespace halvane::planner
