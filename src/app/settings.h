#pragma once
// The settings record kept in settings.txt.

#include <cstdint>
#include <string>
#include <string_view>

#include "notch/displays.h"
#include "text/translate.h"

namespace halvane {

class DataFolder;

// RegisterHotKey modifier bits.
inline constexpr uint32_t kModAlt = 1;
inline constexpr uint32_t kModCtrl = 2;
inline constexpr uint32_t kModShift = 4;

struct Settings {
    bool snip_hotkey_enabled = true;
    uint32_t snip_hotkey_modifiers = kModAlt | kModCtrl;
    uint32_t snip_hotkey_key = 83;  // 'S'
    uint32_t focus_minutes = 25;
    uint32_t short_minutes = 5;
    uint32_t long_minutes = 15;
    bool notifications = true;
    bool open_on_hover = true;
    bool collapsed_lyrics = true;
    bool clock_24h = true;
    bool follow_windows_animations = false;
    bool minimal_when_covering = true;
    bool clipboard_history = false;
    bool clipboard_images = false;
    Language language = Language::Russian;
    // Which display shows the notch (the key `display`, written only when it
    // is not the primary display, so that older files read back the same).
    notch::DisplayChoice display;

    friend bool operator==(const Settings&, const Settings&) = default;
};

inline constexpr std::string_view kSettingsFileName = "settings.txt";
// settings.txt is thirteen short lines, a few hundred bytes; a file over
// 64 KiB loads as an unreadable one would.
inline constexpr uint64_t kMaxSettingsFileBytes = 64u << 10;

// Keys allowed for the area-screenshot shortcut: Print Screen, 0-9, A-Z, F1-F11.
bool is_allowed_hotkey_key(uint32_t vk);
// A modifier set below 8 that includes Alt or Ctrl.
bool is_allowed_hotkey_modifiers(uint32_t mods);

// Applies the lines of a settings file over the defaults.
Settings parse_settings(std::string_view text);
// The thirteen lines in their fixed order, then `display` when it is not the
// primary display.
std::string format_settings(const Settings& s);

// Focus 5..90, short break 1..30, long break 5..60; done once after loading.
void clamp_timer_lengths(Settings& s);

Settings load_settings(const DataFolder& folder);
bool save_settings(const DataFolder& folder, const Settings& s);
Settings load_settings();
void save_settings(const Settings& s);

}  // namespace halvane
