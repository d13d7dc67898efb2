#pragma once
// The Windows side of the frame pacer: the thread that produces WM_APP_TICK
// for the notch window, and the wait it paces with.

#include <windows.h>

#include <atomic>
#include <cstdint>

#include <memory>

#include "app/frame_pacer.h"
#include "base/handles_win.h"

namespace halvane {

// Handed to the pacer thread, which keeps it for its life.
struct PacerStart {
    HWND hwnd = nullptr;
    std::shared_ptr<PacerShared> shared;
};

// The pacer thread's body. Returns when the shared running flag is cleared,
// or at once when dwmapi.dll has no DwmFlush.
void pacer_main(const PacerStart& start);

// The pacer's sleep. A condition variable's timed wait becomes a millisecond
// wait on the system timer, which ticks every 15.6 ms by default: a 16.7 ms
// frame would take two or three ticks. This waits on a waitable timer instead,
// together with an event that Parker::unpark sets, so input still ends a wait
// at once.
//
// The timer is a high-resolution one where the system has them (Windows 10
// 1803 and later). Elsewhere it is an ordinary waitable timer, and precise
// waits hold the 1 ms system timer period (timeBeginPeriod) for as long as
// they are asked for: never while Idle.
class PacerWait {
public:
    // allow_high_resolution = false picks the ordinary timer (for tests).
    explicit PacerWait(Parker& parker, bool allow_high_resolution = true);
    ~PacerWait();
    PacerWait(const PacerWait&) = delete;
    PacerWait& operator=(const PacerWait&) = delete;

    // Waits up to `seconds`; true when an unpark (now or one not yet taken)
    // ended it, false when the time ran out.
    bool wait(double seconds);
    void set_precise(bool on);

    bool high_resolution() const { return high_resolution_; }
    // The 1 ms system timer period is held now.
    bool holds_timer_period() const { return period_held_; }

private:
    static void wake(void* self);
    bool wait_on_timer(double seconds);
    void wait_on_address(uint32_t seen, double seconds);

    Parker& parker_;
    win::UniqueHandle event_;  // auto-reset, set by unpark
    // Bumped by every unpark, for idle waits on its address (WaitOnAddress,
    // which needs no kernel object and, under Wine, no server round trip).
    std::atomic<uint32_t> wakes_{0};
    win::UniqueHandle timer_;
    bool high_resolution_ = false;
    bool period_held_ = false;
    bool precise_ = false;  // while not idle: waits on the timer
};

}  // namespace halvane
