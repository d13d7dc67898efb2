/*
 * Turns clicks and captured key presses on the Settings page into model changes and host calls. A
 * click on the shortcut row starts or stops capture and focuses the window so keys arrive;
 * settings_capture_key then checks each press, registers it through tray::apply_hotkey and stores
 * it. A click on any other element, Escape or an accepted shortcut ends capture through
 * end_capture. Changes reach host.store before save_settings runs.
 */
#include "settings_page/settings_input.h"

#include "settings_page/settings_layout.h"
#include "text/translate.h"

namespace halvane::settings_page {

namespace {

constexpr uint32_t kVkBack = 0x08;
constexpr uint32_t kVkEscape = 0x1B;

// A press of one of these alone is skipped, so capture waits for the main key.
bool is_modifier_key(uint32_t vk) { return (vk >= 0x10 && vk <= 0x12) || vk == 0x5B || vk == 0x5C; }

void invert_switch(SettingsModel& m, SettingsHost& host, int element) {
    if (element == kElemStartWithWindows) {
        m.autostart_enabled = host.toggle_autostart(m.autostart_enabled);
    } else {
        // The switches array holds only 5000..5005; Start with Windows, 5006, goes through
        // toggle_autostart above instead.
        bool& flag = m.settings.switches[static_cast<size_t>(element - kElemOpenOnHover)];
        flag = !flag;
        host.store(m.settings);
        if (element == kElemNotifications) host.notifications_switched(flag);
    }
    host.settings_switched();
    host.save_settings();
}

void store_shortcut(SettingsModel& m, SettingsHost& host, bool enabled, uint32_t mods,
                    uint32_t vk) {
    PageSettings& s = m.settings;
    s.shortcut_enabled = enabled;
    if (enabled) {
        s.shortcut_modifiers = mods;
        s.shortcut_key = vk;
    }
    host.store(s);
    host.save_settings();
}

}  // namespace

bool end_capture(SettingsModel& m) {
    const bool changed = m.capturing || !m.message.empty();
    m.capturing = false;
    m.message.clear();
    return changed;
}

void settings_click(SettingsModel& m, SettingsHost& host, int element) {
    // A click on the shortcut row is left to the toggle below; every other click ends a running
    // capture.
    if (element != kElemShortcut) end_capture(m);
    if (is_switch(element)) {
        invert_switch(m, host, element);
    } else if (element == kElemLanguage) {
        PageSettings& s = m.settings;
        s.english = !s.english;
        // The process-wide flag is set before language_switched, which expects it already set.
        set_ui_english(s.english);
        host.store(s);
        host.language_switched();
        host.save_settings();
    } else if (element == kElemUpdates) {
        host.open_update_page();
    } else if (element == kElemExit) {
        host.destroy_window();
        return;
    } else if (element == kElemShortcut) {
        // In smoke mode the shortcut row neither captures nor repaints.
        if (host.smoke_mode()) return;
        m.message.clear();
        if (m.capturing) {
            m.capturing = false;
        } else {
            host.focus_window();
            m.capturing = true;
        }
    }
    host.invalidate();
}

void settings_capture_key(SettingsModel& m, SettingsHost& host, const CaptureKey& key) {
    host.invalidate();
    if (!m.capturing) return;
    if (key.repeat || is_modifier_key(key.vk)) return;
    if (key.vk == kVkEscape) {
        end_capture(m);
        return;
    }
    // Backspace alone applies a disabled hotkey and turns the shortcut off; with a modifier it is
    // checked like any other key.
    if (key.vk == kVkBack && key.modifiers == 0) {
        tray::apply_hotkey(m.hotkey, host.registrar(), false, 0, 0);
        end_capture(m);
        store_shortcut(m, host, false, 0, 0);
        return;
    }
    const bool has_ctrl_or_alt = (key.modifiers & (tray::kHotkeyCtrl | tray::kHotkeyAlt)) != 0;
    // Example: Shift+S has modifiers 4, no Ctrl or Alt, so the notice shows and capture goes on;
    // Ctrl+Shift+S has 6 and passes this test if the key qualifies; values of 8 or more carry bits
    // beyond Alt, Ctrl and Shift.
    if (!tray::is_hotkey_key(key.vk) || !has_ctrl_or_alt || key.win_down ||
        key.modifiers >= 8) {
        m.message = std::string(kUseCtrlOrAlt);
        return;
    }
    // A combination already held is stored without registering it again.
    if (m.hotkey.holds(key.modifiers, key.vk)) {
        end_capture(m);
        store_shortcut(m, host, true, key.modifiers, key.vk);
        return;
    }
    const tray::HotkeyResult r =
        tray::apply_hotkey(m.hotkey, host.registrar(), true, key.modifiers, key.vk);
    // On failure capture stays on with the notice, so another combination can be tried.
    if (r == tray::HotkeyResult::Failed) {
        m.message = std::string(kShortcutUnavailable);
        return;
    }
    end_capture(m);
    store_shortcut(m, host, true, key.modifiers, key.vk);
}

}  // namespace halvane::settings_page
