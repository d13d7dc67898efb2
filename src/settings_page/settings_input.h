#pragma once
// The Settings page's click handler and the capture of a new area-screenshot
// shortcut. The page reaches the window and the system through SettingsHost.

#include <cstdint>
#include <string>

#include "settings_page/settings_layout.h"
#include "tray/hotkey.h"

namespace halvane::settings_page {

// What the page asks of the window and the rest of the program.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    virtual bool smoke_mode() = 0;
    virtual void invalidate() = 0;
    // SetForegroundWindow and SetFocus on the notch, so that keys arrive.
    virtual void focus_window() = 0;
    // The program ends.
    virtual void destroy_window() = 0;
    // Inverts the Run value; returns the state read back from the registry.
    virtual bool toggle_autostart(bool enabled) = 0;
    virtual tray::HotkeyRegistrar& registrar() = 0;
    // After a switch changed: ReducedMotion, the focus timer's lengths.
    virtual void settings_switched() = 0;
    // "Notifications" was turned on or off.
    virtual void notifications_switched(bool on) = 0;
    // The interface language changed (the process-wide flag is already set).
    virtual void language_switched() = 0;
    // settings.txt (never in smoke-test mode; the host checks).
    virtual void save_settings() = 0;
    // The page's values changed: the host takes them into the settings
    // record. Called before each of the calls above that follow a change.
    virtual void store(const PageSettings& settings) = 0;
    virtual void open_update_page() = 0;
};

// The state the page reads and changes, owned by AppState.
struct SettingsModel {
    PageSettings& settings;
    tray::HotkeyRegistration& hotkey;
    bool& autostart_enabled;
    bool& capturing;
    // An English text, translated when drawn; empty for none.
    std::string& message;
};

// A click on the page at button-up, with the element under the pointer.
void settings_click(SettingsModel& m, SettingsHost& host, int element);

// One key press while capturing. modifiers: Alt 1, Ctrl 2, Shift 4 as held
// at that moment; win_down: either Windows key is down.
struct CaptureKey {
    uint32_t vk = 0;
    bool repeat = false;  // lParam bit 30
    uint32_t modifiers = 0;
    bool win_down = false;
};
// Every key is consumed; the page is invalidated.
void settings_capture_key(SettingsModel& m, SettingsHost& host, const CaptureKey& key);

// Ends a running capture and clears its notice; true when anything changed.
bool end_capture(SettingsModel& m);

inline constexpr std::string_view kUseCtrlOrAlt = "Use Ctrl or Alt and a key";
inline constexpr std::string_view kShortcutUnavailable = "Shortcut is unavailable";

}  // namespace halvane::settings_page
