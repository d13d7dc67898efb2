#pragma once
// Every animated value of the notch and the per-tick step that moves them.
//
// The step takes the targets as plain inputs, decided by the features that
// own them (media, lyrics, focus timer, banners, minimal mode, planner,
// settings page, templates page), and the time since the previous tick in
// seconds. A feature that needs a new animated value adds its Spring here,
// its target to AnimationInputs and one line to animation_step.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/tabs.h"
#include "notch/geometry.h"
#include "notch/spring.h"

namespace halvane::notch {

// Spring constants of the Euler springs.
inline constexpr SpringConstants kTabSwitchSpring{361, 32.68};
inline constexpr SpringConstants kLyricsExpandSpring{361, 34.2};
inline constexpr SpringConstants kLyricScrollSpring{121, 20.24};
inline constexpr SpringConstants kTimerShownSpring{484, 44};
inline constexpr SpringConstants kLyricsShownSpring{361, 34.2};
inline constexpr SpringConstants kLyricsWidthSpring{256, 25.6};
inline constexpr SpringConstants kKnobSpring{576, 39.36};
inline constexpr SpringConstants kDayFadeSpring{196, 28};
inline constexpr SpringConstants kFormRevealSpring{484, 37.84};
inline constexpr SpringConstants kMinimalSpring{361, 32.68};
inline constexpr SpringConstants kBannerSpring{625, 50};

// Longest first step of a motion that starts from rest (OpenProgress,
// BannerProgress, the templates fade).
inline constexpr double kFirstStepMax = 1.0 / 60.0;
// Seconds the templates page takes to fade in.
inline constexpr double kTemplatesFadeSeconds = 0.13;

// The settings page's switch rows, in their order on the page.
enum SettingsKnob : int {
    KnobOpenOnHover = 0,
    KnobMinimalWhenCovering,
    KnobCollapsedLyrics,
    KnobNotifications,
    KnobClock24h,
    KnobFollowWindowsAnimations,
    KnobAutostart,
};
inline constexpr int kKnobCount = 7;

struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
};

// The page transition: from tab, to tab and the progress (1 = settled).
struct TabSwitch {
    Tab from = Tab::NowPlaying;
    Tab to = Tab::NowPlaying;
    Spring progress{1, 0};
    bool under_way() const { return progress.value < 1; }
};

struct NotchAnimation {
    Spring open;                    // OpenProgress
    Spring media;                   // MediaShown
    Spring timer;                   // TimerShown
    Spring lyrics_shown;            // LyricsShown
    Spring lyrics_width{320, 0};    // LyricsWidth (layout units)
    Spring lyric_scroll{-1, 0};     // line index (-1: no current line)
    Spring lyrics_expand;           // lyrics view of the Now Playing page
    Spring banner;                  // BannerProgress
    Spring minimal;                 // MinimalProgress
    TabSwitch tab_switch;
    std::array<Spring, kKnobCount> knobs{};
    Spring day_fade{1, 0};          // DayFade
    Spring form_reveal;             // FormReveal (event field focus)
    std::optional<CalendarDay> day_seen;
    // Empty until the templates page has its state; the page sets it (to 0
    // to start a fade-in).
    std::optional<double> templates_fade;

    NotchFractions fractions() const {
        return NotchFractions{open.value,         media.value,  timer.value,  lyrics_shown.value,
                              lyrics_width.value, banner.value, minimal.value};
    }
};

// Starting values for a closed panel on `tab`, knobs at their settings.
NotchAnimation make_notch_animation(Tab tab, const std::array<bool, kKnobCount>& knobs_on);

// Everything the step reads besides the time. Targets are decided by their
// owners; the defaults describe an idle, closed notch.
struct AnimationInputs {
    bool panel_open = false;
    bool playing = false;
    bool reduced_motion = false;
    Tab current_tab = Tab::NowPlaying;

    bool lyrics_expanded = false;  // lyrics view of the Now Playing page on

    // Advances the playback position estimate by dt and returns the current
    // lyrics line (-1 for none). When empty, `current_line` is used as given.
    std::function<int(double dt)> advance_playback;
    int current_line = -1;

    bool timer_shown = false;  // the focus timer runs or is paused before its end

    // The collapsed lyrics line.
    bool lyrics_loaded = false;
    bool lyrics_view_on = false;
    bool collapsed_lyrics = false;  // setting
    double lyric_line_width = 320;  // measured width of the current line

    std::array<bool, kKnobCount> knob_on{};

    std::optional<CalendarDay> calendar_day;  // the calendar's selected date
    bool event_field_focused = false;
    bool minimal_active = false;
    bool banner_active = false;
};

struct StepReport {
    bool moved = false;             // any value changed in this step
    bool geometry_changed = false;  // a value notch_size depends on changed
    bool transition_moved = false;  // the page transition moved
    int current_line = -1;
    // Text fields of pages that are not current lose their focus.
    bool drop_todo_focus = false;
    bool drop_event_focus = false;
};

// True when the collapsed lyrics line is to be shown.
bool collapsed_lyric_wanted(const AnimationInputs& in, int current_line);

// One frame tick: advances every value by dt seconds (a negative or
// non-finite dt counts as 0).
StepReport animation_step(NotchAnimation& a, const AnimationInputs& in, double dt);

}  // namespace halvane::notch
