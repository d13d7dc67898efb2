#pragma once
// The Settings page's geometry, shared by painting and input: element ids,
// the rows of the two cards and the page hit-test. Coordinates are page
// coordinates in layout units (the page is 440 wide).

#include <array>
#include <cstdint>
#include <string>

#include "base/geometry.h"
#include "render/colour.h"

namespace halvane::settings_page {

// Switches, in their order on the page (also the knob order).
inline constexpr int kElemOpenOnHover = 5000;
inline constexpr int kElemShrinkOverContent = 5001;
inline constexpr int kElemCollapsedLyrics = 5002;
inline constexpr int kElemNotifications = 5003;
inline constexpr int kElemClock24h = 5004;
inline constexpr int kElemFollowWindowsMotion = 5005;
inline constexpr int kElemStartWithWindows = 5006;
inline constexpr int kSwitchCount = 7;
// Other elements. 5203 and 5204 belong to the update page.
inline constexpr int kElemExit = 5200;
inline constexpr int kElemLanguage = 5201;
inline constexpr int kElemUpdates = 5202;
inline constexpr int kElemShortcut = 5205;
inline constexpr int kElemNone = -1;

inline constexpr bool is_switch(int element) {
    return element >= kElemOpenOnHover && element < kElemOpenOnHover + kSwitchCount;
}

// The part of the settings record the page shows and changes.
struct PageSettings {
    // The switches 5000..5005 (element - kElemOpenOnHover); which setting each
    // one is, app/settings_switches.h says.
    std::array<bool, kSwitchCount - 1> switches{};
    bool english = false;
    bool shortcut_enabled = true;
    uint32_t shortcut_modifiers = 3;  // Alt 1, Ctrl 2, Shift 4
    uint32_t shortcut_key = 83;
    friend bool operator==(const PageSettings&, const PageSettings&) = default;
};

// Cards: x of the left (NOTCH) and right (GENERAL) card, their top, size and
// the row height.
inline constexpr float kLeftCardX = 24;
inline constexpr float kRightCardX = 226;
inline constexpr float kCardY = 64;
inline constexpr float kCardWidth = 190;
inline constexpr float kCardHeight = 104;
inline constexpr float kRowHeight = 26;

// The row box of a switch or the language row: card x, card y + 26 x (row - 1).
RectF element_row(int element);

// The element under a page point (first match), or kElemNone.
int hit_settings(PointF p);

// "Ctrl+", "Alt+", "Shift+" as held, then "F1".."F11", "PrtSc" or the key's
// digit or capital letter. Not translated.
std::string shortcut_name(uint32_t modifiers, uint32_t key);

// A switch track's colour at knob position t: each channel from #39393D (off)
// to #30D158 (on), rounded.
render::Colour switch_track_colour(double t);

}  // namespace halvane::settings_page
