/*
 * Maps element ids to row boxes and page points to element ids with the card constants of the
 * header, formats a shortcut's text and blends a switch track's colour. Painting and input both
 * use these, so a hit lands on the row that was drawn.
 */
#include "settings_page/settings_layout.h"

#include <algorithm>
#include <cmath>

#include "tray/hotkey.h"

namespace halvane::settings_page {

RectF element_row(int element) {
    int card_row = 0;  // 0-based row in its card
    float x = kLeftCardX;
    if (element >= kElemOpenOnHover && element <= kElemNotifications) {
        card_row = element - kElemOpenOnHover;
    } else if (element >= kElemClock24h && element <= kElemStartWithWindows) {
        card_row = element - kElemClock24h;
        x = kRightCardX;
    } else if (element == kElemLanguage) {
        // Language is the right card's fourth row: y = 64 + 26 × 3 = 142.
        card_row = 3;
        x = kRightCardX;
    } else {
        return RectF{};
    }
    // Example: kElemCollapsedLyrics is row 2 of the left card, giving {24, 116, 190, 26}; unknown
    // ids give an empty box.
    return RectF{x, kCardY + kRowHeight * float(card_row), kCardWidth, kRowHeight};
}

int hit_settings(PointF p) {
    const float x = p.x;
    const float y = p.y;
    // The shortcut row spans both cards' width.
    if (y >= 174 && y < 202 && x >= 24 && x < 416) return kElemShortcut;
    if (y >= kCardY && y < kCardY + 4 * kRowHeight) {
        // The clamp keeps a y just under the cards' bottom, 168, in row 3. Example (300, 100):
        // int(36 / 26) = 1 on the right card gives kElemFollowWindowsMotion; x from 214 to 226 is
        // the gap between cards and hits nothing.
        const int row = std::clamp(int((y - kCardY) / kRowHeight), 0, 3);
        if (x >= 24 && x < 214) return kElemOpenOnHover + row;
        if (x >= 226 && x < 416) return row == 3 ? kElemLanguage : kElemClock24h + row;
    }
    if (y >= 208 && y < 234) {
        if (x >= 324 && x < 416) return kElemExit;
        if (x >= 130 && x < 314) return kElemUpdates;
    }
    return kElemNone;
}

std::string shortcut_name(uint32_t modifiers, uint32_t key) {
    std::string s;
    if (modifiers & tray::kHotkeyCtrl) s += "Ctrl+";
    if (modifiers & tray::kHotkeyAlt) s += "Alt+";
    if (modifiers & tray::kHotkeyShift) s += "Shift+";
    if (key >= 112 && key <= 122) {
        // Key codes 112..122 become F1..F11 by subtracting 111; unlisted keys add no key text.
        s += 'F';
        s += std::to_string(key - 111);
    } else if (key == 44) {
        s += "PrtSc";
    } else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        s += static_cast<char>(key);
    }
    return s;
}

render::Colour switch_track_colour(double t) {
    if (!(t >= 0)) t = 0;  // NaN too
    t = std::min(t, 1.0);
    auto mix = [t](int off, int on) {
        // Example t = 0.5: red 57 + (48 − 57) × 0.5 = 52.5, rounded away from zero to 53; green
        // 133; blue 74.5, rounded to 75.
        return static_cast<uint8_t>(std::lround(double(off) + double(on - off) * t));
    };
    return render::rgb(mix(0x39, 0x30), mix(0x39, 0xD1), mix(0x3D, 0x58));
}

}  // namespace halvane::settings_page
