#include <gtest/gtest.h>

#include <vector>

#include "render/colour.h"
#include "render/coverage_mask.h"

using namespace halvane;
using namespace halvane::render;

namespace {

// A small frame filled with one pixel value.
struct Frame {
    Frame(int32_t w, int32_t h, uint32_t fill) : px(static_cast<size_t>(w) * h, fill) {
        buf = PixelBuffer{px.data(), w, h, w};
    }
    uint32_t at(int32_t x, int32_t y) const { return px[static_cast<size_t>(y) * buf.stride + x]; }
    std::vector<uint32_t> px;
    PixelBuffer buf;
};

}  // namespace

TEST(Opacity, FadesTowardBlackPerChannel) {
    EXPECT_EQ(fade(hex(0xF5F5F7), 0.5f), hex(0x7B7B7C));
    EXPECT_EQ(fade(hex(0xF5F5F7), 1.0f), hex(0xF5F5F7));
    EXPECT_EQ(fade(hex(0xF5F5F7), 0.0f), hex(0x000000));
    EXPECT_EQ(fade(hex(0x102030), -1.0f), hex(0x000000));
}

TEST(BlendMask, CoverageArithmeticAndOpaqueResult) {
    // Old pixel #204060 with alpha 0x10, blended with #F0C080.
    struct Case {
        uint8_t u;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 0x10204060u},    // untouched, alpha kept
        {255, 0xFFF0C080u},  // the colour, opaque
        // (0x20*127 + 0xF0*128 + 127)/255 = 0x88, (0x40*127+0xC0*128+127)/255 = 0x80,
        // (0x60*127 + 0x80*128 + 127)/255 = 0x70
        {128, 0xFF888070u},
        {1, 0xFF214160u},
    };
    for (const Case& c : cases) {
        Frame f(1, 1, 0x10204060u);
        CoverageMask m{RectI{0, 0, 1, 1}, {c.u}};
        blend_mask(f.buf, m, RectI{0, 0, 1, 1}, hex(0xF0C080));
        EXPECT_EQ(f.at(0, 0), c.expected) << "coverage " << int(c.u);
    }
}

TEST(BlendMask, TouchesOnlyMaskClipAndBuffer) {
    // A 4 x 4 full-coverage mask hanging over every edge of a 3 x 3 frame,
    // clipped further to the two left columns.
    Frame f(3, 3, 0xFF000000u);
    CoverageMask m{RectI{-1, 1, 3, 5}, std::vector<uint8_t>(16, 255)};
    blend_mask(f.buf, m, RectI{0, 0, 2, 100}, hex(0xFFFFFF));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const bool lit = y >= 1 && x < 2;
            EXPECT_EQ(f.at(x, y), lit ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
    }
}

TEST(BlendMask, RefusesMaskWhoseBytesDoNotMatchItsRect) {
    Frame f(2, 2, 0xFF000000u);
    CoverageMask m{RectI{0, 0, 2, 2}, {255, 255, 255}};
    EXPECT_FALSE(m.consistent());
    blend_mask(f.buf, m, f.buf.bounds(), hex(0xFFFFFF));
    for (uint32_t p : f.px) EXPECT_EQ(p, 0xFF000000u);
}

TEST(CompositePremultiplied, SkipsCopiesAndBlendsClipped) {
    Frame f(2, 2, 0xFF808080u);
    // Transparent, opaque red, half-covered premultiplied blue, and a pixel
    // that sums past 255.
    const std::vector<uint32_t> tile{0x00000000u, 0xFFFF0000u, 0x80000080u, 0x80FF8080u};
    composite_premultiplied(f.buf, tile, 2, 0, 0);
    EXPECT_EQ(f.at(0, 0), 0xFF808080u);
    EXPECT_EQ(f.at(1, 0), 0xFFFF0000u);
    // 0x80 * 127 / 255 rounds to 0x40; blue 0x80 + 0x40.
    EXPECT_EQ(f.at(0, 1), 0xFF4040C0u);
    EXPECT_EQ(f.at(1, 1), 0xFFFFC0C0u);

    Frame g(2, 2, 0xFF000000u);
    composite_premultiplied(g.buf, std::vector<uint32_t>(9, 0xFFFFFFFFu), 3, 1, -1);
    EXPECT_EQ(g.px, (std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}));
}

TEST(FramePixels, ClearAndOpaqueTouchOnlyTheTopLeftArea) {
    Frame f(3, 2, 0x12345678u);
    fill_pixels(f.buf, 2, 5, 0xFF000000u);
    EXPECT_EQ(f.px, (std::vector<uint32_t>{0xFF000000u, 0xFF000000u, 0x12345678u, 0xFF000000u,
                                           0xFF000000u, 0x12345678u}));
    Frame g(3, 2, 0x00345678u);
    make_opaque(g.buf, 2, 1);
    EXPECT_EQ(g.px, (std::vector<uint32_t>{0xFF345678u, 0xFF345678u, 0x00345678u, 0x00345678u,
                                           0x00345678u, 0x00345678u}));
}
