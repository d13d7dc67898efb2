/*
 * Checks the tray icon's size rule and its drawn pixels at 16 and 20 pixels in both themes:
 * straight-alpha pixels in a single colour, a capsule with a round hole, mirror symmetry about the
 * centre row, and a total alpha close to the shape's area.
 */
#include "tray/tray_icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace halvane::tray {
namespace {

// Sizes below 16 are raised to 16; larger metrics pass through unchanged.
TEST(TrayIcon, SizeIsTheSmallIconMetricAtLeast16) {
    EXPECT_EQ(tray_icon_size(0), 16);
    EXPECT_EQ(tray_icon_size(16), 16);
    EXPECT_EQ(tray_icon_size(20), 20);
}

TEST(TrayIcon, ShapeAreaSymmetryAndColourAtBothSizes) {
    for (int n : {16, 20}) {
        for (bool light : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "n=" << n << " light=" << light);
            const TrayIconPixels icon = draw_tray_icon(n, light);
            ASSERT_EQ(icon.size, n);
            ASSERT_EQ(icon.pixels.size(), size_t(n * n));
            // A light taskbar gets a black icon, a dark one a white icon.
            const uint32_t colour = light ? 0x000000u : 0xFFFFFFu;
            const int c = n / 2;
            // Centre row: opaque from the capsule's left end to the hole.
            EXPECT_EQ(TrayIconPixels::alpha(icon.at(c, c)), 255);
            EXPECT_EQ(TrayIconPixels::alpha(icon.at(int(0.1 * n) + 1, c)), 255);
            EXPECT_EQ(TrayIconPixels::alpha(icon.at(int(0.6 * n), c)), 255);
            // Hole centre and the corners are clear.
            EXPECT_EQ(TrayIconPixels::alpha(icon.at(int(0.75 * n), c)), 0);
            for (auto [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}}) {
                EXPECT_EQ(TrayIconPixels::alpha(icon.at(x, y)), 0);
            }
            double sum = 0;
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    const uint32_t p = icon.at(x, y);
                    // Straight alpha: the colour bytes never change with alpha.
                    EXPECT_EQ(p & 0xFFFFFFu, colour);
                    // Mirror symmetry about y = c.
                    EXPECT_EQ(p, icon.at(x, n - 1 - y));
                    sum += TrayIconPixels::alpha(p);
                }
            }
            const double pi = std::numbers::pi;
            // A capsule of radius 0.2n with a straight part 0.5n long, less a hole of radius
            // 0.09n; for n = 16 that is 51.2 + 32.2 − 6.5 ≈ 76.9 pixels, so the alpha sum should
            // be about 19600 within 2%.
            const double area = 0.2 * n * n + pi * std::pow(0.2 * n, 2) - pi * std::pow(0.09 * n, 2);
            EXPECT_NEAR(sum, 255 * area, 0.02 * 255 * area);
        }
    }
}

}  // namespace
}  // namespace halvane::tray
