/*
 * Checks how icons are placed and rasterised. icon_position splits a scaled coordinate into a
 * whole pixel and a quarter-pixel phase, and icon_key_code packs an icon, its variant and both
 * phases into one code. speaker_variant picks the speaker glyph from a level and a mute flag.
 * draw_icon_shapes records each icon's geometry on a RecordingCanvas, and extract_icon_mask crops
 * a raster's blue channel into a coverage mask. Together the position and key tests show that
 * sub-pixel placement is quantised to four phases per pixel, which is what lets a rendered icon be
 * reused from a cache.
 */
#include "render/icons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "render/recording_canvas.h"

namespace halvane::render {
namespace {

// Each case floors x times scale for the base and rounds the fraction times 4 for the phase. For
// example, 10.1 x 1.5 = 15.15 gives base 15 and 0.15 x 4 = 0.6, which rounds to 1. For -0.3, the
// floor is -1 and 0.7 x 4 = 2.8 rounds to 3.
TEST(IconPosition, QuarterPixelPhases) {
    struct Case {
        float x;
        double scale;
        int32_t base;
        int phase;
    };
    const Case cases[] = {
        {10, 1.0, 10, 0},
        {10.1f, 1.5, 15, 1},  // 15.15
        {10.2f, 1.5, 15, 1},  // 15.3
        {10.5f, 1.0, 10, 2},
        {10.6f, 1.5, 16, 0},  // 15.9: phase 3.6 rounds to 4, the next pixel's phase 0
        {-0.1f, 1.0, 0, 0},   // floor -1 and 0.9 x 4 rounds to 4
        {-0.3f, 1.0, -1, 3},
    };
    for (const Case& c : cases) {
        // Both axes get the same value, so the y fields must equal the x fields.
        const IconPosition p = icon_position(c.x, c.x, c.scale);
        EXPECT_EQ(p.base_x, c.base) << c.x;
        EXPECT_EQ(p.phase_x, c.phase) << c.x;
        EXPECT_EQ(p.base_y, p.base_x);
        EXPECT_EQ(p.phase_y, p.phase_x);
    }
    // A phase that rounds to 4 shares the cache entry of the next pixel.
    EXPECT_EQ(icon_position(15.9f, 15.9f, 1.0), icon_position(16, 16, 1.0));
    // A NaN coordinate still yields base 0 rather than an undefined integer.
    EXPECT_EQ(icon_position(std::nanf(""), 3, 1.0).base_x, 0);
}

// The loops build 15 icons x 5 variants x 16 phase pairs = 1200 keys. After sorting, adjacent_find
// finding no equal neighbours proves that no two keys share a code.
TEST(IconKey, CodesAreDistinctAndOriginCarriesThePhase) {
    std::vector<uint32_t> codes;
    for (int icon = 0; icon <= 14; ++icon)
        for (int variant = 0; variant <= 4; ++variant)
            for (int px = 0; px < 4; ++px)
                for (int py = 0; py < 4; ++py)
                    codes.push_back(icon_key_code(IconKey{icon, variant, px, py}));
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());

    // The expected values are (4 + phase / 4) / scale. For x, 4 + 2/4 = 4.5; for y, 4 + 3/4 =
    // 4.75. Both are divided by 1.5 to return to unscaled units.
    const PointF o = icon_raster_origin(2, 3, 1.5);
    EXPECT_FLOAT_EQ(o.x, 4.5f / 1.5f);
    EXPECT_FLOAT_EQ(o.y, 4.75f / 1.5f);
}

// Mute gives variant 4 whatever the level. Otherwise, levels up to 0.001 give 0, anything above
// gives 1, from 0.34 the result is 2, and from 0.67 it is 3.
TEST(SpeakerVariant, LevelsAndMute) {
    EXPECT_EQ(speaker_variant(0.9, true), 4);
    EXPECT_EQ(speaker_variant(0.0, false), 0);
    EXPECT_EQ(speaker_variant(0.001, false), 0);
    EXPECT_EQ(speaker_variant(0.0011, false), 1);
    EXPECT_EQ(speaker_variant(0.3399, false), 1);
    EXPECT_EQ(speaker_variant(0.34, false), 2);
    EXPECT_EQ(speaker_variant(0.67, false), 3);
    EXPECT_EQ(speaker_variant(std::nan(""), false), 0);  // unknown level
}

// Every point an op touches, widened by its stroke or radius.
RectF extent(const std::vector<DrawOp>& ops) {
    // The extremes start inverted so that the first point replaces them. With no ops the result
    // would have a negative size, which is why callers assert first that ops is non-empty.
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    auto add = [&](float x0, float y0, float x1, float y1) {
        l = std::min(l, x0), t = std::min(t, y0), r = std::max(r, x1), b = std::max(b, y1);
    };
    for (const DrawOp& op : ops) {
        // Half the stroke width is added on every side of each point, so thick strokes count their
        // full ink.
        const float half = op.width / 2;
        // Ops without points, such as rect fills, contribute their rect instead.
        if (op.points.empty()) {
            add(op.rect.x - half, op.rect.y - half, op.rect.right() + half, op.rect.bottom() + half);
        }
        for (const PointF& p : op.points) add(p.x - half, p.y - half, p.x + half, p.y + half);
    }
    return RectF{l, t, r - l, b - t};
}

// Icons 2 to 14 drawn at (100, 50) may spill at most 1 unit left or above the origin and must end
// within 20 units of it.
TEST(IconShapes, EveryIconStaysNearItsBoxAtItsOrigin) {
    for (int icon = 2; icon <= 14; ++icon) {
        RecordingCanvas c;
        draw_icon_shapes(c, icon, 3, 100, 50, TextPrimary);
        ASSERT_FALSE(c.ops.empty()) << icon;
        const RectF e = extent(c.ops);
        // The large tray gets its own limit: 18 x 1.35 + 2 = 26.3.
        const float limit = icon == IconTrayLarge ? 18 * 1.35f + 2 : 20;
        EXPECT_GE(e.x, 100 - 1) << icon;
        EXPECT_GE(e.y, 50 - 1) << icon;
        EXPECT_LE(e.right(), 100 + limit) << icon;
        EXPECT_LE(e.bottom(), 50 + limit) << icon;
        for (const DrawOp& op : c.ops) EXPECT_EQ(op.colour, TextPrimary);
    }
    // Ids outside 2 to 14, negative ones included, must record nothing at all.
    for (int icon : {0, 1, 15, -3}) {
        RecordingCanvas c;
        draw_icon_shapes(c, icon, 0, 0, 0, TextPrimary);
        EXPECT_TRUE(c.ops.empty()) << icon;
    }
}

TEST(IconShapes, SpeakerWavesFollowTheVariant) {
    struct Case {
        int variant;
        size_t beziers;
        size_t lines;
    };
    // Variants 1 to 3 add that many Bezier waves. Variant 4, the mute form, draws two polylines
    // and no waves.
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 2, 0}, Case{3, 3, 0}, Case{4, 0, 2}}) {
        RecordingCanvas canvas;
        draw_icon_shapes(canvas, IconSpeaker, c.variant, 0, 0, TextPrimary);
        // Every variant keeps exactly one filled polygon for the speaker body.
        EXPECT_EQ(canvas.of_kind(OpKind::FillPolygon).size(), 1u);
        EXPECT_EQ(canvas.of_kind(OpKind::StrokeBezier).size(), c.beziers) << c.variant;
        EXPECT_EQ(canvas.of_kind(OpKind::StrokePolyline).size(), c.lines) << c.variant;
    }
}

// Both trays are drawn at origin 0, so scaling about the origin multiplies each x coordinate and
// each stroke width by 1.35 directly.
TEST(IconShapes, LargeTrayIsTheTrayScaled) {
    RecordingCanvas small, large;
    draw_icon_shapes(small, IconTray, 0, 0, 0, TextPrimary);
    draw_icon_shapes(large, IconTrayLarge, 0, 0, 0, TextPrimary);
    ASSERT_EQ(small.ops.size(), large.ops.size());
    for (size_t i = 0; i < small.ops.size(); ++i) {
        EXPECT_FLOAT_EQ(large.ops[i].width, small.ops[i].width * 1.35f);
        ASSERT_EQ(large.ops[i].points.size(), small.ops[i].points.size());
        for (size_t k = 0; k < small.ops[i].points.size(); ++k) {
            EXPECT_FLOAT_EQ(large.ops[i].points[k].x, small.ops[i].points[k].x * 1.35f);
        }
    }
    // The tray's first op is a closed eight-point outline.
    EXPECT_TRUE(small.ops[0].closed);
    EXPECT_EQ(small.ops[0].points.size(), 8u);
}

TEST(IconMask, CutsTheBlueBoundingBox) {
    // Pixels are 0xAARRGGBB words, and only the low byte (blue) is read as coverage.
    std::vector<uint32_t> px(10 * 6, 0xFF000000u);
    const int stride = 10;
    px[2 * stride + 5] = 0xFF0000F7u;  // blue 247
    px[4 * stride + 7] = 0xFF000010u;
    px[3 * stride + 9] = 0xFFFFFF00u;  // red and green only: not coverage
    // The width is 9 while the stride is 10, so column 9 of each row lies outside the image even
    // though the buffer holds it.
    const IconMask m = extract_icon_mask(px.data(), 9, 6, stride);
    // The lit pixels at (5, 2) and (7, 4) bound a 3 x 3 box. Its offsets are the box corner minus
    // 4, and its coverage is stored row by row.
    EXPECT_EQ(m.offset_x, 5 - 4);
    EXPECT_EQ(m.offset_y, 2 - 4);
    EXPECT_EQ(m.width, 3);
    EXPECT_EQ(m.height, 3);
    const std::vector<uint8_t> expected{247, 0, 0, 0, 0, 0, 0, 0, 0x10};
    EXPECT_EQ(m.coverage, expected);

    // An all-black image, a null buffer, or a stride narrower than the width each give an empty
    // mask.
    std::vector<uint32_t> blank(16, 0xFF000000u);
    EXPECT_TRUE(extract_icon_mask(blank.data(), 4, 4, 4).empty());
    EXPECT_TRUE(extract_icon_mask(nullptr, 4, 4, 4).empty());
    EXPECT_TRUE(extract_icon_mask(blank.data(), 4, 4, 3).empty());
}

}  // namespace
}  // namespace halvane::render
