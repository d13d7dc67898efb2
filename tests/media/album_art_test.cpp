// Album art: bars taken away, the fill-crop, byte and pixel bounds, formats.
#include <gtest/gtest.h>

#include <cmath>

#include "base/image_decode.h"
#include "base/image_scale.h"
#include "media/album_art.h"
#include "media/art_images.h"

namespace halvane::media {
namespace {

using testing::make_bmp;
using testing::Rgb;

// Lays out w x h pixels row by row with three bytes each, in r, g, b order. This is the packed
// layout the trimming and scaling calls below take with 3 channels.
std::vector<uint8_t> rgb_image(uint32_t w, uint32_t h, const std::function<Rgb(uint32_t, uint32_t)>& f) {
    std::vector<uint8_t> out;
    out.reserve(size_t{w} * h * 3);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const Rgb p = f(x, y);
            out.insert(out.end(), {p.r, p.g, p.b});
        }
    return out;
}

// A picture of (pw x ph) at (px, py) on a black canvas; the picture is grey
// with a darker frame so its edges differ from black too.
std::function<Rgb(uint32_t, uint32_t)> picture_on_black(uint32_t px, uint32_t py, uint32_t pw,
                                                         uint32_t ph) {
    // Bounds are half-open: px + pw is the first column outside the picture, and py + ph is the
    // first row below it.
    return [=](uint32_t x, uint32_t y) {
        const bool inside = x >= px && x < px + pw && y >= py && y < py + ph;
        return inside ? Rgb{180, 120, 60} : Rgb{0, 0, 0};
    };
}

// Rows give the rectangle trim_letterbox must keep, as x, y, width, height. A rectangle equal to
// the whole image means nothing was cut. Only the 640 x 480 row crops, because its square picture
// meets every rule the other labels name.
TEST(TrimLetterbox, KeepsOrCropsAsTheRulesSay) {
    struct Case {
        const char* what;
        uint32_t w, h;
        std::function<Rgb(uint32_t, uint32_t)> f;
        PixelRect expected;
    } cases[] = {
        {"1000 x 750 with bands of 125 rows: 1000 x 500 is not within 10 % of square", 1000, 750,
         picture_on_black(0, 125, 1000, 500), {0, 0, 1000, 750}},
        {"640 x 480 frame with a centred 360 x 360 picture", 640, 480,
         picture_on_black(140, 60, 360, 360), {140, 60, 360, 360}},
        {"under 16 pixels a side is kept", 15, 40, picture_on_black(2, 10, 11, 11), {0, 0, 15, 40}},
        {"uniform image is kept", 64, 64, [](uint32_t, uint32_t) { return Rgb{9, 9, 9}; },
         {0, 0, 64, 64}},
        {"content touching top and bottom is kept", 300, 200, picture_on_black(50, 0, 200, 200),
         {0, 0, 300, 200}},
        {"differences of 28 or less are background", 100, 100,
         [](uint32_t x, uint32_t y) {
             // Inside the square no channel differs from black by more than 28, so no content is
             // found and the whole image is kept.
             return x > 30 && x < 70 && y > 30 && y < 70 ? Rgb{28, 0, 28} : Rgb{0, 0, 0};
         },
         {0, 0, 100, 100}},
        {"narrow content (under a third of the width) is kept", 300, 100,
         picture_on_black(140, 20, 60, 60), {0, 0, 300, 100}},
    };
    for (const Case& c : cases) {
        const auto rgb = rgb_image(c.w, c.h, c.f);
        EXPECT_EQ(trim_letterbox(rgb, c.w, c.h), c.expected) << c.what;
    }
}

// Filling 136 x 136 from 300 x 100 scales by 1.36 to 408 x 136 and keeps the centre 136 columns
// from offset 136. Those columns map back to source columns 100 to 200, which is exactly the green
// third.
TEST(DecodeAlbumArt, FillCropsThe300x100Centre) {
    // Red outer thirds, green middle third: the fill keeps the middle.
    const auto bmp = make_bmp(300, 100, [](uint32_t x, uint32_t) {
        return x >= 100 && x < 200 ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
    });
    const auto art = decode_album_art(bmp);
    ASSERT_TRUE(art);
    // The result holds one packed value per pixel, so it has 136 x 136 entries.
    ASSERT_EQ(art->size(), 136u * 136u);
    // Away from the crop's edges, where the filter reaches the red thirds.
    for (size_t i : {size_t{2 * 136 + 2}, size_t{68 * 136 + 68}, size_t{133 * 136 + 133}}) {
        // Bits 16 to 23 hold red and bits 8 to 15 hold green, so each sampled pixel must have no
        // red and nearly full green.
        EXPECT_EQ((*art)[i] & 0xFF0000u, 0u) << i;
        EXPECT_GT(((*art)[i] >> 8) & 0xFF, 245u) << i;
    }
}

// The 360 x 360 picture is trimmed out before scaling, so the corners and the centre of the result
// all carry its colour {180, 120, 60}, packed as 0xB4783C.
TEST(DecodeAlbumArt, LetterboxedFrameKeepsOnlyThePicture) {
    const auto bmp = make_bmp(640, 480, picture_on_black(140, 60, 360, 360));
    const auto art = decode_album_art(bmp);
    ASSERT_TRUE(art);
    for (size_t i : {size_t{0}, size_t{135}, size_t{136 * 135}, size_t{68 * 136 + 68}})
        EXPECT_EQ((*art)[i], 0xB4783Cu) << i;
}

// Each input must give an empty optional: empty data, a 10,000,001-byte buffer that begins with a
// valid image, a GIF, and a "BM" header followed by noise.
TEST(DecodeAlbumArt, RefusesBadInput) {
    const auto good = testing::solid_bmp(16, 16, {1, 2, 3});
    EXPECT_TRUE(decode_album_art(good));
    EXPECT_FALSE(decode_album_art({}));
    std::vector<uint8_t> big(10'000'001, 0);
    std::copy(good.begin(), good.end(), big.begin());
    EXPECT_FALSE(decode_album_art(big)) << "10,000,001 bytes";
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                      0,   0,   0,   255, 255, 255, ',', 0, 0, 0, 0, 1, 0, 1,
                                      0,   0,   2,   2,   'D', 1,   0,   ';'};
    EXPECT_FALSE(decode_album_art(gif));
    const std::vector<uint8_t> noise = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(decode_album_art(noise));
}

TEST(DecodeAlbumArt, PixelCapRefusedBeforeDecoding) {
    // A BMP header claiming 8,000 x 5,000 (40,000,000 pixels) over a few
    // bytes: refused from the header, the decoder never allocates.
    auto bmp = testing::solid_bmp(2, 2, {1, 2, 3});
    auto set32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // Offsets 18 and 22 hold the BMP header's width and height, which set32 writes in
    // little-endian order. The file itself stays only a few bytes long.
    set32(18, 8000);
    set32(22, 5000);
    const auto size = image_dimensions(bmp);
    ASSERT_TRUE(size);
    EXPECT_EQ(uint64_t{size->width} * size->height, 40'000'000u);
    EXPECT_FALSE(decode_album_art(bmp));
    // The decoder's peak measure must stay at or below 64 KiB, far below what 40,000,000 pixels
    // would need.
    EXPECT_LE(last_decode_peak_bytes(), 64u * 1024u) << "only the header was read";
}

TEST(ScaleToFill, ComputesOnlyTheCropWithTheSamePixels) {
    // The fill of a long strip equals scaling the whole and cropping.
    struct Case {
        uint32_t w, h;
    } cases[] = {{300, 100}, {100, 300}, {137, 135}, {1000, 750}, {7, 40}};
    for (const Case& c : cases) {
        const auto src = rgb_image(c.w, c.h, [](uint32_t x, uint32_t y) {
            return Rgb{uint8_t(x * 7 + y), uint8_t(x * y), uint8_t(255 - y * 3)};
        });
        // The reference scales the whole image so its shorter side becomes 136, clamped to at
        // least 136, then crops the centre. For 137 x 135, s is 136/135, which gives 138 x 136 and
        // offsets of 1 and 0.
        const double s = std::max(136.0 / c.w, 136.0 / c.h);
        const uint32_t sw = std::max<uint32_t>(uint32_t(std::lround(c.w * s)), 136);
        const uint32_t sh = std::max<uint32_t>(uint32_t(std::lround(c.h * s)), 136);
        const auto whole = scale_image(src, c.w, c.h, 3, sw, sh);
        const auto fill = scale_to_fill(src, c.w, c.h, 3, 136, 136);
        ASSERT_TRUE(whole && fill) << c.w << "x" << c.h;
        const uint32_t ox = (sw - 136) / 2, oy = (sh - 136) / 2;
        int worst = 0;
        for (uint32_t y = 0; y < 136; ++y)
            for (uint32_t x = 0; x < 136; ++x)
                for (int k = 0; k < 3; ++k) {
                    const int a = fill->pixels[(size_t{y} * 136 + x) * 3 + k];
                    const int b = whole->pixels[((size_t{y} + oy) * sw + x + ox) * 3 + k];
                    worst = std::max(worst, std::abs(a - b));
                }
        // Zero tolerance: the direct fill must produce exactly the pixels of scale-then-crop, not
        // an approximation.
        EXPECT_EQ(worst, 0) << c.w << "x" << c.h;
    }
    // A 1 x 16,000 strip would scale to 136 x 2,176,000 before the crop.
    const std::vector<uint8_t> strip(16000 * 3, 77);
    // Uniform input must come out uniform, with 77 in every byte, whatever the filter samples.
    const auto thin = scale_to_fill(strip, 1, 16000, 3, 136, 136);
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->pixels, std::vector<uint8_t>(136 * 136 * 3, 77));
}

}  // namespace
}  // namespace halvane::media
