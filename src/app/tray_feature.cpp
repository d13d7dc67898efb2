/*
 * Connects the tray icon, its menu and the area-screenshot hotkey to NotchApp's shared AppState.
 * start() adds the icon and records the taskbar-restart message, the autostart flag and the
 * hotkey; on_destroy() releases the hotkey and removes the icon. A tray click builds the menu from
 * the current tabs and displays, stores the listed display devices in menu_displays_ and blocks in
 * show_menu; a chosen id goes to run_command(), which changes state, saves the edition through
 * NotchApp and redraws. A null system_ skips every platform call, and an empty hook reduces a
 * command to its local part.
 */
#include "app/tray_feature.h"

#include "app/edition.h"
#include "app/host.h"
#include "app/notch_app.h"

namespace halvane {

namespace {

// Only these three mouse messages from the icon open the menu; moves and other clicks are dropped.
constexpr uint32_t kWmContextMenu = 0x7B;
constexpr uint32_t kWmLButtonUp = 0x202;
constexpr uint32_t kWmRButtonUp = 0x205;
// After "Settings…" the panel closes by itself this long afterwards when the
// pointer is not over it.
constexpr double kSettingsAutoClose = 8.0;

}  // namespace

// Copies the tab order and flags and looks up one label for each of the kTabCount tabs; the caller
// fills in the displays.
tray::TrayMenuInput tray_menu_input(const TabSet& tabs) {
    tray::TrayMenuInput in;
    in.order = tabs.order;
    in.visible = tabs.visible;
    in.online_lyrics = tabs.online_lyrics;
    in.hide_fullscreen = tabs.hide_fullscreen;
    for (int i = 0; i < kTabCount; ++i) in.tab_names[size_t(i)] = tab_label(Tab(i));
    return in;
}

TrayFeature::TrayFeature(NotchApp& app, Host& host, tray::TraySystem* system)
    : app_(app), window_(host), system_(system) {}

void TrayFeature::start() {
    AppState& s = app_.state();
    // In smoke mode or without a tray system, no icon is added and no hotkey is applied.
    if (s.smoke_mode || system_ == nullptr) return;
    s.tray_icon_present = system_->add_icon();
    s.taskbar_created_message = system_->taskbar_created_message();
    s.autostart_enabled = tray::read_autostart(*system_);
    const Settings& st = s.settings;
    tray::apply_hotkey(s.hotkey, *system_, st.snip_hotkey_enabled, st.snip_hotkey_modifiers,
                       st.snip_hotkey_key);
}

void TrayFeature::on_destroy() {
    AppState& s = app_.state();
    if (system_ == nullptr) return;
    // Disabled with zero modifiers and key releases any registered shortcut before the icon goes.
    tray::apply_hotkey(s.hotkey, *system_, false, 0, 0);
    if (s.tray_icon_present) {
        system_->remove_icon();
        s.tray_icon_present = false;
    }
}

void TrayFeature::on_tray_message(uint32_t mouse_message) {
    AppState& s = app_.state();
    // A tray message that arrives after on_destroy removed the icon finds tray_icon_present false
    // and is ignored.
    if (system_ == nullptr || !s.tray_icon_present) return;
    if (mouse_message != kWmContextMenu && mouse_message != kWmLButtonUp &&
        mouse_message != kWmRButtonUp) {
        return;
    }
    tray::TrayMenuInput in = tray_menu_input(s.tabs);
    in.displays = s.displays;
    // The display commands occupy only kMaxMenuDisplays ids after kCmdDisplayFirst, so extra
    // displays are cut from the menu.
    if (in.displays.size() > size_t(tray::kMaxMenuDisplays)) in.displays.resize(tray::kMaxMenuDisplays);
    in.display = s.settings.display;
    // Rebuilt for every menu, so a display command maps to the device shown in this menu even if
    // s.displays changed while it was open.
    menu_displays_.clear();
    for (const notch::Display& d : in.displays) menu_displays_.push_back(d.device);
    // tray_menu_open brackets the blocking show_menu call; a result of zero or less means no item
    // was chosen.
    s.tray_menu_open = true;
    const int command = system_->show_menu(tray::build_tray_menu(in));
    s.tray_menu_open = false;
    if (command > 0) run_command(command);
}

// Every branch except a stale display index and a refused tab toggle ends by invalidating the
// window.
void TrayFeature::run_command(int id) {
    AppState& s = app_.state();
    if (id == tray::kCmdExit) {
        window_.destroy_window();
    } else if (id == tray::kCmdSettings) {
        open_settings();
    } else if (id == tray::kCmdOnlineLyrics) {
        const bool on = !s.tabs.online_lyrics;
        if (hooks.set_online_lyrics) {
            hooks.set_online_lyrics(on);
        } else {
            s.tabs.online_lyrics = on;
            app_.store_edition();
        }
    } else if (id == tray::kCmdHideFullscreen) {
        s.tabs.hide_fullscreen = !s.tabs.hide_fullscreen;
        app_.store_edition();
        if (hooks.check_fullscreen) hooks.check_fullscreen();
    } else if (id == tray::kCmdDisplayPrimary) {
        app_.set_display_choice(notch::DisplayChoice{});
    } else if (id == tray::kCmdDisplayPointer) {
        app_.set_display_choice(notch::DisplayChoice{notch::DisplayChoice::Kind::Pointer, {}});
    } else if (id >= tray::kCmdDisplayFirst && id < tray::kCmdDisplayFirst + tray::kMaxMenuDisplays) {
        // Example: id kCmdDisplayFirst + 2 picks menu_displays_[2]; if the last menu listed only
        // two displays, it returns with no change and no redraw.
        const size_t i = size_t(id - tray::kCmdDisplayFirst);
        if (i >= menu_displays_.size()) return;
        app_.set_display_choice(notch::DisplayChoice{notch::DisplayChoice::Kind::Named, menu_displays_[i]});
    } else if (id == tray::kCmdScreenshotSettings) {
        if (hooks.show_screenshot_options) hooks.show_screenshot_options();
    } else if (id >= tray::kCmdTabFirst && id <= tray::kCmdTabLast) {
        const Tab tab = Tab(id - tray::kCmdTabFirst);
        // An empty result means the toggle was refused; then nothing changes and no redraw
        // happens.
        const std::optional<TabSet> changed = toggle_tab(s.tabs, tab);
        if (!changed) return;
        s.tabs = *changed;
        // A page that was just hidden gives way to a visible one.
        if (s.current_tab == tab && !s.tabs.is_visible(tab)) {
            app_.select_tab(first_visible(s.tabs, s.tabs.selected));
        }
        app_.store_edition();
    }
    window_.invalidate();
}

void TrayFeature::open_settings() {
    AppState& s = app_.state();
    // Ignored while the fullscreen hook reports the notch hidden; an empty hook never blocks.
    if (hooks.fullscreen_hidden && hooks.fullscreen_hidden()) return;
    // The autostart flag is read again, so the settings page shows the Run value as it is now
    // rather than as it was at start-up.
    if (system_ != nullptr) s.autostart_enabled = tray::read_autostart(*system_);
    s.shelf.close_folder();
    app_.open_panel();
    app_.select_tab(Tab::Settings);
    // The auto-close timer is armed only after the panel is open on Settings; the pacer is
    // unparked when wake_for_input returns true.
    app_.schedule_auto_close(kSettingsAutoClose);
    if (wake_for_input(*s.pacer)) s.pacer->parker.unpark();
}

// Both handlers act only while the icon is present, so they do nothing after on_destroy.
void TrayFeature::on_taskbar_created() {
    if (system_ != nullptr && app_.state().tray_icon_present) system_->readd_icon();
}

void TrayFeature::on_setting_change() {
    if (system_ != nullptr && app_.state().tray_icon_present) system_->redraw_icon();
}

void TrayFeature::on_hotkey(int id) {
    AppState& s = app_.state();
    // Only a press of the id registered in s.hotkey is handled; any other hotkey id is ignored.
    if (!s.hotkey.registered || id != s.hotkey.id) return;
    // 1. The press was the user trying the shortcut during a capture.
    s.shortcut_message.clear();
    if (s.shortcut_capturing) {
        s.shortcut_capturing = false;
        window_.invalidate();
        return;
    }
    // 2. Modes that hold the pointer or the menu block the capture.
    if (hooks.modes && hooks.modes().suspends(Duty::ScreenshotShortcut)) return;
    // 3. The area capture.
    if (hooks.start_area_capture) hooks.start_area_capture();
}

}  // namespace halvane
