#include "app/frame_pacer_win.h"

#include <dwmapi.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>

#include "app/messages.h"

namespace halvane {

namespace {

// Resolved at run time: the program does not need dwmapi.dll to start.
using DwmFlushFn = decltype(DwmFlush);

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803); older systems refuse
// the flag and the ordinary timer is used.
constexpr DWORD kHighResolutionTimer = 0x00000002;
constexpr DWORD kTimerAccess = TIMER_MODIFY_STATE | SYNCHRONIZE;

class Win32PacerPlatform final : public PacerPlatform {
public:
    Win32PacerPlatform(HWND hwnd, Parker& parker, DwmFlushFn* flush)
        : hwnd_(hwnd), wait_(parker), flush_(flush) {
        QueryPerformanceFrequency(&freq_);
    }
    double now() override {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        return double(t.QuadPart) / double(freq_.QuadPart);
    }
    bool dwm_flush() override { return SUCCEEDED(flush_()); }
    int refresh_rate() override {
        HDC dc = GetDC(nullptr);
        const int rate = dc ? GetDeviceCaps(dc, VREFRESH) : 0;
        if (dc) ReleaseDC(nullptr, dc);
        return rate;
    }
    void sleep(double seconds) override { wait_.wait(seconds); }
    void set_precise_waits(bool on) override { wait_.set_precise(on); }
    void send_tick() override { SendMessageW(hwnd_, WM_APP_TICK, 0, 0); }

private:
    HWND hwnd_;
    PacerWait wait_;
    DwmFlushFn* flush_;
    LARGE_INTEGER freq_{};
};

}  // namespace

PacerWait::PacerWait(Parker& parker, bool allow_high_resolution) : parker_(parker) {
    event_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (allow_high_resolution) {
        timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, kTimerAccess));
        high_resolution_ = static_cast<bool>(timer_);
    }
    if (!timer_) timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, kTimerAccess));
    if (event_) parker_.set_wake_hook(&PacerWait::wake, event_.get());
}

PacerWait::~PacerWait() {
    parker_.set_wake_hook(nullptr, nullptr);
    set_precise(false);
}

void PacerWait::wake(void* event) { SetEvent(static_cast<HANDLE>(event)); }

bool PacerWait::wait(double seconds) {
    // Without the event the parker's own wait is the only one that can be
    // woken.
    if (!event_) return parker_.park_for(seconds);

    // The hook sets the event under the parker's lock, together with the
    // token; so once a token is taken its event is set and can be drained
    // here. A later unpark leaves a new token, which is never lost.
    auto take = [this] {
        if (!parker_.take_token()) return false;
        WaitForSingleObject(event_.get(), 0);
        return true;
    };
    if (take()) return true;
    if (!(seconds > 0)) return false;

    DWORD result = WAIT_FAILED;
    LARGE_INTEGER due{};
    // Relative due time, in 100 ns units, as a negative number.
    due.QuadPart = -static_cast<LONGLONG>(std::max(1.0, std::ceil(std::min(seconds, 1e6) * 1e7)));
    // Idle waits need no precision: the event's own millisecond timeout costs
    // one system call where arming the timer costs two.
    if (precise_ && timer_ && SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, FALSE)) {
        const HANDLE handles[2] = {event_.get(), timer_.get()};
        result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (result != WAIT_OBJECT_0 + 1) CancelWaitableTimer(timer_.get());
    } else {
        const double ms = std::ceil(std::min(seconds, 1e6) * 1000.0);
        result = WaitForSingleObject(event_.get(), static_cast<DWORD>(ms));
    }
    if (result == WAIT_FAILED) return parker_.park_for(seconds);
    return take();
}

void PacerWait::set_precise(bool on) {
    precise_ = on;
    if (high_resolution_ || on == period_held_) return;
    // winmm.dll is needed only where the high-resolution timer is not, so it
    // is loaded then, not at start.
    using PeriodFn = MMRESULT WINAPI(UINT);
    static HMODULE const winmm = win::load_system_library(L"winmm.dll");
    static PeriodFn* const begin_period = win::system_export<PeriodFn>(winmm, "timeBeginPeriod");
    static PeriodFn* const end_period = win::system_export<PeriodFn>(winmm, "timeEndPeriod");
    if (begin_period == nullptr || end_period == nullptr) return;
    if (on) {
        period_held_ = begin_period(1) == TIMERR_NOERROR;
    } else {
        end_period(1);
        period_held_ = false;
    }
}

DWORD WINAPI pacer_main(void* param) {
    std::unique_ptr<PacerStart> start(static_cast<PacerStart*>(param));
    const win::UniqueModule dwm(win::load_system_library(L"dwmapi.dll"));
    DwmFlushFn* flush = win::system_export<DwmFlushFn>(dwm.get(), "DwmFlush");
    if (flush == nullptr) return 0;  // no compositor pacing: no ticks
    Win32PacerPlatform platform(start->hwnd, start->shared->parker, flush);
    run_frame_pacer(platform, *start->shared);
    return 0;
}

}  // namespace halvane
