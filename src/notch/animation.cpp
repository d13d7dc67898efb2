/*
 * Moves every animated value of NotchAnimation one tick toward the targets in AnimationInputs.
 * Each value either takes a spring step or jumps straight to its target under reduced motion or
 * while unseen. The helpers report whether the value changed, and those results are ORed into one
 * flag. Order matters: the open spring is stepped first, and fully_closed reads its new value. The
 * page transition moves before the lyric scroll, which reads its progress. The line found in step
 * 4 feeds both the scroll and the collapsed lyrics line. The StepReport also detects geometry
 * changes by comparing the fractions before and after the step.
 */
#include "notch/animation.h"

#include <algorithm>
#include <cmath>

#include "notch/easing.h"

namespace halvane::notch {

namespace {

// One Euler step toward the target, or straight there when `jump_there`
// (reduced motion, or nothing shows the value).
bool step_euler_or_jump(Spring& s, double target, SpringConstants kc, double dt, bool jump_there) {
    // Both helpers return whether the value changed, which lets callers OR the result into their
    // moved flag.
    return jump_there ? jump(s, target) : step_euler(s, target, kc, dt);
}

// Page transition: picks up a new current tab, then springs toward 1.
bool step_tab_switch(TabSwitch& sw, const AnimationInputs& in, bool fully_closed, double dt) {
    // Example: switching from A to B at progress 0.3 and then back to A gives from = B, to = A and
    // progress 0.7 with the velocity negated, so the blend continues from where it was. A third
    // tab C chosen at progress 0.6 makes B the from page; chosen at 0.4, A stays the from page. In
    // both cases progress restarts at 0.
    bool moved = false;
    if (in.current_tab != sw.to) {
        // A settled transition (progress 1) takes the else branch, and because 1 is at least 0.5,
        // the old target becomes the from page.
        if (in.current_tab == sw.from && sw.progress.value < 1) {
            // Going back mid-way: run the same transition in reverse from here.
            sw.from = sw.to;
            sw.progress.value = std::clamp(1 - sw.progress.value, 0.0, 1.0);
            sw.progress.velocity = -sw.progress.velocity;
        } else {
            if (sw.progress.value >= 0.5) sw.from = sw.to;
            sw.progress.value = 0;
            sw.progress.velocity = 0;
        }
        sw.to = in.current_tab;
        moved = true;
    }
    // A closed panel or reduced motion completes the transition at once, so nothing animates while
    // hidden.
    if (in.reduced_motion || fully_closed) {
        moved |= jump(sw.progress, 1);
    } else {
        moved |= step_euler(sw.progress, 1, kTabSwitchSpring, dt);
    }
    return moved;
}

}  // namespace

NotchAnimation make_notch_animation(Tab tab, const std::array<bool, kKnobCount>& knobs_on) {
    NotchAnimation a;
    a.tab_switch.from = tab;
    a.tab_switch.to = tab;
    // The knobs start at their settings, so the first tick does not animate them. The tab switch
    // starts settled, because TabSwitch's progress defaults to 1.
    for (int i = 0; i < kKnobCount; ++i) a.knobs[i].value = knobs_on[i] ? 1 : 0;
    return a;
}

bool collapsed_lyric_wanted(const AnimationInputs& in, int current_line) {
    // A current_line of -1 means no line, so the collapsed line is never wanted without a current
    // line.
    return in.lyrics_loaded && in.lyrics_view_on && in.collapsed_lyrics && in.playing &&
           current_line >= 0;
}

StepReport animation_step(NotchAnimation& a, const AnimationInputs& in, double dt) {
    // NaN, infinite and negative dt values all become 0 before any spring sees them.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const bool reduced = in.reduced_motion;
    // This snapshot is taken before any step, so geometry_changed covers every value moved during
    // this tick.
    const NotchFractions geometry_before = a.fractions();
    StepReport report;
    bool moved = false;

    // 1. Open and media.
    {
        const double target = in.panel_open ? 1 : 0;
        if (reduced) {
            moved |= jump(a.open, target);
        } else {
            // Starting from rest, a long gap caps the first step. For example, a dt of 0.1 s
            // becomes 1/60 s, so the panel does not leap open in one tick.
            const bool from_rest =
                a.open.velocity == 0 && (a.open.value == 0 || a.open.value == 1);
            moved |= step_critical(a.open, target, from_rest ? std::min(dt, kFirstStepMax) : dt);
        }
        const double media_target = in.playing ? 1 : 0;
        moved |= reduced ? jump(a.media, media_target) : step_critical(a.media, media_target, dt);
    }

    // 2. Page transition.
    const bool fully_closed = a.open.value == 0 && !in.panel_open;
    report.transition_moved = step_tab_switch(a.tab_switch, in, fully_closed, dt);
    moved |= report.transition_moved;

    // 3. Lyrics view of the Now Playing page.
    {
        const double target = in.lyrics_expanded ? 1 : 0;
        moved |= (reduced || fully_closed) ? jump(a.lyrics_expand, target)
                                           : step_euler(a.lyrics_expand, target,
                                                        kLyricsExpandSpring, dt);
    }

    // 4. Playback position and the current lyrics line.
    const int line = in.advance_playback ? in.advance_playback(dt) : in.current_line;
    // advance_playback, when set, is called exactly once per tick with the sanitised dt.
    report.current_line = line;

    // 5. Lyrics scroll, moving only while some lyrics can be seen.
    {
        // The lyric scroll is seen either when the collapsed line has some presence and the panel
        // is not fully open, or when the expanded view shows on a visible Now Playing page. If
        // neither holds, the scroll jumps to the line, so it is already in place when it appears.
        const float ease = content_ease(a.open.value);
        const float np = page_opacity(Tab::NowPlaying, a.tab_switch.from, a.tab_switch.to,
                                      a.tab_switch.progress.value);
        const bool collapsed_seen = a.lyrics_shown.value > 0 && ease < 1;
        const bool view_seen = ease > 0 && a.lyrics_expand.value > 0 && np * ease > kInvisible;
        moved |= step_euler_or_jump(a.lyric_scroll, line, kLyricScrollSpring, dt,
                                    reduced || !(collapsed_seen || view_seen));
    }

    // 6. Text fields of pages that are not current lose their focus.
    report.drop_todo_focus = in.current_tab != Tab::Todo;
    report.drop_event_focus = in.current_tab != Tab::Calendar;

    // 7. Focus timer.
    moved |= step_euler_or_jump(a.timer, in.timer_shown ? 1 : 0, kTimerShownSpring, dt, reduced);

    // 8. Collapsed lyrics line.
    {
        const bool shown = collapsed_lyric_wanted(in, line);
        moved |= step_euler_or_jump(a.lyrics_shown, shown ? 1 : 0, kLyricsShownSpring, dt, reduced);
        moved |= step_euler_or_jump(a.lyrics_width, shown ? in.lyric_line_width : kLyricsBaseWidth,
                                    kLyricsWidthSpring, dt, reduced);
    }

    // 9. Settings switch knobs.
    for (int i = 0; i < kKnobCount; ++i) {
        moved |= step_euler_or_jump(a.knobs[i], in.knob_on[i] ? 1 : 0, kKnobSpring, dt, reduced);
    }

    // 10. Calendar day fade: restarts whenever the selected date changes.
    if (in.calendar_day) {
        // The fade restarts only when a day was seen before and the new day differs. The first day
        // seen does not fade, and an empty calendar_day leaves day_seen as it is.
        if (a.day_seen && *a.day_seen != *in.calendar_day) {
            a.day_fade = Spring{0, 0};
            moved = true;
        }
        a.day_seen = in.calendar_day;
    }
    moved |= step_euler_or_jump(a.day_fade, 1, kDayFadeSpring, dt, reduced);

    // 11. Event field focus, minimal mode, banner.
    moved |= step_euler_or_jump(a.form_reveal, in.event_field_focused ? 1 : 0, kFormRevealSpring,
                                dt, reduced);
    // Minimal mode targets 1 only while the panel is closed.
    moved |= step_euler_or_jump(a.minimal, (!in.panel_open && in.minimal_active) ? 1 : 0,
                                kMinimalSpring, dt, reduced);
    {
        // The cap applies whenever the banner velocity is 0, at rest or not.
        const double banner_dt =
            (a.banner.velocity == 0 && dt >= kFirstStepMax) ? kFirstStepMax : dt;
        moved |= step_euler_or_jump(a.banner, in.banner_active ? 1 : 0, kBannerSpring, banner_dt,
                                    reduced);
    }

    // 12. Templates page fade.
    if (a.templates_fade) {
        // The templates fade is linear rather than spring-driven. With dt = 1/60, each tick adds
        // about 0.128, so the fade reaches 1 on the eighth tick. Leaving the page, or closing the
        // panel, sets it to 1 at once.
        double& fade = *a.templates_fade;
        const double before = fade;
        if (in.current_tab == Tab::Templates && in.panel_open) {
            if (reduced) {
                fade = 1;
            } else if (fade < 1) {
                const double step = (fade == 0 && dt >= kFirstStepMax) ? kFirstStepMax : dt;
                fade = std::min(1.0, fade + step / kTemplatesFadeSeconds);
            }
        } else {
            fade = 1;
        }
        moved |= fade != before;
    }

    report.moved = moved;
    report.geometry_changed = !(a.fractions() == geometry_before);
    return report;
}

}  // namespace halvane::notch
