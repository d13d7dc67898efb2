// The streaming row reader against the general decoder, and what it leaves
// to that decoder or refuses.
#include "screenshots/png_rows.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "base/image_decode.h"

namespace halvane::screenshots {
namespace {

// Field order matters: the test cases fill these by position, as {w, h, depth, colour, interlace,
// raw, idat_piece, extra, end}.
struct PngSpec {
    uint32_t w = 1, h = 1;
    uint8_t depth = 8, colour = 2, interlace = 0;
    std::vector<uint8_t> raw;      // filtered rows, each led by its filter type
    size_t idat_piece = 0;         // split the image data into chunks this long (0: one)
    std::vector<std::string> extra;  // chunk types (empty data) put before the image data
    bool end = true;
};

// Builds a PNG byte by byte: signature, IHDR, the `extra` chunks, the zlib-compressed `raw` split
// into IDAT chunks, then IEND unless `end` is false. Each CRC covers type and data, as chunks_of
// expects.
std::vector<uint8_t> make_png(const PngSpec& s) {
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto put = [&out](uint32_t v) {
        for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
    };
    const auto chunk = [&](const std::string& type, const uint8_t* data, size_t n) {
        put(uint32_t(n));
        const size_t start = out.size();
        out.insert(out.end(), type.begin(), type.end());
        out.insert(out.end(), data, data + n);
        put(uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {s.w, s.h})
        for (int i = 3; i >= 0; --i) ihdr.push_back(uint8_t(v >> (8 * i)));
    // The zeros are compression and filter method; interlace comes from the spec.
    ihdr.insert(ihdr.end(), {s.depth, s.colour, 0, 0, s.interlace});
    chunk("IHDR", ihdr.data(), ihdr.size());
    for (const std::string& t : s.extra) chunk(t, nullptr, 0);
    uLongf size = compressBound(uLong(s.raw.size()));
    std::vector<uint8_t> z(size);
    compress2(z.data(), &size, s.raw.data(), uLong(s.raw.size()), 6);
    z.resize(size);
    const size_t piece = s.idat_piece == 0 ? z.size() : s.idat_piece;
    // With a piece length of 7, a 30-byte stream becomes five IDAT chunks, the last one 2 bytes
    // long.
    for (size_t at = 0; at < z.size(); at += piece) chunk("IDAT", z.data() + at, std::min(piece, z.size() - at));
    if (s.end) chunk("IEND", nullptr, 0);
    return out;
}

// Rows of pseudo-random bytes under the given filter types, in turn.
std::vector<uint8_t> rows(uint32_t w, uint32_t h, size_t bpp, std::vector<uint8_t> filters,
                          uint32_t seed = 7) {
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw.push_back(filters[y % filters.size()]);
        for (size_t i = 0; i < w * bpp; ++i) {
            seed = seed * 1103515245u + 12345u;
            raw.push_back(uint8_t(seed >> 16));
        }
    }
    return raw;
}

struct Read {
    PngRowsResult result;
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
};

// The header callback records the size and returns `accept`, which decides whether rows are read.
// The row callback appends each row as 4 bytes per pixel, so `rgba` matches decode_image_rgba's
// layout.
Read read(const std::vector<uint8_t>& png, size_t budget = size_t(64) << 20, bool accept = true) {
    Read r;
    r.result = read_png_rows(
        png, budget,
        [&](const PngRowsHeader& h) {
            r.w = h.width;
            r.h = h.height;
            return accept;
        },
        [&](const uint8_t* row) { r.rgba.insert(r.rgba.end(), row, row + size_t(r.w) * 4); });
    return r;
}

TEST(PngRows, RowsMatchTheGeneralDecoder) {
    struct Case {
        const char* what;
        PngSpec spec;
    };
    const std::vector<uint8_t> all{0, 1, 2, 3, 4};
    std::vector<Case> cases{
        {"1 x 1 RGB", {1, 1, 8, 2, 0, rows(1, 1, 3, {4})}},
        {"7 x 5 RGB, every filter", {7, 5, 8, 2, 0, rows(7, 5, 3, all)}},
        {"33 x 9 RGBA, every filter", {33, 9, 8, 6, 0, rows(33, 9, 4, all)}},
        {"1 x 6 RGBA, every filter", {1, 6, 8, 6, 0, rows(1, 6, 4, {4, 3, 2, 1, 0})}},
        {"data in 7-byte chunks, text chunks", {20, 4, 8, 2, 0, rows(20, 4, 3, all), 7, {"tEXt", "pHYs"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto png = make_png(c.spec);
        const Read r = read(png);
        ASSERT_EQ(r.result, PngRowsResult::Done);
        const auto want = decode_image_rgba(png, size_t(64) << 20);
        ASSERT_TRUE(want);
        EXPECT_EQ(r.w, want->width);
        EXPECT_EQ(r.h, want->height);
        // Byte-for-byte equality with the general decoder, including alpha for RGB input.
        EXPECT_EQ(r.rgba, want->rgba);
    }
}

TEST(PngRows, OtherKindsAreLeftToTheGeneralDecoderAndBrokenFilesFail) {
    using R = PngRowsResult;
    const auto rgb = [](PngSpec s) {
        if (s.raw.empty()) s.raw = rows(s.w, s.h, 3, {0, 1, 2, 3, 4});
        return make_png(s);
    };
    auto bad_filter = rows(4, 2, 3, {1});
    // Row 0 is 1 filter byte plus 4 pixels x 3 bytes, so index 13 is the second row's filter byte.
    bad_filter[1 + 12] = 5;  // the second row's filter type
    // The header declares 3 rows but the data holds only 2.
    auto short_png = make_png({4, 3, 8, 2, 0, rows(4, 2, 3, {0})});
    auto truncated = rgb({4, 3});
    truncated.resize(truncated.size() - 20);
    auto bad_zlib = rgb({4, 3});
    // 8 bytes of signature, 25 of IHDR chunk (12 + 13), then the IDAT's length and type (8) reach
    // the first byte of compressed data.
    bad_zlib[8 + 25 + 8] ^= 0xFF;  // the image data's first byte
    struct Case {
        const char* what;
        std::vector<uint8_t> png;
        R want;
    };
    const std::vector<Case> cases{
        {"grey", make_png({4, 3, 8, 0, 0, rows(4, 3, 1, {0})}), R::Unsupported},
        {"16-bit", make_png({4, 3, 16, 2, 0, rows(4, 3, 6, {0})}), R::Unsupported},
        {"interlaced", rgb({4, 3, 8, 2, 1}), R::Unsupported},
        {"transparency key", rgb({4, 3, 8, 2, 0, {}, 0, {"tRNS"}}), R::Unsupported},
        {"palette", rgb({4, 3, 8, 2, 0, {}, 0, {"PLTE"}}), R::Unsupported},
        {"no end chunk", rgb({4, 3, 8, 2, 0, {}, 0, {}, false}), R::Unsupported},
        {"truncated", truncated, R::Unsupported},
        {"not a PNG", {'B', 'M', 0, 0}, R::Unsupported},
        {"filter type 5", make_png({4, 2, 8, 2, 0, bad_filter}), R::Failed},
        {"too few rows", short_png, R::Failed},
        {"broken image data", bad_zlib, R::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = read(c.png);
        EXPECT_EQ(r.result, c.want);
        // When a kind is left to the general decoder, no rows may have been delivered before that
        // is decided.
        if (c.want == R::Unsupported) {
            EXPECT_TRUE(r.rgba.empty());
        }
    }
    // A refused header reads no rows.
    const Read refused = read(rgb({4, 3}), size_t(1) << 20, false);
    EXPECT_EQ(refused.result, R::Failed);
    EXPECT_TRUE(refused.rgba.empty());
}

TEST(PngRows, DataPastTheLastRowIsBoundByTheBudget) {
    // 100 x 100 RGB needs 30,100 bytes; these data go on for 24 MiB.
    std::vector<uint8_t> raw(size_t(24) << 20, 0);
    const auto bomb = make_png({100, 100, 8, 2, 0, raw});
    // 24 MiB of data exceed the 8 MiB budget but fit in 32 MiB, so the budget bounds the data
    // read, not just the image size.
    EXPECT_EQ(read(bomb, size_t(8) << 20).result, PngRowsResult::Failed);
    EXPECT_EQ(read(bomb, size_t(32) << 20).result, PngRowsResult::Done);
    // A little more than the image is tolerated, as the general decoder does.
    raw.resize(30'100 + 50);
    const Read r = read(make_png({100, 100, 8, 2, 0, raw}), size_t(1) << 20);
    EXPECT_EQ(r.result, PngRowsResult::Done);
    EXPECT_EQ(r.rgba.size(), size_t(100) * 100 * 4);
}

}  // namespace
}  // namespace halvane::screenshots
