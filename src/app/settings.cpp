/*
 * Reads and writes settings.txt as key=value lines. Parsing starts from a default Settings record
 * and applies each line in turn, so a later duplicate key wins and unknown keys, bad values or
 * rejected shortcuts leave the earlier value in place. Formatting writes every flag and number in
 * table order, then language and the shortcut, and `display` only when it is not the primary
 * display. The kFlags and kNumbers tables pair each key with a pointer-to-member, so one table
 * entry drives both reading and writing. Timer lengths are not clamped while parsing;
 * clamp_timer_lengths does that separately.
 */
#include "app/settings.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/data_folder.h"
#include "app/settings_switches.h"
#include "base/text.h"

namespace halvane {

namespace {


struct FlagKey {
    std::string_view key;
    bool Settings::*field;
};

// The Settings page's switches, then the flags the page does not show.
constexpr auto kFlags = [] {
    // Sized for exactly the switches plus the two clipboard flags, so every slot is filled; a slot
    // left default would be written out as "=0" with an empty key.
    std::array<FlagKey, kSettingsSwitches.size() + 2> flags{};
    size_t n = 0;
    for (const SettingsSwitch& s : kSettingsSwitches) flags[n++] = {s.key, s.field};
    flags[n++] = {"clipboard_history", &Settings::clipboard_history};
    flags[n++] = {"clipboard_images", &Settings::clipboard_images};
    return flags;
}();

struct NumberKey {
    std::string_view key;
    uint32_t Settings::*field;
};

constexpr std::array<NumberKey, 3> kNumbers{{
    {"focus_minutes", &Settings::focus_minutes},
    {"short_minutes", &Settings::short_minutes},
    {"long_minutes", &Settings::long_minutes},
}};

// The shortcut's two numbers are plain digits: unlike the timer lengths, the
// format gives them no leading "+".
std::optional<uint32_t> parse_digits(std::string_view s) {
    if (!s.empty() && s.front() == '+') return std::nullopt;
    return parse_u32(s);
}

// "off" clears only the enabled flag and keeps the stored keys. Any other value must pass every
// check, or all three fields stay as they were; "3,83" enables Alt+Ctrl with key 83, while "4,83"
// is dropped because Shift alone is refused.
void apply_hotkey(Settings& s, std::string_view value) {
    if (value == "off") {
        s.snip_hotkey_enabled = false;
        return;
    }
    const size_t comma = value.find(',');
    if (comma == std::string_view::npos) return;
    const auto mods = parse_digits(value.substr(0, comma));
    const auto key = parse_digits(value.substr(comma + 1));
    if (!mods || !key) return;
    if (!is_allowed_hotkey_key(*key) || !is_allowed_hotkey_modifiers(*mods)) return;
    s.snip_hotkey_enabled = true;
    s.snip_hotkey_modifiers = *mods;
    s.snip_hotkey_key = *key;
}

void apply_line(Settings& s, std::string_view line) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view key = trim_ascii(line.substr(0, eq));
    const std::string_view value = trim_ascii(line.substr(eq + 1));
    // A matching flag key returns even when the value is neither "1" nor "0", so
    // "notifications=yes" keeps the current value.
    for (const auto& f : kFlags) {
        if (key != f.key) continue;
        if (value == "1") s.*(f.field) = true;
        if (value == "0") s.*(f.field) = false;
        return;
    }
    for (const auto& n : kNumbers) {
        if (key != n.key) continue;
        // No range check here: "focus_minutes=0" is stored as 0 until clamp_timer_lengths runs.
        if (const auto v = parse_u32(value)) s.*(n.field) = *v;
        return;
    }
    if (key == "language") {
        if (value == "en") s.language = Language::English;
        if (value == "ru") s.language = Language::Russian;
    } else if (key == "snip_hotkey") {
        apply_hotkey(s, value);
    } else if (key == "display") {
        s.display = notch::parse_display_choice(value);
    }
    // "player" and unknown keys are ignored.
}

}  // namespace

bool is_allowed_hotkey_key(uint32_t vk) {
    return vk == 44 || (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) ||
           (vk >= 112 && vk <= 122);
}

bool is_allowed_hotkey_modifiers(uint32_t mods) {
    // Below 8 allows only the Alt, Ctrl and Shift bits: 5 (Alt+Shift) passes, 4 (Shift) and 8
    // fail.
    return mods < 8 && (mods & (kModAlt | kModCtrl)) != 0;
}

Settings parse_settings(std::string_view text) {
    Settings s;
    for_each_line(text, [&s](std::string_view line) { apply_line(s, line); });
    return s;
}

std::string format_settings(const Settings& s) {
    std::string out;
    out.reserve(320);
    for (const auto& f : kFlags) {
        out.append(f.key).append("=").append(s.*(f.field) ? "1" : "0").append("\n");
    }
    for (const auto& n : kNumbers) {
        out.append(n.key).append("=").append(std::to_string(s.*(n.field))).append("\n");
    }
    out.append("language=").append(s.language == Language::English ? "en" : "ru").append("\n");
    out.append("snip_hotkey=");
    if (s.snip_hotkey_enabled) {
        out.append(std::to_string(s.snip_hotkey_modifiers))
            .append(",")
            .append(std::to_string(s.snip_hotkey_key));
    } else {
        out.append("off");
    }
    out.append("\n");
    const std::string display = notch::format_display_choice(s.display);
    // The decision parses the formatted text back, so the line is skipped exactly when the
    // choice's own text reads as the primary display.
    if (notch::parse_display_choice(display).kind != notch::DisplayChoice::Kind::Primary) {
        out.append("display=").append(display).append("\n");
    }
    return out;
}

void clamp_timer_lengths(Settings& s) {
    // Out-of-range values move to the nearer bound: a focus length of 0 becomes 5, and 120 becomes
    // 90.
    s.focus_minutes = std::clamp<uint32_t>(s.focus_minutes, 5, 90);
    s.short_minutes = std::clamp<uint32_t>(s.short_minutes, 1, 30);
    s.long_minutes = std::clamp<uint32_t>(s.long_minutes, 5, 60);
}

Settings load_settings(const DataFolder& folder) {
    const auto text = folder.read(kSettingsFileName, kMaxSettingsFileBytes);
    // A failed read gives the defaults, not a partial record.
    if (!text) return Settings{};
    return parse_settings(*text);
}

bool save_settings(const DataFolder& folder, const Settings& s) {
    return folder.write(kSettingsFileName, format_settings(s));
}

Settings load_settings() { return load_settings(data_folder()); }
// The result of the write is dropped here.
void save_settings(const Settings& s) { save_settings(data_folder(), s); }

}  // namespace halvane
