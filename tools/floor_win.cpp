// The platform floor the notch is measured against: the least a program can
// do to keep a layered, topmost tool window of 200 x 36 on the screen with a
// second thread that sleeps 100 ms and then delivers a private message with
// SendMessageW, ten times a second, and nothing done on that message but
// counting it (and the one working-set trim after 30 such ticks, as the
// notch does when it is idle).
//
// Built twice:
//   halvane_floor_tick    - the window and the tick thread only; the window
//                           is made visible with SetLayeredWindowAttributes.
//   halvane_floor_surface - the same plus GDI+ started and one 668 x 284
//                           32-bit DIB section in a memory DC, which is
//                           presented once with UpdateLayeredWindow: the
//                           platform's own share of what the notch holds.
//
// No C++ library facilities are used, so the runtime it links is as small as
// the toolchain allows; it is a yardstick, not a part of the program.
#include <windows.h>

#include <cstdint>

namespace {

constexpr UINT kTickMessage = WM_APP + 1;
constexpr int kTrimAfterTicks = 30;

#ifdef HALVANE_FLOOR_SURFACE
constexpr wchar_t kTitle[] = L"Halvane cost floor (surface)";
constexpr int kLeft = 1;  // placed at the right edge of the screen
#else
constexpr wchar_t kTitle[] = L"Halvane cost floor (tick)";
constexpr int kLeft = 0;  // placed at the left edge of the screen
#endif
constexpr wchar_t kClassName[] = L"HalvaneTirrelEdition.CostFloor";
constexpr int kWidth = 200;
constexpr int kHeight = 36;

volatile LONG g_running = 1;
int g_ticks = 0;

DWORD WINAPI tick_thread(void* param) {
    HWND hwnd = static_cast<HWND>(param);
    while (InterlockedCompareExchange(&g_running, 1, 1) != 0) {
        Sleep(100);
        SendMessageW(hwnd, kTickMessage, 0, 0);
    }
    return 0;
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case kTickMessage:
            if (++g_ticks == kTrimAfterTicks) {
                SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1),
                                         static_cast<SIZE_T>(-1));
            }
            return 0;
        case WM_DESTROY:
            InterlockedExchange(&g_running, 0);
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

#ifdef HALVANE_FLOOR_SURFACE
struct StartupInput {
    UINT32 version = 1;
    void* debug_callback = nullptr;
    BOOL suppress_background_thread = FALSE;
    BOOL suppress_external_codecs = FALSE;
};
using GdiplusStartupFn = int(WINAPI*)(ULONG_PTR*, const StartupInput*, void*);
using GdiplusShutdownFn = void(WINAPI*)(ULONG_PTR);

// The frame surface of the notch at 100 %: 668 x 284, top-down, 32 bits.
struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
};

bool make_surface(Surface& s) {
    s.dc = CreateCompatibleDC(nullptr);
    if (s.dc == nullptr) return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 668;
    bi.bmiHeader.biHeight = -284;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    s.bitmap = CreateDIBSection(s.dc, &bi, DIB_RGB_COLORS, &s.bits, nullptr, 0);
    if (s.bitmap == nullptr) return false;
    s.old = SelectObject(s.dc, s.bitmap);
    // One opaque black frame of the window's size.
    auto* px = static_cast<uint32_t*>(s.bits);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) px[y * 668 + x] = 0xFF000000u;
    }
    return true;
}

void release_surface(Surface& s) {
    if (s.old != nullptr) SelectObject(s.dc, s.old);
    if (s.bitmap != nullptr) DeleteObject(s.bitmap);
    if (s.dc != nullptr) DeleteDC(s.dc);
}
#endif

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    SetProcessDPIAware();

#ifdef HALVANE_FLOOR_SURFACE
    HMODULE gdiplus = LoadLibraryW(L"gdiplus.dll");
    if (gdiplus == nullptr) return 1;
    auto startup = reinterpret_cast<GdiplusStartupFn>(
        reinterpret_cast<void*>(GetProcAddress(gdiplus, "GdiplusStartup")));
    auto shutdown = reinterpret_cast<GdiplusShutdownFn>(
        reinterpret_cast<void*>(GetProcAddress(gdiplus, "GdiplusShutdown")));
    if (startup == nullptr || shutdown == nullptr) return 1;
    ULONG_PTR token = 0;
    StartupInput input;
    if (startup(&token, &input, nullptr) != 0) return 1;
    Surface surface;
    if (!make_surface(surface)) return 1;
#endif

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) return 1;
    const int x = kLeft ? GetSystemMetrics(SM_CXSCREEN) - kWidth : 0;
    HWND hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName,
                                kTitle, WS_POPUP, x, 0, kWidth, kHeight, nullptr, nullptr,
                                instance, nullptr);
    if (hwnd == nullptr) return 1;

#ifdef HALVANE_FLOOR_SURFACE
    POINT pos{x, 0};
    SIZE size{kWidth, kHeight};
    POINT src{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(hwnd, nullptr, &pos, &size, surface.dc, &src, 0, &blend, ULW_ALPHA);
#else
    SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
#endif
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);

    HANDLE thread = CreateThread(nullptr, 0, tick_thread, hwnd, 0, nullptr);
    if (thread == nullptr) return 1;

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    CloseHandle(thread);

#ifdef HALVANE_FLOOR_SURFACE
    release_surface(surface);
    shutdown(token);
#endif
    return 0;
}
