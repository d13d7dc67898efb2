/*
 * Builds the tray menu as a tree of MenuItem values. Each command carries an id offset from a kCmd
 * constant and a checked state taken from TrayMenuInput, and each submenu holds its own items.
 * Texts come from translate() or from fixed English/Russian pairs chosen by the language flag. The
 * display submenu appears only when displays are listed, and display_label keeps displays with
 * identical names apart.
 */
#include "tray/tray_menu.h"

#include <algorithm>

#include "text/translate.h"

namespace halvane::tray {

namespace {

MenuItem command(int id, std::string_view text, bool checked = false) {
    MenuItem m;
    m.kind = MenuItem::Kind::Command;
    m.id = id;
    m.text = std::string(text);
    m.checked = checked;
    return m;
}

std::string_view by_language(std::string_view english, std::string_view russian) {
    return ui_is_english() ? english : russian;
}

MenuItem display_menu(const TrayMenuInput& in) {
    using Kind = notch::DisplayChoice::Kind;
    MenuItem sub;
    sub.kind = MenuItem::Kind::Submenu;
    sub.text = std::string(by_language(kDisplayEnglish, kDisplayRussian));
    sub.items.push_back(command(kCmdDisplayPrimary,
                                by_language(kPrimaryDisplayEnglish, kPrimaryDisplayRussian),
                                in.display.kind == Kind::Primary));
    sub.items.push_back(command(kCmdDisplayPointer,
                                by_language(kPointerDisplayEnglish, kPointerDisplayRussian),
                                in.display.kind == Kind::Pointer));
    MenuItem separator;
    separator.kind = MenuItem::Kind::Separator;
    sub.items.push_back(std::move(separator));
    // Only the first kMaxMenuDisplays displays get entries, and any later ones are left out of the
    // menu.
    const size_t n = std::min<size_t>(in.displays.size(), kMaxMenuDisplays);
    for (size_t i = 0; i < n; ++i) {
        // A listed display is checked only when the stored choice is Named and its device matches.
        // Primary and Pointer choices check the fixed entries above instead.
        const bool chosen = in.display.kind == Kind::Named && in.display.device == in.displays[i].device;
        sub.items.push_back(command(kCmdDisplayFirst + int(i), display_label(in.displays, i), chosen));
    }
    return sub;
}

}  // namespace

std::string display_label(std::span<const notch::Display> displays, size_t index) {
    if (index >= displays.size()) return {};
    const notch::Display& d = displays[index];
    // A blank name, or one identical to the device, falls back to the device string.
    if (d.name.empty() || d.name == d.device) return d.device;
    size_t same = 0;
    // The count includes d itself, so a unique name gives 1. Example: two displays named "Monitor"
    // on "\\.\DISPLAY1" and "\\.\DISPLAY2" become "Monitor (DISPLAY1)" and "Monitor (DISPLAY2)".
    for (const notch::Display& o : displays) same += o.name == d.name ? 1 : 0;
    if (same < 2) return d.name;
    // "\\.\DISPLAY2" reads as "DISPLAY2".
    std::string_view device = d.device;
    if (const size_t slash = device.rfind('\\'); slash != std::string_view::npos) {
        device.remove_prefix(slash + 1);
    }
    return d.name + " (" + std::string(device) + ")";
}

std::vector<MenuItem> build_tray_menu(const TrayMenuInput& tabs) {
    std::vector<MenuItem> menu;
    menu.push_back(command(kCmdSettings, translate("Settings…")));

    MenuItem visible;
    visible.kind = MenuItem::Kind::Submenu;
    visible.text = std::string(translate("Visible tabs"));
    for (Tab t : tabs.order) {
        // Entries rejected by is_valid_tab are skipped, so the submenu lists only valid tabs, in
        // the order given by tabs.order.
        if (!is_valid_tab(t)) continue;
        visible.items.push_back(command(kCmdTabFirst + tab_id(t),
                                        translate(tabs.tab_names[tab_id(t)]),
                                        (tabs.visible & tab_bit(t)) != 0));
    }
    menu.push_back(std::move(visible));
    if (!tabs.displays.empty()) menu.push_back(display_menu(tabs));

    menu.push_back(command(kCmdOnlineLyrics, translate("Online lyrics"), tabs.online_lyrics));
    menu.push_back(command(kCmdHideFullscreen,
                           ui_is_english() ? std::string_view("Hide in fullscreen apps")
                                           : kHideFullscreenRussian,
                           tabs.hide_fullscreen));
    menu.push_back(command(kCmdScreenshotSettings, translate("Screenshot settings…")));
    MenuItem separator;
    separator.kind = MenuItem::Kind::Separator;
    menu.push_back(std::move(separator));
    menu.push_back(command(kCmdExit, translate("Exit")));
    return menu;
}

}  // namespace halvane::tray
