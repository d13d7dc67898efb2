// The displays as the system lists them, under Wine: every monitor once, by
// its device name, with a name to show, and the tray's "Display" submenu
// built from them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "app/displays_win.h"
#include "app/notch_app.h"
#include "app/window_win.h"
#include "base/clock.h"
#include "base/wide_win.h"
#include "text/translate.h"
#include "tray/tray_menu.h"
#include "tray/tray_win.h"

namespace halvane {
namespace {

TEST(DisplaysWin, ListsEveryMonitorOnceWithItsDeviceAndAName) {
    const std::vector<notch::Display> list = list_displays();
    ASSERT_EQ(int(list.size()), GetSystemMetrics(SM_CMONITORS));
    std::set<std::string> devices;
    int primaries = 0;
    for (const notch::Display& d : list) {
        SCOPED_TRACE(d.device);
        EXPECT_EQ(d.device.rfind("\\\\.\\", 0), 0u);
        EXPECT_TRUE(devices.insert(d.device).second);
        EXPECT_FALSE(d.name.empty());
        EXPECT_FALSE(d.bounds.empty());
        if (d.primary) {
            ++primaries;
            EXPECT_EQ(d.bounds, (RectI{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
        }
        // Each monitor is found under its own rectangle.
        const POINT centre{(d.bounds.left + d.bounds.right) / 2, (d.bounds.top + d.bounds.bottom) / 2};
        MONITORINFOEXW mi{};
        mi.cbSize = sizeof mi;
        ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(centre, MONITOR_DEFAULTTONULL), &mi));
        EXPECT_EQ(narrow(mi.szDevice), d.device);
    }
    EXPECT_EQ(primaries, 1);
    // What the system calls primary, the choice's resolution does too.
    const notch::Display* p = notch::primary_display(list);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->primary);
}

TEST(DisplaysWin, TheDisplaySubmenuListsThem) {
    const bool was = ui_is_english();
    set_ui_english(true);
    tray::TrayMenuInput in;
    in.displays = list_displays();
    in.display = notch::DisplayChoice{notch::DisplayChoice::Kind::Named, in.displays.back().device};
    const std::vector<tray::MenuItem> model = tray::build_tray_menu(in);
    tray::UniqueMenu menu = tray::build_menu(model);
    ASSERT_TRUE(menu);
    HMENU sub = GetSubMenu(menu.get(), 2);
    ASSERT_NE(sub, nullptr);
    wchar_t text[128] = {};
    GetMenuStringW(menu.get(), 2, text, 128, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), L"Display");
    ASSERT_EQ(GetMenuItemCount(sub), int(3 + in.displays.size()));
    for (size_t i = 0; i < in.displays.size(); ++i) {
        const UINT pos = UINT(3 + i);
        GetMenuStringW(sub, pos, text, 128, MF_BYPOSITION);
        EXPECT_EQ(narrow(text), tray::display_label(in.displays, i));
        EXPECT_EQ(int(GetMenuItemID(sub, int(pos))), tray::kCmdDisplayFirst + int(i));
        EXPECT_EQ((GetMenuState(sub, pos, MF_BYPOSITION) & MF_CHECKED) != 0, i + 1 == in.displays.size());
        std::printf("display %zu: %s \"%s\" %d,%d %dx%d %u dpi%s\n", i, in.displays[i].device.c_str(),
                    in.displays[i].name.c_str(), in.displays[i].bounds.left, in.displays[i].bounds.top,
                    in.displays[i].bounds.width(), in.displays[i].bounds.height(), in.displays[i].dpi,
                    in.displays[i].primary ? " primary" : "");
    }
    set_ui_english(was);
}

// WM_DPICHANGED through the window procedure: the notch is placed again at
// the new scale at once, and the next frame is drawn by a renderer made at
// that scale; back at 96 DPI, the same again.
TEST(DisplaysWin, DpiChangedPlacesAtTheNewScaleAndRebuildsTheRenderer) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    register_notch_class(instance);
    HWND hwnd = create_notch_window(instance);
    ASSERT_NE(hwnd, nullptr);
    auto window = std::make_unique<NotchWindow>();
    window->hwnd = hwnd;
    window->host = std::make_unique<Win32Host>(hwnd);
    window->renderer = render::Renderer::create(1.0f);
    AppConfig config;
    config.smoke_mode = true;  // no data folder, no workers
    window->app = std::make_unique<NotchApp>(*window->host, system_clock(), config);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
    window->app->request_placement();

    const int screen = GetSystemMetrics(SM_CXSCREEN);
    struct Step {
        UINT dpi;
        float scale;
        int width, height;
    };
    for (const Step& step : {Step{144, 1.5f, 300, 54}, Step{96, 1.0f, 200, 36}}) {
        SCOPED_TRACE(step.dpi);
        RECT suggested{0, 0, 10, 10};  // not used: the notch places itself
        SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(step.dpi, step.dpi), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(window->app->state().dpi_scale, double(step.scale));
        RECT r{};
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(r.right - r.left, step.width);
        EXPECT_EQ(r.bottom - r.top, step.height);
        EXPECT_EQ(r.left, (screen - step.width) / 2);
        window->host->invalidate();
        window->host->update_window();
        ASSERT_TRUE(window->renderer);
        EXPECT_EQ(window->renderer->scale(), step.scale);
        EXPECT_GE(window->renderer->frame().width, int(std::ceil(668 * step.scale)));
    }
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace halvane
