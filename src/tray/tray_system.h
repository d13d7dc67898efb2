#pragma once
// What the tray icon, the tray menu, "Start with Windows", the global shortcut
// and the Settings page need of Windows. tray_win.cpp implements it over the
// notch window; native tests use a fake. In smoke-test mode there is none.

#include <cstdint>
#include <optional>
#include <vector>

#include "tray/autostart.h"
#include "tray/hotkey.h"
#include "tray/tray_menu.h"

namespace halvane::tray {

class TraySystem : public HotkeyRegistrar, public AutostartRegistry {
public:
    // The registered number of the "TaskbarCreated" message (0: none).
    virtual uint32_t taskbar_created_message() = 0;

    // Draws the icon for the current theme and adds it to the notification
    // area. True when an icon was drawn, even if the shell refused it for now
    // (a taskbar that does not exist yet announces itself with TaskbarCreated).
    virtual bool add_icon() = 0;
    // Adds the same icon again (the taskbar was recreated).
    virtual void readd_icon() = 0;
    // A new picture for the current theme, without removing the icon.
    virtual void redraw_icon() = 0;
    // Removes the icon and destroys it.
    virtual void remove_icon() = 0;

    // Shows the popup menu at the cursor; the chosen command id, or 0.
    virtual int show_menu(const std::vector<MenuItem>& menu) = 0;

    // SetForegroundWindow and SetFocus on the notch.
    virtual void focus_window() = 0;
    // SPI_GETCLIENTAREAANIMATION, when the system answers.
    virtual std::optional<bool> client_area_animation() = 0;
};

}  // namespace halvane::tray
