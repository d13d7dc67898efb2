#include "app/frame_pacer_win.h"

#include <dwmapi.h>

#include "app/messages.h"
#include "base/win_handles.h"

namespace halvane {

namespace {

// Resolved at run time: the program does not need dwmapi.dll to start.
using DwmFlushFn = decltype(DwmFlush);

class Win32PacerPlatform final : public PacerPlatform {
public:
    Win32PacerPlatform(HWND hwnd, Parker& parker, DwmFlushFn* flush)
        : hwnd_(hwnd), parker_(parker), flush_(flush) {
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
    void sleep(double seconds) override { parker_.park_for(seconds); }
    void send_tick() override { SendMessageW(hwnd_, WM_APP_TICK, 0, 0); }

private:
    HWND hwnd_;
    Parker& parker_;
    DwmFlushFn* flush_;
    LARGE_INTEGER freq_{};
};

}  // namespace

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
