// The shared scaler: sizes, the fill crop's centre, and that shrinking
// averages every source pixel rather than sampling a few.
#include "base/image_scale.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

std::vector<uint8_t> image(uint32_t w, uint32_t h, int channels, auto pixel) {
    std::vector<uint8_t> out;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) out.push_back(pixel(x, y, c));
    return out;
}

TEST(ImageScale, ShrinkingAveragesEverySourcePixel) {
    // One-pixel stripes alternating 0 and 255: a sampler would return one of
    // them, the widened filter returns about their mean (a 2.94 ratio leaves some beat).
    const auto src = image(400, 400, 3, [](uint32_t x, uint32_t, int) { return x % 2 ? 255 : 0; });
    const auto out = scale_image(src, 400, 400, 3, 136, 136);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->pixels.size(), 136u * 136u * 3u);
    for (uint32_t i = 3 * 136 * 10; i < 3 * 136 * 120; i += 3 * 7)
        EXPECT_NEAR(out->pixels[i], 127, 24) << "pixel " << i / 3;
}

TEST(ImageScale, FillCropsTheCentreAtTheTargetSize) {
    // 300 x 100, red on the outer thirds, green in the middle third: the fill
    // to 136 x 136 scales to 408 x 136 and keeps the middle.
    const auto src = image(300, 100, 3, [](uint32_t x, uint32_t, int c) {
        const bool middle = x >= 100 && x < 200;
        return (c == 1) == middle ? 255 : 0;
    });
    const auto out = scale_to_fill(src, 300, 100, 3, 136, 136);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, 136u);
    EXPECT_EQ(out->height, 136u);
    for (uint32_t y : {0u, 68u, 135u})
        for (uint32_t x : {2u, 68u, 133u}) {
            const size_t i = (size_t{y} * 136 + x) * 3;
            EXPECT_LT(out->pixels[i], 10) << x << "," << y;
            EXPECT_GT(out->pixels[i + 1], 245) << x << "," << y;
        }
}

TEST(ImageScale, RefusesInconsistentInput) {
    const std::vector<uint8_t> four(4, 1);
    EXPECT_FALSE(scale_image(four, 2, 2, 3, 1, 1)) << "size does not match";
    EXPECT_FALSE(scale_image(four, 0, 2, 1, 1, 1));
    EXPECT_FALSE(scale_image(four, 2, 2, 1, 0, 1));
    EXPECT_FALSE(scale_image(four, 2, 2, 1, 1, 20000));
    EXPECT_FALSE(scale_to_fill(four, 2, 2, 5, 1, 1));
    const auto same = scale_image(four, 2, 2, 1, 2, 2);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->pixels, four);
    const auto tiny = scale_to_fill(four, 1, 4, 1, 96, 96);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->pixels.size(), 96u * 96u);
}

}  // namespace
}  // namespace halvane
