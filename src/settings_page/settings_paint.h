#pragma once
#include "base/version.h"
// Painting of the Settings page: two cards of switches, the language row,
// the area-screenshot shortcut row, the version, the update entry and "Exit".

#include <array>
#include <string_view>

#include "render/paint.h"
#include "settings_page/settings_layout.h"

namespace halvane::settings_page {

// What one frame of the page reads.
struct SettingsView {
    PageSettings settings;
    // Knob positions 0..1, in switch order.
    std::array<double, kSwitchCount> knobs{};
    // The English texts of the rows of PageSettings::switches, in the same
    // order (translated when drawn). "Start with Windows" is the page's own.
    std::array<std::string_view, kSwitchCount - 1> switch_labels{};
    int hover = kElemNone;
    int pressed = kElemNone;
    bool capturing = false;
    // The capture's notice as an English text (translated when drawn); empty
    // for none.
    std::string_view message;
    // The shortcut is enabled in the settings but not registered.
    bool shortcut_unavailable = false;
    // "Notifications" is on but the notification reader does not run: the
    // NOTCH head line says "Banners unavailable"; the row keeps its label.
    bool banners_unavailable = false;
};

inline constexpr std::string_view kVersionText = base::kVersionLabel;

// Draws the page in page coordinates with its opacity and horizontal offset.
void paint_settings_page(render::PaintContext& ctx, const SettingsView& view, float opacity,
                         float dx);

}  // namespace halvane::settings_page
