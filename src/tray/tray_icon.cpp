/*
 * Draws the icon by testing a 4 x 4 grid of sample points in each pixel against the
 * capsule-minus-hole shape. The count of points inside sets the pixel's alpha, and the colour
 * depends only on the theme.
 */
#include "tray/tray_icon.h"

#include <algorithm>
#include <cmath>

namespace halvane::tray {

int tray_icon_size(int small_icon_metric) { return std::max(16, small_icon_metric); }

namespace {

bool inside_shape(double x, double y, double n) {
    const double c = n / 2;
    // Inside means within 0.2n of the horizontal segment from x 0.25n to 0.75n at mid-height, but
    // outside a circle of radius 0.09n centred at that segment's right end.
    const double reach = std::max(std::abs(x - c) - 0.25 * n, 0.0);
    const double dy = y - c;
    const double capsule_r = 0.2 * n;
    if (dy * dy + reach * reach > capsule_r * capsule_r) return false;
    const double hx = x - 0.75 * n;
    const double hole_r = 0.09 * n;
    return hx * hx + dy * dy > hole_r * hole_r;
}

}  // namespace

TrayIconPixels draw_tray_icon(int size, bool light_theme) {
    TrayIconPixels out;
    if (size <= 0) return out;
    out.size = size;
    out.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    const uint32_t colour = light_theme ? 0x000000u : 0xFFFFFFu;
    constexpr double kOffsets[4] = {0.125, 0.375, 0.625, 0.875};
    const double n = size;
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            int k = 0;
            for (double b : kOffsets)
                for (double a : kOffsets)
                    if (inside_shape(i + a, j + b, n)) ++k;
            // Example: 8 of 16 samples inside gives 8*255/16 = 127.
            const uint32_t alpha = static_cast<uint32_t>(k * 255 / 16);
            out.pixels[static_cast<size_t>(j * size + i)] = (alpha << 24) | colour;
        }
    }
    return out;
}

}  // namespace halvane::tray
