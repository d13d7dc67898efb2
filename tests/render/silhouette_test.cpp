#include "render/silhouette.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace halvane::render {
namespace {

// A frame whose pixels carry a marker alpha (0x7F), so that untouched
// pixels can be told from rewritten ones.
struct Frame {
    int w, h, stride;
    std::vector<uint32_t> px;
    Frame(int width, int height, int pad = 3)
        : w(width), h(height), stride(width + pad), px(size_t(stride) * height, 0x7FC8A064u) {}
    uint32_t at(int x, int y) const { return px[size_t(y) * stride + x]; }
    uint32_t alpha(int x, int y) const { return at(x, y) >> 24; }
};

TEST(Silhouette, BottomRadiusFollowsOpenAndBanner) {
    EXPECT_DOUBLE_EQ(silhouette_bottom_radius(0, 0), 10);
    EXPECT_DOUBLE_EQ(silhouette_bottom_radius(0, 1), 20);
    EXPECT_DOUBLE_EQ(silhouette_bottom_radius(1, 0), 26);
    EXPECT_DOUBLE_EQ(silhouette_bottom_radius(1, 1), 26);
}

// At a very high scale the bottom corners reach past the columns whose
// alphas are kept between rows; those columns are still cut, mirrored and
// without a seam.
TEST(Silhouette, WideCornersAtVeryHighScales) {
    Frame f(800, 800);
    apply_silhouette(f.px.data(), f.w, f.h, f.stride, 1, 0, 10.0);  // ears 60, corners 260
    const int last = f.h - 1;
    uint32_t previous = 0;
    int first_opaque = -1;
    for (int x = 0; x < f.w / 2; ++x) {
        const uint32_t a = f.alpha(x, last);
        ASSERT_EQ(a, f.alpha(f.w - 1 - x, last)) << x;
        if (a == 0x7F) break;  // beyond the edge columns
        EXPECT_GE(a, previous) << x;
        previous = a;
        if (a == 255 && first_opaque < 0) first_opaque = x;
    }
    // The bottom row's samples meet the outline between about 297 and 315
    // pixels in: past column 256.
    EXPECT_EQ(f.alpha(296, last), 0u);
    EXPECT_GT(f.alpha(300, last), 0u);
    EXPECT_GE(first_opaque, 314);
    EXPECT_LE(first_opaque, 316);
}

TEST(Silhouette, CollapsedNotchEarsAndCorners) {
    Frame f(200, 36);
    apply_silhouette(f.px.data(), f.w, f.h, f.stride, 0, 0, 1.0);

    // Straight sides: the 6-unit ears leave columns 0..5 clear.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(f.alpha(x, 15), 0u) << x;
    EXPECT_EQ(f.alpha(6, 15), 255u);
    EXPECT_EQ(f.alpha(7, 15), 0x7Fu);  // beyond the edge columns: untouched
    EXPECT_EQ(f.alpha(100, 15), 0x7Fu);
    EXPECT_EQ(f.alpha(193, 15), 255u);
    EXPECT_EQ(f.alpha(194, 15), 0u);

    // The top row flares out to the full width.
    EXPECT_GT(f.alpha(3, 0), 0u);
    EXPECT_LT(f.alpha(3, 0), 255u);
    EXPECT_EQ(f.alpha(5, 0), 0x7Fu);  // the ear reaches only 3.2 units into row 0
    // The bottom corners are cut by the radius 10 on top of the ear inset:
    // the last row's samples lie 11.8 to 14.9 units in, and column j
    // reaches j + 1 units.
    EXPECT_EQ(f.alpha(10, 35), 0u);
    EXPECT_GT(f.alpha(11, 35), 0u);
    EXPECT_GT(f.alpha(14, 35), 0u);
    EXPECT_LT(f.alpha(14, 35), 255u);
    EXPECT_EQ(f.alpha(16, 35), 0x7Fu);
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 100; ++x) EXPECT_EQ(f.alpha(x, y), f.alpha(199 - x, y)) << x << "," << y;
    }
    // The padding beyond the width is never written.
    EXPECT_EQ(f.at(200, 15), 0x7FC8A064u);
}

TEST(Silhouette, EdgePixelsArePremultiplied) {
    Frame f(200, 36);
    for (uint32_t& p : f.px) p = 0xFFC8A064u;
    apply_silhouette(f.px.data(), f.w, f.h, f.stride, 0, 0, 1.0);
    int partial = 0;
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 30; ++x) {
            const uint32_t p = f.at(x, y), a = p >> 24;
            EXPECT_EQ((p >> 16) & 0xFF, 0xC8u * a / 255);
            EXPECT_EQ((p >> 8) & 0xFF, 0xA0u * a / 255);
            EXPECT_EQ(p & 0xFF, 0x64u * a / 255);
            partial += (a > 0 && a < 255) ? 1 : 0;
        }
    }
    EXPECT_GT(partial, 10);  // anti-aliased, not a hard cut
}

TEST(Silhouette, ScaleOpenAndShortFrames) {
    Frame open(810, 366);  // 540 x 244 at 1.5
    apply_silhouette(open.px.data(), open.w, open.h, open.stride, 1, 0, 1.5);
    EXPECT_EQ(open.alpha(8, 180), 0u);  // ear 9 px
    EXPECT_EQ(open.alpha(9, 180), 255u);
    // Bottom radius 26 x 1.5 = 39: the last row's samples lie 39.5 to 45.8 in.
    EXPECT_EQ(open.alpha(38, 365), 0u);
    EXPECT_EQ(open.alpha(47, 365), 0x7Fu);

    // Minimal bar 120 x 6: the bottom radius is held to half the height.
    Frame bar(120, 6);
    apply_silhouette(bar.px.data(), bar.w, bar.h, bar.stride, 0, 0, 1.0);
    EXPECT_EQ(bar.alpha(60, 3), 0x7Fu);
    EXPECT_LT(bar.alpha(2, 5), 255u);

    // Degenerate frames are left alone.
    Frame tiny(1, 1);
    apply_silhouette(tiny.px.data(), 1, 1, tiny.stride, 0, 0, 1.0);
    EXPECT_EQ(tiny.alpha(0, 0), 0x7Fu);
    apply_silhouette(nullptr, 10, 10, 10, 0, 0, 1.0);
    apply_silhouette(tiny.px.data(), 4, 1, 2, 0, 0, 1.0);
    apply_silhouette(tiny.px.data(), 1, 1, 4, 0, 0, std::nan(""));
    EXPECT_EQ(tiny.alpha(0, 0), 0x7Fu);
}

}  // namespace
}  // namespace halvane::render
