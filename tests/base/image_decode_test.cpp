#include "base/image_decode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace halvane {
namespace {

constexpr size_t kClipboardDecodeBudget = 25'165'824;

void put_be(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void add_chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
    put_be(png, static_cast<uint32_t>(body.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    put_be(png, static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// A deflate-compressed PNG; colour type 6 (RGBA) or 2 (RGB).
std::vector<uint8_t> compressed_png(uint32_t width, uint32_t height, uint8_t colour_type) {
    const size_t channels = colour_type == 6 ? 4 : 3;
    std::vector<uint8_t> raw;
    raw.reserve((width * channels + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (uint32_t x = 0; x < width * channels; ++x) raw.push_back(static_cast<uint8_t>((x / 64 + y / 64) * 37));
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(size);
    EXPECT_EQ(compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1), Z_OK);
    z.resize(size);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put_be(ihdr, width);
    put_be(ihdr, height);
    ihdr.insert(ihdr.end(), {8, colour_type, 0, 0, 0});
    add_chunk(png, "IHDR", ihdr);
    add_chunk(png, "IDAT", z);
    add_chunk(png, "IEND", {});
    return png;
}

// The clipboard's largest images (2,900,000 pixels) decode within its budget.
TEST(ImageDecode, LargestClipboardImagesFitTheBudget) {
    struct Case {
        uint32_t width, height;
        uint8_t colour_type;
    } cases[] = {{1000, 2900, 6}, {1000, 2900, 2}};
    for (const auto& c : cases) {
        const auto image = decode_image_rgba(compressed_png(c.width, c.height, c.colour_type),
                                             kClipboardDecodeBudget, c.width, c.height);
        ASSERT_TRUE(image.has_value()) << c.width << "x" << c.height << " type " << int{c.colour_type}
                                       << ", peak " << last_decode_peak_bytes();
        EXPECT_EQ(image->rgba.size(), size_t{c.width} * c.height * 4);
        EXPECT_LE(last_decode_peak_bytes(), kClipboardDecodeBudget);
    }
}

TEST(ImageDecode, BudgetCountsTheDecodersAllocations) {
    const std::vector<uint8_t> png = compressed_png(64, 64, 6);
    const auto decoded = decode_image_rgba(png, kClipboardDecodeBudget, 64, 64);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->rgba.size(), 64u * 64u * 4u);
    const size_t peak = last_decode_peak_bytes();
    EXPECT_GE(peak, decoded->rgba.size());

    EXPECT_TRUE(decode_image_rgba(png, peak).has_value()) << "the peak itself fits";
    EXPECT_FALSE(decode_image_rgba(png, peak - 1).has_value());
    EXPECT_FALSE(decode_image_rgba(png, kClipboardDecodeBudget, 64, 63).has_value()) << "size differs";
}

TEST(ImageDecode, DimensionsFromTheHeaderAlone) {
    const auto png = compressed_png(300, 20, 2);
    const auto size = image_dimensions(png);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 300u);
    EXPECT_EQ(size->height, 20u);
    // The header is enough: the pixel data need not be there.
    const std::vector<uint8_t> header_only(png.begin(), png.begin() + 33);
    EXPECT_TRUE(image_dimensions(header_only).has_value());
}

TEST(ImageDecode, NotAnImage) {
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(decode_image_rgba(junk, kClipboardDecodeBudget).has_value());
    EXPECT_FALSE(decode_image_rgba({}, kClipboardDecodeBudget).has_value());
    EXPECT_FALSE(image_dimensions(junk).has_value());
    EXPECT_FALSE(image_dimensions({}).has_value());
}

// The decoder's own buffer, handed over without a copy: the same pixels as
// decode_image_rgba, with or without alpha; nothing handed over on failure.
TEST(ImageDecode, PixelsWithoutACopy) {
    for (const uint8_t colour_type : {uint8_t{2}, uint8_t{6}}) {
        SCOPED_TRACE(int{colour_type});
        const auto png = compressed_png(70, 90, colour_type);
        const auto rgba = decode_image_rgba(png, kClipboardDecodeBudget);
        ASSERT_TRUE(rgba.has_value());
        for (const int channels : {3, 4}) {
            std::vector<uint8_t> got;
            ASSERT_TRUE(decode_image_pixels(png, kClipboardDecodeBudget, channels, 70, 90,
                                            [&](std::span<const uint8_t> px) { got.assign(px.begin(), px.end()); }));
            std::vector<uint8_t> want;
            for (size_t i = 0; i < rgba->rgba.size(); i += 4)
                want.insert(want.end(), rgba->rgba.begin() + long(i), rgba->rgba.begin() + long(i) + channels);
            EXPECT_EQ(got, want) << channels << " channels";
        }
    }
    const auto png = compressed_png(64, 64, 6);
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    struct Case {
        const char* what;
        std::span<const uint8_t> data;
        size_t budget;
        int channels;
        uint32_t height;
    };
    const Case failures[] = {
        {"not an image", junk, kClipboardDecodeBudget, 3, 0},
        {"empty", {}, kClipboardDecodeBudget, 3, 0},
        {"size differs", png, kClipboardDecodeBudget, 3, 63},
        {"over the budget", png, 1024, 3, 64},
        {"two channels", png, kClipboardDecodeBudget, 2, 64},
    };
    for (const Case& c : failures) {
        bool used = false;
        EXPECT_FALSE(decode_image_pixels(c.data, c.budget, c.channels, 0, c.height,
                                         [&](std::span<const uint8_t>) { used = true; }))
            << c.what;
        EXPECT_FALSE(used) << c.what;
    }
}

}  // namespace
}  // namespace halvane
