#pragma once
// The focus timer: focus periods and breaks, with a long break after every
// fourth focus period. Deadlines are on the monotonic clock, so setting the
// wall clock never moves a period; only "Ends at" reads the wall clock.

#include <array>
#include <cstdint>
#include <string>

#include "base/clock.h"
#include "text/translate.h"

namespace halvane::planner {

enum class TimerMode : uint8_t { Focus = 0, ShortBreak = 1, LongBreak = 2 };

// Minutes of a mode: the range the settings and the page's - / + keep to, the
// step of - / +, and the value of a new installation.
struct TimerLimits {
    uint32_t min;
    uint32_t max;
    uint32_t step;
    uint32_t initial;
};

inline constexpr std::array<TimerLimits, 3> kTimerLimits = {{
    {5, 90, 5, 25},  // Focus
    {1, 30, 1, 5},   // Short break
    {5, 60, 5, 15},  // Long break
}};

using TimerMinutes = std::array<uint32_t, 3>;  // by mode

// What the window procedure carries out after a timer call.
struct TimerEffect {
    bool period_ended = false;
    bool beep = false;           // MessageBeep(MB_ICONASTERISK)
    bool show_timer_page = false;  // Focus Timer becomes the tab, the panel opens,
                                   // auto-close in 5 seconds
    bool save_settings = false;  // minutes() into the settings record, then saved
    bool repaint = false;
};

// What the effects depend on outside the timer.
struct TimerContext {
    bool smoke_test = false;  // no page opening, no settings save
    bool drag_out = false;    // a drag-out of the program's own items is under way
};

// Page element ids.
inline constexpr int kTimerModeFocusId = 4000;  // 4000..4002 by mode
inline constexpr int kTimerResetId = 4010;
inline constexpr int kTimerStartId = 4011;
inline constexpr int kTimerMinusId = 4020;
inline constexpr int kTimerPlusId = 4021;

class FocusTimer {
public:
    // Minutes from the settings, each clamped to its limits; Focus, idle.
    explicit FocusTimer(const TimerMinutes& minutes = {25, 5, 15});

    TimerMode mode() const { return mode_; }
    bool running() const { return running_; }
    uint32_t sessions() const { return sessions_; }
    const TimerMinutes& minutes() const { return minutes_; }
    double deadline() const { return deadline_; }

    // Seconds of the current mode's period.
    double full() const;
    double left(double now) const;
    // Part of the period left, 0..1.
    double fraction(double now) const;
    bool idle() const { return !running_ && remaining_ >= full(); }
    bool paused() const { return !running_ && remaining_ < full(); }
    // Whether - (direction < 0) or + would change the minutes now.
    bool can_step(int direction) const;

    // The page's actions by element id; other ids do nothing.
    TimerEffect action(int id, double now, const TimerContext& context);
    void choose_mode(TimerMode mode);
    void reset();
    // Start, Pause or Resume.
    void start_or_pause(double now);
    TimerEffect step_minutes(int direction, const TimerContext& context);
    // New lengths from the settings page, each clamped to its limits. An idle
    // timer shows the current mode's new length; a paused one keeps its time
    // left, cut to the new length when that is shorter; a running period
    // runs on.
    void set_minutes(const TimerMinutes& minutes);

    // Every animation tick: ends a running period whose deadline has passed.
    // The next period waits for Start.
    TimerEffect tick(double now, const TimerContext& context);

private:
    TimerMode mode_ = TimerMode::Focus;
    bool running_ = false;
    double deadline_ = 0;
    double remaining_ = 0;
    TimerMinutes minutes_{};
    uint32_t sessions_ = 0;
};

// Whole seconds left (rounded up) as minutes, colon, two-digit seconds:
// "25:00", "4:05", "0:09".
std::string format_time_left(double seconds);
// Two-digit hour and minute of the local time `seconds_ahead` (rounded up)
// from the wall clock's now.
std::string ends_at_text(const Clock& clock, double seconds_ahead);
// "1 minute", "25 minutes"; "1 минута", "22 минуты", "11 минут".
std::string minutes_text(uint32_t minutes, Language language);
// The info line in the interface language: "Ends at 10:25" while running,
// "Paused", or the minutes of the idle timer.
std::string timer_info_text(const FocusTimer& timer, const Clock& clock);

}  // namespace halvane::planner
