#pragma once
// The system-wide area-screenshot shortcut: which combination is registered
// under which id, and the rule that changes it without a gap.

#include <cstdint>

namespace halvane::tray {

// The two ids the shortcut alternates between, so that a new registration
// never needs the id the old one still holds.
inline constexpr int kHotkeyIdFirst = 0x5140;
inline constexpr int kHotkeyIdSecond = 0x5141;
// RegisterHotKey's modifier bits.
inline constexpr uint32_t kHotkeyAlt = 1;
inline constexpr uint32_t kHotkeyCtrl = 2;
inline constexpr uint32_t kHotkeyShift = 4;
// RegisterHotKey's flag against auto-repeated presses.
inline constexpr uint32_t kModNoRepeat = 0x4000;

// Keys a shortcut may use: Print Screen, 0-9, A-Z, F1-F11.
constexpr bool is_hotkey_key(uint32_t vk) {
    return vk == 44 || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') ||
           (vk >= 112 && vk <= 122);
}

struct HotkeyRegistration {
    bool registered = false;
    int id = 0;              // kHotkeyIdFirst or kHotkeyIdSecond while registered
    uint32_t modifiers = 0;  // Alt 1, Ctrl 2, Shift 4
    uint32_t key = 0;        // virtual key

    bool holds(uint32_t mods, uint32_t vk) const {
        return registered && modifiers == mods && key == vk;
    }
    friend bool operator==(const HotkeyRegistration&, const HotkeyRegistration&) = default;
};

// RegisterHotKey / UnregisterHotKey on the notch window.
class HotkeyRegistrar {
public:
    virtual ~HotkeyRegistrar() = default;
    // modifiers already include kModNoRepeat.
    virtual bool register_hotkey(int id, uint32_t modifiers, uint32_t key) = 0;
    virtual void unregister_hotkey(int id) = 0;
};

enum class HotkeyResult {
    Unchanged,   // the same combination was already registered
    Registered,  // the new combination is registered (the old one released)
    Failed,      // could not register; the old registration stays
    Disabled,    // nothing is registered any more
};

// Registers (enabled) or releases (disabled) the shortcut. A new combination
// takes the id the current registration does not use; the old id is released
// only after the new registration succeeded.
HotkeyResult apply_hotkey(HotkeyRegistration& reg, HotkeyRegistrar& registrar, bool enabled,
                          uint32_t modifiers, uint32_t key);

}  // namespace halvane::tray
