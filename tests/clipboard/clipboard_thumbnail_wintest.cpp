// The canvas primitive of the Clipboard page's thumbnails on GDI+: ARGB
// pixels scaled nearest-neighbour into a box and blended at an opacity.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "render/renderer.h"

namespace halvane::render {
namespace {

// Channel by channel within a small tolerance.
bool close_to(uint32_t a, uint32_t b, int tolerance = 3) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xFF);
        const int y = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(x - y) > tolerance) return false;
    }
    return true;
}

TEST(ClipboardThumbnailWin, NearestNeighbourBlendedAtTheOpacity) {
    const auto r = Renderer::create(1.0f);
    r->begin_frame(100, 40);
    // Two pixels: opaque red, half-transparent blue; each becomes a 4 x 4 block.
    const std::vector<uint32_t> pixels{0xFFFF0000u, 0x800000FFu};
    r->canvas().draw_argb_image(pixels, 2, 1, RectF{10, 10, 8, 4}, 1.0f);
    r->canvas().draw_argb_image(pixels, 2, 1, RectF{40, 10, 8, 4}, 0.5f);
    r->canvas().draw_argb_image(pixels, 2, 1, RectF{70, 10, 8, 4}, 0.0f);
    r->end_frame();
    const PixelBuffer& f = r->frame();
    const auto px = [&](int x, int y) { return f.pixels[static_cast<size_t>(y) * f.stride + x]; };

    // Sharp edges: no blending between the two source pixels.
    EXPECT_TRUE(close_to(px(10, 10), 0xFFFF0000u)) << std::hex << px(10, 10);
    EXPECT_TRUE(close_to(px(13, 13), 0xFFFF0000u)) << std::hex << px(13, 13);
    EXPECT_TRUE(close_to(px(14, 10), 0xFF000080u)) << std::hex << px(14, 10);
    EXPECT_TRUE(close_to(px(17, 13), 0xFF000080u)) << std::hex << px(17, 13);
    EXPECT_EQ(px(18, 12), 0xFF000000u);
    EXPECT_EQ(px(12, 14), 0xFF000000u);
    // Half the opacity: half of each colour over the black frame.
    EXPECT_TRUE(close_to(px(41, 11), 0xFF800000u)) << std::hex << px(41, 11);
    EXPECT_TRUE(close_to(px(45, 11), 0xFF000040u)) << std::hex << px(45, 11);
    EXPECT_EQ(px(71, 11), 0xFF000000u);
}

}  // namespace
}  // namespace halvane::render
