/*
 * Drives the notch's fullscreen and covering checks against the real Win32 desktop. Test windows
 * of one registered class paint themselves white, with rows of black text when g_text is set, so
 * g_text must be set before a window paints. The Notch harness builds the real notch window, host
 * and app in this process and advances them by sending WM_APP_TICK while pumping the queue. The
 * first test brings foreground windows of several shapes forward and expects the notch hidden only
 * for a borderless one filling the screen. The second finds the first window under the notch's
 * span, captures each sample area and expects content only when text is drawn.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "app/messages.h"
#include "app/notch_app.h"
#include "app/window_win.h"
#include "base/clock.h"
#include "fullscreen/desktop_win.h"
#include "fullscreen/fullscreen.h"

namespace halvane {
namespace {

using fullscreen::ScreenHost;

// A test window that paints itself white, with lines of text when asked.
bool g_text = false;

// The background is transparent, so white stays between glyphs; text rows sit every 12 px over the
// top 60 px and repeat every 40 px across, which puts text beside the notch as well as under it.
LRESULT CALLBACK paint_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (g_text) {
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            for (int y = 0; y < 60; y += 12) {
                for (int x = 0; x < rc.right; x += 40) TextOutW(dc, x, y, L"Wiki|", 5);
            }
        }
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

// The class is registered on the first call only; the size comes from the rectangle, e.g. {3, 3,
// 1917, 1077} on a 1920×1080 screen gives a 1914×1074 window.
HWND make_window(DWORD style, RECT r, DWORD ex = 0) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = paint_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HalvaneFullscreenTest";
        RegisterClassW(&wc);
        registered = true;
    }
    return CreateWindowExW(ex, L"HalvaneFullscreenTest", L"test", style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// All queued messages are dispatched about every 10 ms until the time runs out, so painting,
// activation and destruction get handled between steps.
void pump(int ms) {
    const DWORD end = GetTickCount() + DWORD(ms);
    while (GetTickCount() < end) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        Sleep(10);
    }
}

// The primary screen's size in pixels, used as the rectangle a borderless window must fill.
RECT screen_rect() {
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The notch in this process with the real window and desktop; the tests send
// the ticks.
struct Notch {
    HWND hwnd = nullptr;
    std::unique_ptr<NotchWindow> window;
    // The NotchWindow pointer is stored in the window's user data only after the host and app
    // exist.
    Notch() {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        register_notch_class(instance);
        hwnd = create_notch_window(instance);
        window = std::make_unique<NotchWindow>();
        window->hwnd = hwnd;
        window->host = std::make_unique<Win32Host>(hwnd);
        AppConfig config;
        config.settings.notifications = false;
        window->app = std::make_unique<NotchApp>(*window->host, system_clock(), config);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
        // Placement is requested before the window is shown; SW_SHOWNOACTIVATE leaves the
        // foreground to the test windows.
        window->app->request_placement();
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    }
    // The destructor body runs before the members are destroyed, so the pointer is cleared and the
    // window destroyed while the NotchWindow still exists.
    ~Notch() {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    // Each tick is sent synchronously, so it has run before the 15 ms pump; a tick therefore comes
    // at most every 15 ms or so.
    void ticks(int ms) {
        const DWORD end = GetTickCount() + DWORD(ms);
        while (GetTickCount() < end) {
            SendMessageW(hwnd, WM_APP_TICK, 0, 0);
            pump(15);
        }
    }
    AppState& s() { return window->app->state(); }
};

TEST(FullscreenWin, ACoveringBorderlessForegroundWindowHidesTheNotch) {
    Notch notch;
    const RECT full = screen_rect();
    struct Case {
        const char* name;
        DWORD style;
        RECT r;
        bool maximise;
        bool hides;
    } cases[] = {
        {"borderless, whole screen", WS_POPUP, full, false, true},
        {"3 px short", WS_POPUP, RECT{3, 3, full.right - 3, full.bottom - 3}, false, false},
        {"maximised with a caption", WS_OVERLAPPEDWINDOW, RECT{100, 100, 600, 400}, true, false},
    };
    // Each case builds its window and, before ticking, checks that the desktop reports it as the
    // foreground, so the outcome belongs to that window; 600 ms of ticks spans several checks at
    // four a second.
    for (const Case& c : cases) {
        HWND w = make_window(c.style, c.r);
        ASSERT_NE(w, nullptr);
        ShowWindow(w, c.maximise ? SW_MAXIMIZE : SW_SHOW);
        SetForegroundWindow(w);
        pump(200);
        ScreenHost* desktop = notch.window->host->desktop();
        const auto fg = desktop->foreground();
        ASSERT_TRUE(fg) << c.name;
        EXPECT_EQ(fg->handle, reinterpret_cast<uintptr_t>(w)) << c.name;
        notch.ticks(600);
        EXPECT_EQ(notch.s().hidden_by_fullscreen, c.hides) << c.name;
        // The real window's visibility is checked as well as the app's state.
        EXPECT_EQ(IsWindowVisible(notch.hwnd) == FALSE, c.hides) << c.name;
        DestroyWindow(w);
        pump(100);
        // After the window is gone, further ticks must bring the notch back, state and window
        // alike.
        notch.ticks(600);
        EXPECT_FALSE(notch.s().hidden_by_fullscreen) << c.name << ": shown again";
        EXPECT_TRUE(IsWindowVisible(notch.hwnd)) << c.name;
    }
}

TEST(FullscreenWin, TextBesideTheNotchIsCoveringPlainWhiteIsNot) {
    auto desktop = fullscreen::make_win32_desktop(nullptr);
    const int s = GetSystemMetrics(SM_CXSCREEN);
    // At scale 1 on a 1920 px screen this gives the span 860 to 1060 with height 36.
    const fullscreen::CoverArea area = fullscreen::cover_area(200, 1.0, s, false);
    for (const bool text : {false, true}) {
        g_text = text;
        // The window is topmost, spans the screen's width and is 200 px tall, reaching below the
        // notch, so it comes first in the walk.
        HWND w = make_window(WS_POPUP, RECT{0, 0, s, 200}, WS_EX_TOPMOST);
        ShowWindow(w, SW_SHOWNOACTIVATE);
        UpdateWindow(w);
        pump(300);
        // The window is the first under the notch's span.
        std::optional<fullscreen::WindowInfo> under;
        // Returning true moves the walk on and false ends it: windows outside the span, invisible
        // or minimised are passed over, and the first one left is kept.
        desktop->walk_windows([&](const fullscreen::WindowBrief& b) {
            if (!fullscreen::under_notch(b.window_rect, area)) return true;
            const fullscreen::WindowInfo i = desktop->window_info(b.handle);
            if (!i.visible || i.minimised) return true;
            under = i;
            return false;
        });
        ASSERT_TRUE(under);
        EXPECT_EQ(under->handle, reinterpret_cast<uintptr_t>(w));
        bool covering = false;
        // Any sample area that shows content makes the window covering; plain white stays near one
        // colour in every area.
        for (const RectI& r : area.samples) {
            const auto px = desktop->capture(r);
            ASSERT_TRUE(px);
            covering |= fullscreen::shows_content(*px);
        }
        EXPECT_EQ(covering, text) << (text ? "text" : "white");
        DestroyWindow(w);
        pump(100);
    }
    // Reset so later windows of this class paint plain white.
    g_text = false;
}

}  // namespace
}  // namespace halvane
