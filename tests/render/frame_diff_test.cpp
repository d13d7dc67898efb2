/*
 * Tests FrameDiff, which compares each frame with the last one it saw and returns the rectangle
 * that changed. Columns widen to 32-pixel bands and rows stay exact. The first frame, a new size,
 * a new placement or a reset returns the whole shown area.
 */
#include "render/frame_diff.h"

#include <gtest/gtest.h>

#include <vector>

namespace halvane::render {
namespace {

struct Frame {
    std::vector<uint32_t> px;
    PixelBuffer buf;
    // Every pixel starts opaque black, with the stride equal to the width.
    Frame(int32_t w, int32_t h) : px(size_t(w) * size_t(h), 0xFF000000u) {
        buf = PixelBuffer{px.data(), w, h, w};
    }
    void set(int32_t x, int32_t y, uint32_t v) { px[size_t(y) * size_t(buf.stride) + size_t(x)] = v; }
};

TEST(FrameDiff, TheChangedBandsAndRowsOnly) {
    Frame f(100, 40);  // bands of 32: 0-32, 32-64, 64-96, 96-100
    FrameDiff d;
    EXPECT_EQ(d.changed(f.buf, 100, 40, 0), (RectI{0, 0, 100, 40})) << "first frame: all of it";
    EXPECT_TRUE(d.changed(f.buf, 100, 40, 0).empty()) << "the same frame again";

    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> pixels;
        RectI expected;
    } cases[] = {
        {"one pixel", {{40, 10}}, {32, 10, 64, 11}},
        {"the last narrow band", {{99, 39}}, {96, 39, 100, 40}},
        {"two apart", {{1, 2}, {70, 30}}, {0, 2, 96, 31}},
    };
    uint32_t colour = 0xFF102030u;
    for (const Case& c : cases) {
        ++colour;
        for (auto [x, y] : c.pixels) f.set(x, y, colour);
        EXPECT_EQ(d.changed(f.buf, 100, 40, 0), c.expected) << c.name;
        // An empty result on the repeat shows that each call keeps the frame it compared.
        EXPECT_TRUE(d.changed(f.buf, 100, 40, 0).empty()) << c.name << ", again";
    }
    // Outside the shown area nothing counts.
    Frame g(100, 40);
    FrameDiff e;
    // The shown area is 50 × 20, so the later pixels at x 60 and y 30 fall outside it.
    e.changed(g.buf, 50, 20, 0);
    g.set(60, 5, 1);
    g.set(10, 30, 1);
    EXPECT_TRUE(e.changed(g.buf, 50, 20, 0).empty());
}

TEST(FrameDiff, ANewSizeOrPlacementOrResetIsWhole) {
    Frame f(100, 40);
    FrameDiff d;
    d.changed(f.buf, 100, 40, 0);
    EXPECT_EQ(d.changed(f.buf, 60, 40, 0), (RectI{0, 0, 60, 40})) << "narrower";
    EXPECT_EQ(d.changed(f.buf, 60, 30, 0), (RectI{0, 0, 60, 30})) << "lower";
    EXPECT_EQ(d.changed(f.buf, 60, 30, 7), (RectI{0, 0, 60, 30})) << "moved";
    EXPECT_TRUE(d.changed(f.buf, 60, 30, 7).empty());
    d.reset();
    EXPECT_EQ(d.changed(f.buf, 60, 30, 7), (RectI{0, 0, 60, 30})) << "reset";
    // A shown area larger than the buffer is clamped to the buffer's 100 × 40, and as a new size
    // it comes back whole.
    EXPECT_EQ(d.changed(f.buf, 500, 500, 7), (RectI{0, 0, 100, 40})) << "clamped to the frame";
}

}  // namespace
}  // namespace halvane::render
