#pragma once
// The tray menu as plain data: every item, its command id, check mark and
// (already translated) text. The Win32 side builds the popup menu from it.

#include <string>
#include <vector>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/tabs.h"
#include "notch/displays.h"

namespace halvane::tray {

// Command ids of the menu.
inline constexpr int kCmdExit = 1;
inline constexpr int kCmdSettings = 2;
inline constexpr int kCmdOnlineLyrics = 17;
inline constexpr int kCmdHideFullscreen = 18;
inline constexpr int kCmdScreenshotSettings = 19;
inline constexpr int kCmdDisplayPrimary = 20;
inline constexpr int kCmdDisplayPointer = 21;
// 50 + index: the connected display at that index of the menu's list.
inline constexpr int kCmdDisplayFirst = 50;
inline constexpr int kMaxMenuDisplays = 16;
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
    // The connected displays (the first kMaxMenuDisplays) and the `display`
    // setting. Without any, the menu has no "Display" submenu.
    std::vector<notch::Display> displays;
    notch::DisplayChoice display;
};

// The menu for the current tab set, in the current interface language:
// "Settings…", "Visible tabs" (one item per tab in the user's order),
// "Display" (when displays are known: "Primary display", "Display with the
// pointer", a separator and each display by its friendly name, the setting
// checked), "Online lyrics", "Hide in fullscreen apps", "Screenshot
// settings…", a separator and "Exit".
std::vector<MenuItem> build_tray_menu(const TrayMenuInput& tabs);

// The Russian text of the fullscreen item, fixed rather than looked up.
inline constexpr std::string_view kHideFullscreenRussian = "Скрывать в полноэкранных приложениях";

// The "Display" submenu's own texts, picked by language like the one above.
inline constexpr std::string_view kDisplayEnglish = "Display";
inline constexpr std::string_view kDisplayRussian = "Дисплей";
inline constexpr std::string_view kPrimaryDisplayEnglish = "Primary display";
inline constexpr std::string_view kPrimaryDisplayRussian = "Основной дисплей";
inline constexpr std::string_view kPointerDisplayEnglish = "Display with the pointer";
inline constexpr std::string_view kPointerDisplayRussian = "Дисплей с указателем";

// A display's entry: its friendly name, with the device name after it when
// another display of the list has the same friendly name; the device name
// alone when it has none.
std::string display_label(std::span<const notch::Display> displays, size_t index);

}  // namespace halvane::tray
