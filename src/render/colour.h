#pragma once
// Colours are COLORREF values, 0x00BBGGRR (red in the low byte), as GDI takes
// them. The panel is opaque black, so an opacity fades a colour toward black.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace halvane::render {

using Colour = uint32_t;

constexpr Colour rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}
// From #RRGGBB written as 0xRRGGBB.
constexpr Colour hex(uint32_t rrggbb) {
    return rgb(static_cast<uint8_t>(rrggbb >> 16), static_cast<uint8_t>(rrggbb >> 8),
               static_cast<uint8_t>(rrggbb));
}
constexpr uint8_t red(Colour c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t green(Colour c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t blue(Colour c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

// Each channel becomes round(channel x opacity), clamped to 0..255. An opacity
// that is not a number counts as 0; the factor is bounded before it meets a
// channel, so no value outside 0..255 is ever converted to a channel byte.
inline Colour fade(Colour c, float opacity) {
    const double o = opacity > 0 ? std::min(static_cast<double>(opacity), 255.0) : 0.0;
    auto ch = [o](uint8_t v) {
        return static_cast<uint8_t>(std::round(std::min(static_cast<double>(v) * o, 255.0)));
    };
    return rgb(ch(red(c)), ch(green(c)), ch(blue(c)));
}

// The shared palette.
inline constexpr Colour PanelBlack = hex(0x000000);
inline constexpr Colour TextPrimary = hex(0xF5F5F7);
inline constexpr Colour TextSecondary = hex(0x98989E);
inline constexpr Colour TextTertiary = hex(0x636368);
inline constexpr Colour ControlFill = hex(0x1E1E20);
inline constexpr Colour ControlFillActive = hex(0x28282B);
inline constexpr Colour FieldFill = hex(0x080809);
inline constexpr Colour FieldBorder = hex(0x2E2E32);
inline constexpr Colour ControlStrong = hex(0x3A3A3E);
inline constexpr Colour AccentBlue = hex(0x0A84FF);
inline constexpr Colour AccentGreen = hex(0x30D158);
inline constexpr Colour AccentRed = hex(0xFF453A);
inline constexpr Colour DropMarker = hex(0x9FB9E2);

}  // namespace halvane::render
