#pragma once
// "Start with Windows": the value "Halvane Tirrel Edition" under the user's
// Run key, holding the running program's full path in double quotes.

#include <optional>
#include <string>
#include <string_view>

namespace halvane::tray {

// The Run key's value as the registry holds it, and the program's path.
class AutostartRegistry {
public:
    virtual ~AutostartRegistry() = default;
    // The REG_SZ value as UTF-8; nullopt when it is absent or unreadable.
    virtual std::optional<std::string> read_run_value() = 0;
    // Failures are ignored by the callers.
    virtual void write_run_value(std::string_view utf8) = 0;
    virtual void delete_run_value() = 0;
    // The running executable's full path (UTF-8).
    virtual std::string executable_path() = 0;
};

// The Run value's data for this program: its path in double quotes.
std::string autostart_value(std::string_view executable_path);
// Same length and same bytes, ignoring the case of ASCII letters.
bool autostart_matches(std::string_view stored, std::string_view expected);

// Whether the Run value starts this program.
bool read_autostart(AutostartRegistry& registry);
// Inverts the Run value (deletes it when `enabled`, else writes this
// program's value) and returns the state read back afterwards.
bool set_autostart(AutostartRegistry& registry, bool enabled);

}  // namespace halvane::tray
