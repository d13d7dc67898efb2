#pragma once
// The on/off settings the Settings page shows as switches: one row each, read
// by settings.txt, the page and the knob animation alike, so that a switch is
// added in one place. ("Start with Windows" is the page's own seventh switch:
// the system keeps it, not settings.txt.)

#include <array>
#include <cstddef>
#include <string_view>

#include "app/settings.h"
#include "notch/animation.h"
#include "settings_page/settings_layout.h"

namespace halvane {

struct SettingsSwitch {
    // The key in settings.txt.
    std::string_view key;
    bool Settings::*field;
    // The switch's knob; also its place on the page: element
    // kElemOpenOnHover + knob, and PageSettings::switches[knob].
    notch::SettingsKnob knob;
    // The row's text on the page, in English (translated when drawn).
    std::string_view label;
};

// In the order of their lines in settings.txt.
inline constexpr std::array<SettingsSwitch, 6> kSettingsSwitches{{
    {"notifications", &Settings::notifications, notch::KnobNotifications, "Notifications"},
    {"open_on_hover", &Settings::open_on_hover, notch::KnobOpenOnHover, "Open on hover"},
    {"collapsed_lyrics", &Settings::collapsed_lyrics, notch::KnobCollapsedLyrics,
     "Lyrics when closed"},
    {"clock_24h", &Settings::clock_24h, notch::KnobClock24h, "24-hour clock"},
    {"follow_windows_animations", &Settings::follow_windows_animations,
     notch::KnobFollowWindowsAnimations, "Windows animations"},
    {"minimal_when_covering", &Settings::minimal_when_covering, notch::KnobMinimalWhenCovering,
     "Shrink over content"},
}};

namespace settings_switches_detail {

// Every knob but the last ("Start with Windows") belongs to exactly one row,
// and no two rows share a key or a field.
constexpr bool rows_are_consistent() {
    if (kSettingsSwitches.size() != std::size_t(notch::KnobAutostart)) return false;
    for (std::size_t i = 0; i < kSettingsSwitches.size(); ++i) {
        const SettingsSwitch& a = kSettingsSwitches[i];
        if (a.knob < 0 || a.knob >= notch::KnobAutostart) return false;
        for (std::size_t j = i + 1; j < kSettingsSwitches.size(); ++j) {
            const SettingsSwitch& b = kSettingsSwitches[j];
            if (a.knob == b.knob || a.key == b.key || a.field == b.field) return false;
        }
    }
    return true;
}
static_assert(rows_are_consistent());

// The page's switch elements are in the knob order.
namespace page = settings_page;
static_assert(page::kSwitchCount == notch::kKnobCount);
static_assert(std::tuple_size_v<decltype(page::PageSettings::switches)> == kSettingsSwitches.size());
static_assert(page::kElemShrinkOverContent - page::kElemOpenOnHover == notch::KnobMinimalWhenCovering);
static_assert(page::kElemCollapsedLyrics - page::kElemOpenOnHover == notch::KnobCollapsedLyrics);
static_assert(page::kElemNotifications - page::kElemOpenOnHover == notch::KnobNotifications);
static_assert(page::kElemClock24h - page::kElemOpenOnHover == notch::KnobClock24h);
static_assert(page::kElemFollowWindowsMotion - page::kElemOpenOnHover ==
              notch::KnobFollowWindowsAnimations);
static_assert(page::kElemStartWithWindows - page::kElemOpenOnHover == notch::KnobAutostart);

}  // namespace settings_switches_detail

}  // namespace halvane
