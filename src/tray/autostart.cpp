/*
 * Builds this program's Run value as its path in double quotes and compares a stored value against
 * it, ignoring the case of ASCII letters only. read_autostart and set_autostart reach the registry
 * solely through the AutostartRegistry interface. set_autostart returns the state read back
 * afterwards, so a write that failed shows up in its result.
 */
#include "tray/autostart.h"

namespace halvane::tray {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string autostart_value(std::string_view executable_path) {
    std::string v;
    v.reserve(executable_path.size() + 2);
    v += '"';
    v += executable_path;
    v += '"';
    return v;
}

bool autostart_matches(std::string_view stored, std::string_view expected) {
    if (stored.size() != expected.size()) return false;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (ascii_lower(stored[i]) != ascii_lower(expected[i])) return false;
    }
    return true;
}

bool read_autostart(AutostartRegistry& registry) {
    const std::optional<std::string> stored = registry.read_run_value();
    if (!stored) return false;
    const std::string path = registry.executable_path();
    // An empty executable path counts as not set up, even when a Run value exists.
    if (path.empty()) return false;
    return autostart_matches(*stored, autostart_value(path));
}

bool set_autostart(AutostartRegistry& registry, bool enabled) {
    if (enabled) {
        registry.delete_run_value();
    } else {
        const std::string path = registry.executable_path();
        if (!path.empty()) registry.write_run_value(autostart_value(path));
    }
    return read_autostart(registry);
}

}  // namespace halvane::tray
