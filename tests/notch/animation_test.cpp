/*
 * Tests animation_step, which moves a NotchAnimation one time step toward the targets in
 * AnimationInputs and returns a StepReport saying what moved. Most tests call settle to run frames
 * until nothing moves, then read the size through notch_size(a.fractions()). The rules checked
 * recur across tests. A first step from rest counts at most one frame whatever dt is passed.
 * Reduced motion, and a tab switch while the panel is closed, jump straight to the target. A tab
 * switch that is interrupted reverses, or restarts from the nearer page.
 */
#include "notch/animation.h"

#include <gtest/gtest.h>

#include "support/app_rig.h"

namespace halvane::notch {
namespace {

using halvane::testing::kFrame;

// Runs ticks of one frame until nothing moves (at most ten seconds).
int settle(NotchAnimation& a, const AnimationInputs& in) {
    // Returns how many frames moved before the first still one, or -1 if still moving at the cap.
    // ASSERT_GT(settle(...), 0) therefore checks both that the step started motion and that it
    // came to rest.
    for (int i = 0; i < 600; ++i) {
        if (!animation_step(a, in, kFrame).moved) return i;
    }
    return -1;
}

TEST(AnimationStep, IdleNotchReportsNoChange) {
    NotchAnimation a = make_notch_animation(Tab::NowPlaying, {});
    // Default inputs ask for exactly the state make_notch_animation builds, so the first step has
    // nothing to move.
    const StepReport r = animation_step(a, AnimationInputs{}, kFrame);
    EXPECT_FALSE(r.moved);
    EXPECT_FALSE(r.geometry_changed);
}

TEST(AnimationStep, OpensAndClosesToTheExactSizes) {
    NotchAnimation a = make_notch_animation(Tab::NowPlaying, {});
    AnimationInputs in;
    in.panel_open = true;
    const StepReport first = animation_step(a, in, kFrame);
    EXPECT_TRUE(first.moved);
    EXPECT_TRUE(first.geometry_changed);
    ASSERT_GT(settle(a, in), 0);
    // Open size is 540x244 and closed is 200x36, compared exactly rather than with a tolerance.
    EXPECT_EQ(notch_size(a.fractions()), (NotchSize{540, 244}));
    in.panel_open = false;
    ASSERT_GT(settle(a, in), 0);
    EXPECT_EQ(notch_size(a.fractions()), (NotchSize{200, 36}));
}

TEST(AnimationStep, FirstOpeningStepFromRestIsAtMostOneFrame) {
    NotchAnimation slow = make_notch_animation(Tab::NowPlaying, {});
    NotchAnimation frame = make_notch_animation(Tab::NowPlaying, {});
    AnimationInputs in;
    in.panel_open = true;
    // Both animations are at rest, so the 0.5 s step is counted as one frame and lands on the same
    // value as the kFrame step.
    animation_step(slow, in, 0.5);  // the first tick after a long idle wait
    animation_step(frame, in, kFrame);
    EXPECT_DOUBLE_EQ(slow.open.value, frame.open.value);
    // In motion the full dt counts.
    animation_step(slow, in, 0.05);
    animation_step(frame, in, kFrame);
    EXPECT_GT(slow.open.value, frame.open.value);
}

TEST(AnimationStep, ReducedMotionChangesTheSizeInOneTick) {
    NotchAnimation a = make_notch_animation(Tab::NowPlaying, {});
    AnimationInputs in;
    in.reduced_motion = true;
    in.panel_open = true;
    in.playing = true;
    in.banner_active = true;
    in.current_tab = Tab::Clipboard;
    // Reduced motion reaches every target in this one tick: open size, tab progress 1 and banner
    // 1. The next step then reports no motion.
    const StepReport r = animation_step(a, in, kFrame);
    EXPECT_TRUE(r.geometry_changed);
    EXPECT_EQ(notch_size(a.fractions()), (NotchSize{540, 244}));
    EXPECT_EQ(a.tab_switch.progress.value, 1);
    EXPECT_EQ(a.banner.value, 1);
    EXPECT_FALSE(animation_step(a, in, kFrame).moved);
    in.panel_open = false;
    in.banner_active = false;
    animation_step(a, in, kFrame);
    // Closed but still playing, the collapsed width is 320 rather than the idle 200.
    EXPECT_EQ(notch_size(a.fractions()), (NotchSize{320, 36}));
}

TEST(AnimationStep, MinimalModeDropsWhileOpen) {
    NotchAnimation a = make_notch_animation(Tab::NowPlaying, {});
    AnimationInputs in;
    in.minimal_active = true;
    // Minimal mode alone shrinks the notch to 120x6. Opening the panel drives minimal back to 0
    // and reaches the full open size, although minimal_active stays true.
    settle(a, in);
    EXPECT_NEAR(notch_size(a.fractions()).width, 120, 1e-9);
    EXPECT_NEAR(notch_size(a.fractions()).height, 6, 1e-9);
    in.panel_open = true;  // minimal mode stays active over content
    settle(a, in);
    EXPECT_EQ(a.minimal.value, 0);
    EXPECT_EQ(notch_size(a.fractions()), (NotchSize{540, 244}));
}

TEST(AnimationStep, BannerFirstStepFromRestCountsOneFrame) {
    NotchAnimation late = make_notch_animation(Tab::NowPlaying, {});
    NotchAnimation timely = make_notch_animation(Tab::NowPlaying, {});
    AnimationInputs in;
    in.banner_active = true;
    // A 0.1 s first step from rest equals a one-frame step.
    animation_step(late, in, 0.1);
    animation_step(timely, in, kFrame);
    EXPECT_DOUBLE_EQ(late.banner.value, timely.banner.value);
}

TEST(AnimationStep, TabSwitchReversesFromWhereItWas) {
    NotchAnimation a = make_notch_animation(Tab::NowPlaying, {});
    AnimationInputs in;
    in.panel_open = true;
    settle(a, in);

    in.current_tab = Tab::Clipboard;  // A -> B
    for (int i = 0; i < 6; ++i) animation_step(a, in, kFrame);
    EXPECT_EQ(a.tab_switch.from, Tab::NowPlaying);
    EXPECT_EQ(a.tab_switch.to, Tab::Clipboard);
    const double p = a.tab_switch.progress.value;
    const double v = a.tab_switch.progress.velocity;
    ASSERT_GT(p, 0.1);
    ASSERT_LT(p, 0.9);

    in.current_tab = Tab::NowPlaying;  // back to A mid-way: the same transition in reverse
    NotchAnimation reversed = a;
    // A dt of 0 isolates the reversal from any motion. from and to swap, progress becomes 1 - p
    // and velocity is negated, so the motion carries on backward without a jump. Working on a copy
    // keeps a unchanged.
    animation_step(reversed, in, 0);
    EXPECT_EQ(reversed.tab_switch.from, Tab::Clipboard);
    EXPECT_EQ(reversed.tab_switch.to, Tab::NowPlaying);
    EXPECT_DOUBLE_EQ(reversed.tab_switch.progress.value, 1 - p);
    EXPECT_DOUBLE_EQ(reversed.tab_switch.progress.velocity, -v);
}

TEST(AnimationStep, NewTabMidSwitchRestartsFromTheNearerPage) {
    struct Case {
        int ticks;     // frames into the switch 0 -> 7
        Tab from;      // from tab once tab 8 is chosen
    };
    // After 2 frames progress is still near NowPlaying, so that stays the from page. After 30
    // frames it is near Clipboard, which becomes the from page. In both cases progress restarts at
    // 0 toward Templates.
    for (const Case c : {Case{2, Tab::NowPlaying}, Case{30, Tab::Clipboard}}) {
        NotchAnimation a = make_notch_animation(Tab::NowPlaying, {});
        AnimationInputs in;
        in.panel_open = true;
        settle(a, in);
        in.current_tab = Tab::Clipboard;
        for (int i = 0; i < c.ticks; ++i) animation_step(a, in, kFrame);
        in.current_tab = Tab::Templates;
        animation_step(a, in, 0);
        EXPECT_EQ(a.tab_switch.from, c.from) << c.ticks;
        EXPECT_EQ(a.tab_switch.to, Tab::Templates);
        EXPECT_EQ(a.tab_switch.progress.value, 0);
    }
}

TEST(AnimationStep, TabSwitchJumpsWhileThePanelIsClosed) {
    NotchAnimation a = make_notch_animation(Tab::NowPlaying, {});
    AnimationInputs in;
    in.current_tab = Tab::FocusTimer;
    // With the panel closed the switch completes in one step, reported through transition_moved
    // rather than moved.
    const StepReport r = animation_step(a, in, kFrame);
    EXPECT_TRUE(r.transition_moved);
    EXPECT_EQ(a.tab_switch.to, Tab::FocusTimer);
    EXPECT_EQ(a.tab_switch.progress.value, 1);
}

TEST(AnimationStep, CollapsedLyricsLineWidensTheNotch) {
    NotchAnimation a = make_notch_animation(Tab::NowPlaying, {});
    AnimationInputs in;
    in.playing = true;
    in.lyrics_loaded = in.lyrics_view_on = in.collapsed_lyrics = true;
    in.lyric_line_width = 500;
    int seen_dt_calls = 0;
    // The playback callback receives the step's dt, runs once per step, and its return value (4)
    // becomes both r.current_line and the lyric_scroll target.
    in.advance_playback = [&](double dt) {
        EXPECT_DOUBLE_EQ(dt, kFrame);
        ++seen_dt_calls;
        return 4;
    };
    const StepReport r = animation_step(a, in, kFrame);
    EXPECT_EQ(r.current_line, 4);
    EXPECT_EQ(seen_dt_calls, 1);
    settle(a, in);
    // The collapsed lyric line widens the notch to lyric_line_width (500).
    EXPECT_NEAR(notch_size(a.fractions()).width, 500, 1e-9);
    EXPECT_EQ(a.lyric_scroll.value, 4);

    // No current line: the line hides and the width returns to 320.
    in.advance_playback = nullptr;
    // Without a callback, current_line comes from the inputs. A value of -1 hides the line, and
    // lyrics_width returns to 320.
    in.current_line = -1;
    settle(a, in);
    EXPECT_EQ(a.lyrics_shown.value, 0);
    EXPECT_EQ(a.lyrics_width.value, 320);
    EXPECT_NEAR(notch_size(a.fractions()).width, 320, 1e-9);
}

TEST(AnimationStep, LyricScrollJumpsWhileNoLyricsCanBeSeen) {
    NotchAnimation a = make_notch_animation(Tab::NowPlaying, {});
    AnimationInputs in;
    in.current_line = 9;
    // Nothing shows lyrics here, so lyric_scroll takes the new line in one step instead of
    // scrolling.
    animation_step(a, in, kFrame);
    EXPECT_EQ(a.lyric_scroll.value, 9);
}

TEST(AnimationStep, DayFadeRestartsWhenTheSelectedDateChanges) {
    NotchAnimation a = make_notch_animation(Tab::Calendar, {});
    AnimationInputs in;
    in.current_tab = Tab::Calendar;
    in.calendar_day = CalendarDay{2024, 5, 1};
    // The first date is only recorded. A changed date restarts day_fade from 0, so after one frame
    // it lies between 0 and 0.2, and it settles at 1.
    EXPECT_FALSE(animation_step(a, in, kFrame).moved);  // first date seen
    in.calendar_day = CalendarDay{2024, 5, 2};
    EXPECT_TRUE(animation_step(a, in, kFrame).moved);
    EXPECT_GT(a.day_fade.value, 0);
    EXPECT_LT(a.day_fade.value, 0.2);
    settle(a, in);
    EXPECT_EQ(a.day_fade.value, 1);
}

TEST(AnimationStep, KnobsFollowTheirSettings) {
    std::array<bool, kKnobCount> on{};
    on[KnobClock24h] = true;
    NotchAnimation a = make_notch_animation(Tab::NowPlaying, on);
    // Knobs start at their settings without animating, so matching knob_on moves nothing. Turning
    // one setting on animates only that knob.
    EXPECT_EQ(a.knobs[KnobClock24h].value, 1);
    AnimationInputs in;
    in.knob_on = on;
    EXPECT_FALSE(animation_step(a, in, kFrame).moved);
    in.knob_on[KnobNotifications] = true;
    EXPECT_TRUE(animation_step(a, in, kFrame).moved);
    EXPECT_GT(a.knobs[KnobNotifications].value, 0);
    EXPECT_EQ(a.knobs[KnobOpenOnHover].value, 0);
}

TEST(AnimationStep, FocusOfPagesNotShownIsDropped) {
    NotchAnimation a = make_notch_animation(Tab::NowPlaying, {});
    AnimationInputs in;
    in.current_tab = Tab::Todo;
    StepReport r = animation_step(a, in, kFrame);
    EXPECT_FALSE(r.drop_todo_focus);
    EXPECT_TRUE(r.drop_event_focus);
    in.current_tab = Tab::Calendar;
    r = animation_step(a, in, kFrame);
    EXPECT_TRUE(r.drop_todo_focus);
    EXPECT_FALSE(r.drop_event_focus);
}

TEST(AnimationStep, TemplatesFadeIsLinearAndOnlyOnItsPage) {
    NotchAnimation a = make_notch_animation(Tab::Templates, {});
    AnimationInputs in;
    in.panel_open = true;
    in.current_tab = Tab::Templates;
    animation_step(a, in, kFrame);
    // An empty templates_fade is left empty, even on its own page.
    EXPECT_FALSE(a.templates_fade.has_value());  // no page state yet: untouched

    a.templates_fade = 0;
    animation_step(a, in, 0.5);  // first step from 0 counts one frame
    // The fade is linear over 0.13 s. The 0.5 s first step counts one frame, giving kFrame / 0.13.
    // The next 0.05 s adds 0.05 / 0.13, and a 1 s step clamps the value at 1.
    EXPECT_DOUBLE_EQ(*a.templates_fade, kFrame / 0.13);
    animation_step(a, in, 0.05);
    EXPECT_DOUBLE_EQ(*a.templates_fade, kFrame / 0.13 + 0.05 / 0.13);
    animation_step(a, in, 1.0);
    EXPECT_EQ(*a.templates_fade, 1);

    a.templates_fade = 0.2;
    in.current_tab = Tab::Clipboard;
    animation_step(a, in, kFrame);
    // Off its page, a part-done fade is set straight to 1.
    EXPECT_EQ(*a.templates_fade, 1);
}

TEST(AnimationStep, BadTimeStepsMoveNothing) {
    NotchAnimation a = make_notch_animation(Tab::NowPlaying, {});
    AnimationInputs in;
    in.panel_open = true;
    // An infinite dt and a negative dt are both ignored, so open stays at 0.
    animation_step(a, in, std::numeric_limits<double>::infinity());
    animation_step(a, in, -3);
    EXPECT_EQ(a.open.value, 0);
}

}  // namespace
}  // namespace halvane::notch
