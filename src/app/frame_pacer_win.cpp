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

// WaitOnAddress and WakeByAddressAll (Windows 8 and later), looked up once.
using AddressWaitFn = BOOL WINAPI(volatile void*, void*, SIZE_T, DWORD);
using AddressWakeFn = void WINAPI(void*);

HMODULE synch_module() {
    static HMODULE const module = GetModuleHandleW(L"kernelbase.dll");
    return module;
}

AddressWaitFn* address_wait() {
    static AddressWaitFn* const fn = win::system_export<AddressWaitFn>(synch_module(), "WaitOnAddress");
    return fn;
}

AddressWakeFn* address_wake() {
    static AddressWakeFn* const fn =
        win::system_export<AddressWakeFn>(synch_module(), "WakeByAddressAll");
    return fn;
}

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
    parker_.set_wake_hook(&PacerWait::wake, this);
}

PacerWait::~PacerWait() {
    parker_.set_wake_hook(nullptr, nullptr);
    set_precise(false);
}

void PacerWait::wake(void* self) {
    auto* w = static_cast<PacerWait*>(self);
    if (w->event_) SetEvent(w->event_.get());
    w->wakes_.fetch_add(1);
    if (auto* wake_all = address_wake()) wake_all(&w->wakes_);
}

bool PacerWait::wait(double seconds) {
    // The hook runs under the parker's lock, together with the token; so once
    // a token is taken its event is set and can be drained here. A later
    // unpark leaves a new token, which is never lost.
    auto take = [this] {
        if (!parker_.take_token()) return false;
        if (event_) WaitForSingleObject(event_.get(), 0);
        return true;
    };
    // Read before the token: an unpark after this point changes it, and the
    // address wait then returns at once.
    const uint32_t seen = wakes_.load();
    if (take()) return true;
    if (!(seconds > 0)) return false;
    seconds = std::min(seconds, 1e6);
    if (precise_ && event_ && timer_) {
        if (wait_on_timer(seconds)) return take();
    } else if (address_wait() != nullptr && address_wake() != nullptr) {
        wait_on_address(seen, seconds);
        return take();
    } else if (event_) {
        const DWORD ms = static_cast<DWORD>(std::ceil(seconds * 1000.0));
        if (WaitForSingleObject(event_.get(), ms) != WAIT_FAILED) return take();
    }
    return parker_.park_for(seconds);
}

bool PacerWait::wait_on_timer(double seconds) {
    LARGE_INTEGER due{};
    // Relative due time, in 100 ns units, as a negative number.
    due.QuadPart = -static_cast<LONGLONG>(std::max(1.0, std::ceil(seconds * 1e7)));
    if (!SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, FALSE)) return false;
    const HANDLE handles[2] = {event_.get(), timer_.get()};
    const DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (result != WAIT_OBJECT_0 + 1) CancelWaitableTimer(timer_.get());
    return result != WAIT_FAILED;
}

void PacerWait::wait_on_address(uint32_t seen, double seconds) {
    // Idle waits need no precision. WaitOnAddress may return early without a
    // wake, so it is repeated until the time is up or the count has moved.
    auto* const wait_for = address_wait();
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(std::ceil(seconds * 1000.0));
    while (wakes_.load() == seen) {
        const ULONGLONG now = GetTickCount64();
        if (now >= until) return;
        wait_for(&wakes_, &seen, sizeof seen, static_cast<DWORD>(until - now));
    }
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

void pacer_main(const PacerStart& start) {
    const win::UniqueModule dwm(win::load_system_library(L"dwmapi.dll"));
    DwmFlushFn* flush = win::system_export<DwmFlushFn>(dwm.get(), "DwmFlush");
    if (flush == nullptr) return;  // no compositor pacing: no ticks
    Win32PacerPlatform platform(start.hwnd, start.shared->parker, flush);
    run_frame_pacer(platform, *start.shared);
}

}  // namespace halvane
