#include "tray/tray_menu.h"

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

}  // namespace

std::vector<MenuItem> build_tray_menu(const TrayMenuInput& tabs) {
    std::vector<MenuItem> menu;
    menu.push_back(command(kCmdSettings, translate("Settings…")));

    MenuItem visible;
    visible.kind = MenuItem::Kind::Submenu;
    visible.text = std::string(translate("Visible tabs"));
    for (Tab t : tabs.order) {
        if (!is_valid_tab(t)) continue;
        visible.items.push_back(command(kCmdTabFirst + tab_id(t),
                                        translate(tabs.tab_names[tab_id(t)]),
                                        (tabs.visible & tab_bit(t)) != 0));
    }
    menu.push_back(std::move(visible));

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
