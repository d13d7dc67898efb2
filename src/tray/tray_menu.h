#pragma once
// The tray menu as plain data: every item, its command id, check mark and
// (already translated) text. The Win32 side builds the popup menu from it.

#include <string>
#include <vector>

#include <array>
#include <cstdint>
#include <string_view>

#include "base/tabs.h"

namespace halvane::tray {

// Command ids of the menu.
inline constexpr int kCmdExit = 1;
inline constexpr int kCmdSettings = 2;
inline constexpr int kCmdOnlineLyrics = 17;
inline constexpr int kCmdHideFullscreen = 18;
inline constexpr int kCmdScreenshotSettings = 19;
// 30 + tab id: show or hide that tab (30..38).
inline constexpr int kCmdTabFirst = 30;
inline constexpr int kCmdTabLast = kCmdTabFirst + kTabCount - 1;

struct MenuItem {
    enum class Kind { Command, Submenu, Separator };
    Kind kind = Kind::Command;
    int id = 0;  // 0 for the submenu and the separator
    std::string text;
    bool checked = false;
    std::vector<MenuItem> items;  // the submenu's items

    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// What the menu shows: the tab set's order and visible tabs, its two panel
// options, and each tab's English name by tab id.
struct TrayMenuInput {
    TabOrder order = kDefaultTabOrder;
    uint16_t visible = kDefaultVisibleTabs;
    bool online_lyrics = false;
    bool hide_fullscreen = true;
    std::array<std::string_view, kTabCount> tab_names{};
};

// The menu for the current tab set, in the current interface language:
// "Settings…", "Visible tabs" (one item per tab in the user's order), "Online
// lyrics", "Hide in fullscreen apps", "Screenshot settings…", a separator and
// "Exit".
std::vector<MenuItem> build_tray_menu(const TrayMenuInput& tabs);

// The Russian text of the fullscreen item, fixed rather than looked up.
inline constexpr std::string_view kHideFullscreenRussian = "Скрывать в полноэкранных приложениях";

}  // namespace halvane::tray
