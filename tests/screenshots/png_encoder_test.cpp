/*
 * Tests encode_png by parsing its output back: chunks_of splits the bytes and checks each CRC,
 * expect_round_trip checks the IHDR fields and the IHDR, IDAT..., IEND order, then decodes with
 * the general decoder and compares every pixel, with alpha 255. Further tests cover size checks on
 * the input, a sink that fails part-way, and how filter_row picks each row's filter.
 */
#include "screenshots/png_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <string>
#include <vector>

#include "base/image_decode.h"
#include "screenshots/screen_fixture.h"

namespace halvane::screenshots {
namespace {

// Reads a 4-byte big-endian number, the byte order PNG uses for lengths, sizes and CRCs.
uint32_t get_be(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Splits a PNG into chunks, checking each CRC; empty when malformed.
std::vector<Chunk> chunks_of(const std::vector<uint8_t>& png) {
    const std::array<uint8_t, 8> sig{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(sig.begin(), sig.end(), png.begin())) return {};
    std::vector<Chunk> out;
    size_t at = 8;
    while (at < png.size()) {
        // Comparing against what remains, rather than adding len to `at`, keeps the bounds check
        // from overflowing on a huge length.
        if (png.size() - at < 12) return {};
        const uint32_t len = get_be(&png[at]);
        if (png.size() - at - 12 < len) return {};
        Chunk c{std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8),
                std::vector<uint8_t>(png.begin() + long(at) + 8, png.begin() + long(at) + 8 + len)};
        const uint32_t crc = uint32_t(crc32(0, &png[at + 4], uInt(len + 4)));
        if (crc != get_be(&png[at + 8 + len])) return {};
        out.push_back(std::move(c));
        at += 12 + len;
    }
    return out;
}

std::vector<uint8_t> pattern(uint32_t w, uint32_t h) {
    std::vector<uint8_t> px(size_t(w) * h * 3);
    // Deterministic bytes that vary across the image and inside each pixel, so a wrong filter or
    // channel order shows up.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 7919u) >> 3 ^ (i / 3));
    return px;
}

// Returns the number of chunks.
size_t expect_round_trip(const std::vector<uint8_t>& rgb, uint32_t w, uint32_t h) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const std::vector<uint8_t> png = encode_png(rgb, w, h);
    EXPECT_FALSE(png.empty());

    const std::vector<Chunk> chunks = chunks_of(png);
    if (chunks.size() < 3) {
        ADD_FAILURE() << "chunks: " << chunks.size();
        return chunks.size();
    }
    EXPECT_EQ(chunks.front().type, "IHDR");
    const std::vector<uint8_t>& ihdr = chunks.front().data;
    if (ihdr.size() != 13u) {
        ADD_FAILURE() << "IHDR size";
        return chunks.size();
    }
    EXPECT_EQ(get_be(&ihdr[0]), w);
    EXPECT_EQ(get_be(&ihdr[4]), h);
    // IHDR's last five bytes: bit depth 8, colour type 2 (RGB), then compression, filter and
    // interlace methods, all 0.
    EXPECT_EQ((std::vector<uint8_t>(ihdr.begin() + 8, ihdr.end())),
              (std::vector<uint8_t>{8, 2, 0, 0, 0}));
    // Everything between the first and last chunk must be IDAT: no other chunk kinds are written.
    for (size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].type, "IDAT") << i;
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_TRUE(chunks.back().data.empty());

    // The 1 GiB cap is well above the largest test image: 3840*2160*4 is about 33 MB.
    const auto decoded = decode_image_rgba(png, size_t(1) << 30);
    if (!decoded || decoded->width != w || decoded->height != h) {
        ADD_FAILURE() << "does not decode to its size";
        return chunks.size();
    }
    size_t mismatches = 0;
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        for (int c = 0; c < 3; ++c) mismatches += decoded->rgba[i * 4 + c] != rgb[i * 3 + c];
        mismatches += decoded->rgba[i * 4 + 3] != 255;
    }
    EXPECT_EQ(mismatches, 0u);
    return chunks.size();
}

TEST(PngEncoder, ImagesDecodeToTheirInputWithOnlyTheThreeChunkKinds) {
    const std::array<std::array<uint32_t, 2>, 4> sizes{{{1, 1}, {1, 7}, {7, 1}, {333, 77}}};
    for (const auto& s : sizes) expect_round_trip(pattern(s[0], s[1]), s[0], s[1]);
}

TEST(PngEncoder, ScreenSizedImageRoundTripsInSeveralIdatChunks) {
    const auto rgb = fixture::screen_rgb(3840, 2160);
    // More than 3 chunks means the image data was split over at least two IDAT chunks.
    EXPECT_GT(expect_round_trip(rgb, 3840, 2160), 3u);
}

TEST(PngEncoder, RefusesInconsistentInput) {
    // 12 bytes hold exactly 4 RGB pixels, so 2x3 (18 bytes) and 5x1 (15 bytes) don't match and are
    // refused, as is any zero size.
    const std::vector<uint8_t> px(12);
    EXPECT_TRUE(encode_png(px, 0, 4).empty());
    EXPECT_TRUE(encode_png(px, 4, 0).empty());
    EXPECT_TRUE(encode_png(px, 2, 3).empty());  // 18 bytes needed
    EXPECT_TRUE(encode_png(px, 5, 1).empty());
}

// A sink that fails after a number of bytes.
class FailingSink final : public ByteSink {
public:
    explicit FailingSink(size_t budget) : budget_(budget) {}
    // A write that would go over the remaining budget fails as a whole, without consuming any of
    // it.
    bool write(std::span<const uint8_t> bytes) override {
        if (bytes.size() > budget_) return false;
        budget_ -= bytes.size();
        return true;
    }

private:
    size_t budget_;
};

TEST(PngEncoder, AFailedWriteAnywhereFailsTheEncoding) {
    const auto rgb = pattern(64, 64);
    const size_t full = encode_png(rgb, 64, 64).size();
    // The budgets run from nothing at all to one byte short of the full output, so a failure at
    // every stage, up to the very last write, must make the whole encoding report failure.
    for (size_t budget : {size_t(0), size_t(8), size_t(20), size_t(40), full - 12, full - 1}) {
        FailingSink sink(budget);
        EXPECT_FALSE(encode_png(rgb, 64, 64, sink)) << budget;
    }
}

// Two-pixel rows (each pixel grey: R = G = B) over a previous row.
struct FilterCase {
    std::array<uint8_t, 2> row;
    std::array<uint8_t, 2> previous;
    uint8_t expected;
};

std::vector<uint8_t> grey(const std::array<uint8_t, 2>& v) {
    return {v[0], v[0], v[0], v[1], v[1], v[1]};
}

// For each row and previous row, filter_row must return the chosen filter type, and the 2x2 image
// made of the two rows must still round-trip.
TEST(PngEncoder, EachRowTakesTheFilterWithTheSmallestSignedSumTiesToTheLowest) {
    const std::array<FilterCase, 7> cases{{
        {{60, 220}, {150, 170}, 0},   // None
        {{40, 70}, {200, 40}, 1},     // Sub
        {{110, 190}, {150, 200}, 2},  // Up
        {{70, 180}, {170, 40}, 3},    // Average
        {{180, 80}, {90, 30}, 4},     // Paeth
        {{0, 0}, {0, 0}, 0},          // all tie
        {{100, 50}, {100, 50}, 2},    // Up and Paeth both 0: Up
    }};
    for (const FilterCase& c : cases) {
        const auto row = grey(c.row);
        const auto prev = grey(c.previous);
        std::vector<uint8_t> out(6);
        EXPECT_EQ(filter_row(row, prev, out), c.expected)
            << int(c.row[0]) << "," << int(c.row[1]) << " over " << int(c.previous[0]) << ","
            << int(c.previous[1]);
        // The filtered row is what a decoder reverses.
        std::vector<uint8_t> image = prev;
        image.insert(image.end(), row.begin(), row.end());
        expect_round_trip(image, 2, 2);
    }
}

TEST(PngEncoder, SignedReadingMakesLargeBytesCheap) {
    // 255 is -1 read as signed: None costs 6, Sub 3 (255, then 0), Up the same
    // as None over zeros (ties go to None).
    const std::vector<uint8_t> row(6, 255), zeros(6, 0);
    std::vector<uint8_t> out(6);
    EXPECT_EQ(filter_row(row, zeros, out), 1);
    // The filtered Sub row: the first pixel has no left neighbour and stays 255, and each later
    // byte is 255 - 255 = 0.
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 255, 255, 0, 0, 0}));
}

}  // namespace
}  // namespace halvane::screenshots
