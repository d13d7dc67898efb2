// settings.txt: any bytes parse without a fault, and the parsed record
// survives formatting and parsing again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const halvane::Settings parsed = halvane::parse_settings(text);
    halvane::Settings again = halvane::parse_settings(halvane::format_settings(parsed));
    // "off" keeps no combination in the file: a disabled shortcut's fields
    // come back as the defaults.
    if (!parsed.snip_hotkey_enabled) {
        again.snip_hotkey_modifiers = parsed.snip_hotkey_modifiers;
        again.snip_hotkey_key = parsed.snip_hotkey_key;
    }
    if (!(again == parsed)) std::abort();
    return 0;
}
