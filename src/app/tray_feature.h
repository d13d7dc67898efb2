#pragma once
// The tray icon, its menu, "Start with Windows" at start-up and the global
// area-screenshot shortcut as the notch sees them. What the program does with
// a tray message, a menu command or the shortcut is decided here and in
// src/tray; NotchApp only routes the window's messages to it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/modes.h"
#include "tray/tray_system.h"

namespace halvane {

class DataFolder;
class Host;
class NotchApp;
struct TabSet;

// The tray menu's view of the tab set.
tray::TrayMenuInput tray_menu_input(const TabSet& tabs);

// Entries into features that live elsewhere. Each may stay empty; the
// command then does only its own part.
struct TrayHooks {
    // The notch is hidden over a fullscreen window ("Settings…" is ignored).
    std::function<bool()> fullscreen_hidden;
    // Runs the fullscreen check at once (after "Hide in fullscreen apps").
    std::function<void()> check_fullscreen;
    // Switches online lyrics and saves edition.txt. When empty the flag is
    // switched and edition.txt saved here.
    std::function<void(bool on)> set_online_lyrics;
    // "Screenshot settings…".
    std::function<void()> show_screenshot_options;
    // The area-screenshot shortcut was pressed and nothing blocks it: start
    // the area capture (or ignore the press while one runs).
    std::function<void()> start_area_capture;
    // The program's modes now (the shortcut asks whether they let it start
    // a capture).
    std::function<Modes()> modes;
};

class TrayFeature {
public:
    // system: none in smoke-test mode.
    TrayFeature(NotchApp& app, Host& host, tray::TraySystem* system);
    TrayFeature(const TrayFeature&) = delete;
    TrayFeature& operator=(const TrayFeature&) = delete;

    TrayHooks hooks;

    tray::TraySystem* system() { return system_; }

    // Start-up: the icon, the "TaskbarCreated" number, the Run value and the
    // shortcut from the settings (a failure is silent here).
    void start();
    // WM_DESTROY: the shortcut released, the icon removed.
    void on_destroy();

    // WM_APP_TRAY with the mouse message in lParam.
    void on_tray_message(uint32_t mouse_message);
    // A menu command id (also for tests).
    void run_command(int id);
    // The registered "TaskbarCreated" message.
    void on_taskbar_created();
    // WM_SETTINGCHANGE: the icon follows the theme.
    void on_setting_change();
    // WM_HOTKEY with its id.
    void on_hotkey(int id);

private:
    void open_settings();

    NotchApp& app_;
    Host& window_;
    tray::TraySystem* system_;
    // The devices of the displays the last menu listed, by item: the
    // displays may change while the menu is open.
    std::vector<std::string> menu_displays_;
};

}  // namespace halvane
