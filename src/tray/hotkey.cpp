/*
 * apply_hotkey swaps the shortcut without a gap: the new combination is registered under the id
 * the old one does not hold, reg is updated only on success, and the old id is released last.
 */
#include "tray/hotkey.h"

namespace halvane::tray {

HotkeyResult apply_hotkey(HotkeyRegistration& reg, HotkeyRegistrar& registrar, bool enabled,
                          uint32_t modifiers, uint32_t key) {
    const HotkeyRegistration old = reg;
    if (!enabled) {
        reg = HotkeyRegistration{};
        if (old.registered) registrar.unregister_hotkey(old.id);
        return HotkeyResult::Disabled;
    }
    if (old.holds(modifiers, key)) return HotkeyResult::Unchanged;
    // Being unregistered or holding the second id both give the first id.
    const int id = (old.registered && old.id == kHotkeyIdFirst) ? kHotkeyIdSecond : kHotkeyIdFirst;
    if (!registrar.register_hotkey(id, modifiers | kModNoRepeat, key)) return HotkeyResult::Failed;
    reg = HotkeyRegistration{true, id, modifiers, key};
    if (old.registered) registrar.unregister_hotkey(old.id);
    return HotkeyResult::Registered;
}

}  // namespace halvane::tray
