// The displays as the system lists them, under Wine: every monitor once, by
// its device name, with a name to show, and the tray's "Display" submenu
// built from them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "app/displays_win.h"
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

}  // namespace
}  // namespace halvane
