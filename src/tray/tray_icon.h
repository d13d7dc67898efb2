#pragma once
// The tray icon's picture: a horizontal capsule with a round hole near its
// right end, in the colour of the Windows apps theme. The pixels are computed
// here; tray_win.cpp turns them into an icon.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvane::tray {

// The icon's side for a small-icon size from the system (at least 16).
int tray_icon_size(int small_icon_metric);

// An n x n top-down picture; each pixel 0xAARRGGBB with straight alpha.
struct TrayIconPixels {
    int size = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * size + x)]; }
    static uint8_t alpha(uint32_t p) { return static_cast<uint8_t>(p >> 24); }
};

// light_theme: the apps use the light theme ("SystemUsesLightTheme" is 1), so
// the icon is black; otherwise white. Each pixel's alpha is the share of 16
// sample points (a 4 x 4 grid) that fall inside the shape.
TrayIconPixels draw_tray_icon(int size, bool light_theme);

}  // namespace halvane::tray
