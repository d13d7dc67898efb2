/*
 * Picks each frame's pace from what the last tick saw, and runs the pacer thread's loop that
 * sleeps for that pace and then sends one tick. The UI thread and the pacer share PacerShared: the
 * loop rereads `mode` every iteration, wake_for_input switches it to Animating, and clearing
 * `running` ends the loop. Parker keeps a token so an unpark that comes before a sleep is not
 * lost, and its hook lets a platform wait on its own kernel object. Precise waits are switched
 * only on a change and are always off when the loop returns.
 */
#include "app/frame_pacer.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace halvane {

// Check order sets priority: any Animating cause beats Steady, which beats Slow; for example,
// shelf_drag with music playing gives Animating.
PaceMode choose_pace_mode(const PaceInputs& in) {
    if (in.geometry_changed || in.smoke_mode || in.page_transition_moving || in.shelf_drag ||
        in.drag_out) {
        return PaceMode::Animating;
    }
    if (in.animation_changed || (in.now_playing_with_music && !in.reduced_motion)) {
        return PaceMode::Steady;
    }
    if (!in.panel_open && !in.reduced_motion && in.playing && in.collapsed_lyrics_growing) {
        return PaceMode::Slow;
    }
    return PaceMode::Idle;
}

bool IdleTrimCounter::on_tick(PaceMode mode, bool panel_open) {
    if (mode != PaceMode::Idle || panel_open) {
        count_ = 0;
        return false;
    }
    // The count stops at 30, so true comes once per idle stretch: ticks 1 to 29 give false, the
    // 30th gives true, and later ticks give false until a reset.
    if (count_ < 30) ++count_;
    else return false;
    return count_ == 30;
}

bool Parker::park_for(double seconds) {
    std::unique_lock lock(mutex_);
    if (seconds > 0) {
        // The predicate ends the wait at once on a token set earlier; with zero or negative
        // seconds the call only takes a pending token.
        cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return token_; });
    }
    return std::exchange(token_, false);
}

void Parker::unpark() {
    {
        std::lock_guard lock(mutex_);
        token_ = true;
        // The hook runs under the lock, so once set_wake_hook returns an old hook cannot still be
        // running.
        if (hook_ != nullptr) hook_(hook_context_);
    }
    cv_.notify_one();
}

bool Parker::take_token() {
    std::lock_guard lock(mutex_);
    return std::exchange(token_, false);
}

void Parker::set_wake_hook(WakeHook hook, void* context) {
    std::lock_guard lock(mutex_);
    hook_ = hook;
    hook_context_ = context;
}

bool wake_for_input(PacerShared& shared) {
    const auto prev = static_cast<PaceMode>(
        shared.mode.exchange(static_cast<uint8_t>(PaceMode::Animating)));
    // Steady and Animating wait at most one frame interval without watching the mode, so only Idle
    // and Slow need a wake.
    return prev == PaceMode::Idle || prev == PaceMode::Slow;
}

double frame_interval(int refresh_rate) {
    // A reported 0 or 1000 gives 1/60 s; 144 gives about 6.9 ms.
    if (refresh_rate < 24 || refresh_rate > 500) refresh_rate = 60;
    return 1.0 / refresh_rate;
}

namespace {

constexpr double kSlowInterval = 0.033333334;
constexpr double kIdleInterval = 0.1;
constexpr double kRateRecheck = 5.0;
constexpr double kMinFlushGap = 0.004;
constexpr double kSleepStep = 0.1;

PaceMode load_mode(const PacerShared& shared) {
    // The mask keeps the loaded value inside the four enum values.
    return static_cast<PaceMode>(shared.mode.load() & 3);
}

}  // namespace

void run_frame_pacer(PacerPlatform& platform, PacerShared& shared, uint64_t max_ticks) {
    double rate_read_at = platform.now();
    double interval = frame_interval(platform.refresh_rate());
    double previous = platform.now();
    uint64_t ticks = 0;
    bool precise = false;
    auto set_precise = [&](bool on) {
        if (on == precise) return;
        precise = on;
        platform.set_precise_waits(on);
    };

    // Sleeps until `deadline`; with `watch`, stops early when the mode leaves
    // `watched` or the pacer is stopped. Returns false when the mode changed.
    auto sleep_until = [&](double deadline, bool watch, PaceMode watched) {
        while (shared.running.load()) {
            if (watch && load_mode(shared) != watched) return false;
            const double left = deadline - platform.now();
            if (left <= 0) return true;
            // Watched sleeps are cut into 0.1 s steps, so a mode change is seen within one step.
            platform.sleep(watch ? std::min(left, kSleepStep) : left);
        }
        return true;
    };

    while (shared.running.load()) {
        if (platform.now() - rate_read_at > kRateRecheck) {
            interval = frame_interval(platform.refresh_rate());
            rate_read_at = platform.now();
        }
        const PaceMode mode = load_mode(shared);
        set_precise(mode != PaceMode::Idle);
        switch (mode) {
            case PaceMode::Animating: {
                // A flush that returns at once (no compositor wait: always
                // under Wine, and on Windows whenever DWM does not block) must
                // not pace the ticks: only the flush's own duration tells.
                const double flush_start = platform.now();
                const bool ok = platform.dwm_flush();
                // A flush that returns in under 4 ms counts as no flush, and the sleep fills the
                // rest of the interval.
                if (!ok || platform.now() - flush_start < kMinFlushGap) {
                    sleep_until(previous + interval, false, PaceMode::Animating);
                }
                break;
            }
            case PaceMode::Steady:
                sleep_until(previous + interval, false, PaceMode::Steady);
                break;
            case PaceMode::Slow:
                // Slow never ticks faster than about 30 Hz: at 60 Hz, 16.7 ms becomes 33.3 ms.
                sleep_until(previous + std::max(interval, kSlowInterval), true, PaceMode::Slow);
                break;
            case PaceMode::Idle:
                if (!sleep_until(previous + kIdleInterval, true, PaceMode::Idle)) {
                    // Woken by input: finish this frame at the steady pace.
                    set_precise(true);
                    sleep_until(previous + interval, false, PaceMode::Steady);
                }
                break;
        }
        if (!shared.running.load()) break;
        // Each deadline counts from the moment just before the last tick.
        previous = platform.now();
        platform.send_tick();
        if (max_ticks != 0 && ++ticks >= max_ticks) break;
    }
    set_precise(false);
}

}  // namespace halvane
