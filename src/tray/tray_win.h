#pragma once
// The tray icon, its popup menu, the Run value and the global shortcut over
// the notch window (Win32).

#include <windows.h>

#include <string>
#include <vector>

#include "base/handles_win.h"
#include "tray/tray_system.h"

namespace halvane::tray {

inline void destroy_icon(HICON h) noexcept { DestroyIcon(h); }
inline void destroy_menu(HMENU h) noexcept { DestroyMenu(h); }
using UniqueIcon = win::UniqueAny<win::HandleTraits<HICON, destroy_icon>>;
using UniqueMenu = win::UniqueAny<win::HandleTraits<HMENU, destroy_menu>>;

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValueName[] = L"Halvane Tirrel Edition";
inline constexpr wchar_t kTrayTip[] = L"Halvane Tirrel Edition";
inline constexpr UINT kTrayIconId = 1;

// "SystemUsesLightTheme" is 1 (the apps use the light theme).
bool system_uses_light_theme();
// The icon for the theme at the small-icon size; empty when it cannot be made.
UniqueIcon make_tray_icon(bool light_theme, int size);
// The popup menu of the model (texts, ids, check marks, the submenu).
UniqueMenu build_menu(const std::vector<MenuItem>& menu);
// The running executable's full path, however long.
std::wstring module_path();

class Win32TraySystem final : public TraySystem {
public:
    // callback_message: what the icon's mouse events arrive as.
    Win32TraySystem(HWND hwnd, UINT callback_message)
        : hwnd_(hwnd), callback_message_(callback_message) {}
    // Shutdown: an icon still in the tray is removed.
    ~Win32TraySystem() override;
    Win32TraySystem(const Win32TraySystem&) = delete;
    Win32TraySystem& operator=(const Win32TraySystem&) = delete;

    bool register_hotkey(int id, uint32_t modifiers, uint32_t key) override;
    void unregister_hotkey(int id) override;

    std::optional<std::string> read_run_value() override;
    void write_run_value(std::string_view utf8) override;
    void delete_run_value() override;
    std::string executable_path() override;

    uint32_t taskbar_created_message() override;
    bool add_icon() override;
    void readd_icon() override;
    void redraw_icon() override;
    void remove_icon() override;
    int show_menu(const std::vector<MenuItem>& menu) override;
    void focus_window() override;
    std::optional<bool> client_area_animation() override;

    HICON icon() const { return icon_.get(); }

private:
    bool notify(DWORD message, UINT flags, HICON icon);

    HWND hwnd_;
    UINT callback_message_;
    UniqueIcon icon_;
    bool added_ = false;
};

}  // namespace halvane::tray
