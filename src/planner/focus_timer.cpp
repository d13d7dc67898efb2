/*
 * Runs the focus timer as a small state machine. While running it holds a deadline on the caller's
 * monotonic now; while stopped it holds the seconds remaining, which make it idle at the full
 * length and paused below it. action maps page element ids to mode, reset, start/pause and step
 * calls, and tick ends an overdue period and picks the next mode. Calls return TimerEffect flags
 * instead of acting, leaving beeps, page changes and saving to the caller.
 */
#include "planner/focus_timer.h"

#include <algorithm>
#include <cmath>

namespace halvane::planner {

namespace {

// Enum values 0..2 index minutes_ and kTimerLimits.
size_t mode_index(TimerMode mode) { return static_cast<size_t>(mode); }

// Whole seconds, rounded up; negative and NaN give 0, and huge values are
// held to 1e9 so that the conversion stays defined.
int64_t whole_seconds_up(double seconds) {
    // Example: 4.2 gives 5, and 0.0 gives 0.
    if (!(seconds > 0)) return 0;
    return static_cast<int64_t>(std::ceil(std::min(seconds, 1.0e9)));
}

void append_two_digits(std::string& out, int64_t v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}

}  // namespace

FocusTimer::FocusTimer(const TimerMinutes& minutes) {
    for (size_t i = 0; i < minutes_.size(); ++i) {
        minutes_[i] = std::clamp(minutes[i], kTimerLimits[i].min, kTimerLimits[i].max);
    }
    // Starting at the full length makes the new timer idle.
    remaining_ = full();
}

double FocusTimer::full() const { return minutes_[mode_index(mode_)] * 60.0; }

double FocusTimer::left(double now) const {
    // While running, the time left comes from the deadline and stops at 0.
    return running_ ? std::max(deadline_ - now, 0.0) : remaining_;
}

// minutes_ are clamped to at least 1, so full() is never zero here.
double FocusTimer::fraction(double now) const { return std::clamp(left(now) / full(), 0.0, 1.0); }

bool FocusTimer::can_step(int direction) const {
    // Only an idle timer steps; a running or paused one keeps its length.
    if (!idle() || direction == 0) return false;
    const uint32_t m = minutes_[mode_index(mode_)];
    const TimerLimits& limits = kTimerLimits[mode_index(mode_)];
    return direction < 0 ? m > limits.min : m < limits.max;
}

void FocusTimer::choose_mode(TimerMode mode) {
    mode_ = mode;
    reset();
}

void FocusTimer::reset() {
    running_ = false;
    remaining_ = full();
}

void FocusTimer::start_or_pause(double now) {
    if (running_) {
        remaining_ = std::max(deadline_ - now, 0.0);
        running_ = false;
    } else {
        // Example: 1500 seconds left at now 100 sets the deadline to 1600; pausing at 400 stores
        // 1200.
        deadline_ = now + remaining_;
        running_ = true;
    }
}

TimerEffect FocusTimer::step_minutes(int direction, const TimerContext& context) {
    TimerEffect effect;
    if (!can_step(direction)) return effect;
    const TimerLimits& limits = kTimerLimits[mode_index(mode_)];
    uint32_t& m = minutes_[mode_index(mode_)];
    // can_step() keeps m inside the limits with room in this direction.
    m = direction < 0 ? std::max(m - std::min(m, limits.step), limits.min)
                      : std::min(m + limits.step, limits.max);
    remaining_ = full();
    effect.save_settings = !context.smoke_test;
    effect.repaint = true;
    return effect;
}

void FocusTimer::set_minutes(const TimerMinutes& minutes) {
    // Read before the change, since idle() compares against full(), which the new minutes move.
    const bool was_idle = idle();
    for (size_t i = 0; i < minutes_.size(); ++i) {
        minutes_[i] = std::clamp(minutes[i], kTimerLimits[i].min, kTimerLimits[i].max);
    }
    if (running_) return;
    // Example: paused with 1200 seconds left and Focus set to 15 minutes, remaining_ drops to 900.
    remaining_ = was_idle ? full() : std::min(remaining_, full());
}

TimerEffect FocusTimer::action(int id, double now, const TimerContext& context) {
    TimerEffect effect;
    switch (id) {
    case kTimerModeFocusId:
    case kTimerModeFocusId + 1:
    case kTimerModeFocusId + 2:
        // Ids 4000..4002 map to Focus, ShortBreak and LongBreak.
        choose_mode(static_cast<TimerMode>(id - kTimerModeFocusId));
        break;
    case kTimerResetId: reset(); break;
    case kTimerStartId: start_or_pause(now); break;
    case kTimerMinusId: return step_minutes(-1, context);
    case kTimerPlusId: return step_minutes(+1, context);
    // Unknown ids return without a repaint.
    default: return effect;
    }
    effect.repaint = true;
    return effect;
}

TimerEffect FocusTimer::tick(double now, const TimerContext& context) {
    TimerEffect effect;
    if (!running_ || deadline_ - now > 0) return effect;
    if (mode_ == TimerMode::Focus) {
        // sessions_ counts finished focus periods; the 4th, 8th and so on lead to a long break.
        ++sessions_;
        mode_ = sessions_ % 4 == 0 ? TimerMode::LongBreak : TimerMode::ShortBreak;
    } else {
        mode_ = TimerMode::Focus;
    }
    running_ = false;
    // The next period stops at its full length, idle until Start.
    remaining_ = full();
    effect.period_ended = true;
    effect.beep = true;
    effect.show_timer_page = !context.smoke_test && !context.drag_out;
    effect.repaint = true;
    return effect;
}

std::string format_time_left(double seconds) {
    // Example: 245.3 seconds rounds up to 246, giving "4:06"; minutes are not padded.
    const int64_t t = whole_seconds_up(seconds);
    std::string out = std::to_string(t / 60);
    out += ':';
    append_two_digits(out, t % 60);
    return out;
}

std::string ends_at_text(const Clock& clock, double seconds_ahead) {
    const double wall = std::floor(clock.wall_time());
    // The wall time is floored and the span rounded up, matching the rounding of format_time_left.
    const auto at = static_cast<int64_t>(wall) + whole_seconds_up(seconds_ahead);
    const LocalTime local = clock.local_time_at(at);
    std::string out;
    append_two_digits(out, local.hour);
    out += ':';
    append_two_digits(out, local.minute);
    return out;
}

std::string minutes_text(uint32_t minutes, Language language) {
    std::string out = std::to_string(minutes);
    out += ' ';
    if (language == Language::English) {
        out += minutes == 1 ? "minute" : "minutes";
    } else {
        out += plural_form(minutes, "минута", "минуты", "минут");
    }
    return out;
}

std::string timer_info_text(const FocusTimer& timer, const Clock& clock) {
    if (timer.running()) {
        std::string out(translate("Ends at"));
        out += ' ';
        out += ends_at_text(clock, timer.left(clock.now()));
        return out;
    }
    if (timer.paused()) return std::string(translate("Paused"));
    // Idle shows the current mode's length in minutes.
    return minutes_text(timer.minutes()[static_cast<size_t>(timer.mode())], ui_language());
}

}  // namespace halvane::planner
