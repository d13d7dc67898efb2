/*
 * Tests the image decoder on images built in the test itself: PNGs put together by hand from
 * zlib-compressed rows, BMPs and JPEGs written by stb_image_write, and one fixed JPEG byte table.
 * put_be and add_chunk write PNG chunks (length, type, body, CRC), and compressed_png stacks IHDR,
 * IDAT and IEND into a whole file. The tests call decode_image_rgba with a byte budget and read
 * last_decode_peak_bytes after each decode to see what it used. image_dimensions reads only the
 * header, and bmp_rows_present and jpeg_scans_use_defined_tables are checks that must agree with
 * the full decode. decode_image_pixels passes the decoder's buffer to a callback, and the failure
 * cases check that the callback is not run.
 */
#include "base/image_decode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace halvane {
namespace {

// The budget given to clipboard-sized decodes; LargestClipboardImagesFitTheBudget checks that the
// measured peak stays at or under it.
constexpr size_t kClipboardDecodeBudget = 25'165'824;

// Appends v as four bytes, most significant first, as PNG stores lengths, dimensions and CRCs; for
// example 300 gives 00 00 01 2C.
void put_be(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length field counts only the body, and the CRC covers type and body but not the length;
// start marks where the type begins so the length stays out of the CRC.
void add_chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
    put_be(png, static_cast<uint32_t>(body.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    put_be(png, static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// A deflate-compressed PNG; colour type 6 (RGBA) or 2 (RGB).
std::vector<uint8_t> compressed_png(uint32_t width, uint32_t height, uint8_t colour_type) {
    // Any colour type other than 6 gets three channels; only 2 and 6 are passed in.
    const size_t channels = colour_type == 6 ? 4 : 3;
    std::vector<uint8_t> raw;
    // Each row is one filter byte plus width*channels samples, so 1000 x 2900 RGBA needs 4001 *
    // 2900 = 11,602,900 raw bytes.
    raw.reserve((width * channels + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        // Filter type 0, so the samples that follow are stored unchanged.
        raw.push_back(0);
        // Values change only every 64 bytes across and every 64 rows down, so the data compresses
        // well while the decoded size stays large.
        for (uint32_t x = 0; x < width * channels; ++x) raw.push_back(static_cast<uint8_t>((x / 64 + y / 64) * 37));
    }
    // compressBound gives an upper bound; compress2 writes the real length back into size, which
    // then trims z. Level 1 is the fastest setting.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(size);
    EXPECT_EQ(compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1), Z_OK);
    z.resize(size);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put_be(ihdr, width);
    put_be(ihdr, height);
    // Bit depth 8, the colour type, then compression, filter and interlace methods all 0, so the
    // image is not interlaced.
    ihdr.insert(ihdr.end(), {8, colour_type, 0, 0, 0});
    add_chunk(png, "IHDR", ihdr);
    add_chunk(png, "IDAT", z);
    // IEND has an empty body, so its chunk is just 12 bytes.
    add_chunk(png, "IEND", {});
    return png;
}

// The clipboard's largest images (2,900,000 pixels) decode within its budget.
TEST(ImageDecode, LargestClipboardImagesFitTheBudget) {
    struct Case {
        uint32_t width, height;
        uint8_t colour_type;
    } cases[] = {{1000, 2900, 6}, {1000, 2900, 2}};
    // 2,900,000 pixels give 11,600,000 output bytes in either case; the RGB source must still come
    // out as four channels.
    for (const auto& c : cases) {
        // Passing width and height also requires the image to have exactly that size, as the 64 x
        // 63 case below shows.
        const auto image = decode_image_rgba(compressed_png(c.width, c.height, c.colour_type),
                                             kClipboardDecodeBudget, c.width, c.height);
        ASSERT_TRUE(image.has_value()) << c.width << "x" << c.height << " type " << int{c.colour_type}
                                       << ", peak " << last_decode_peak_bytes();
        EXPECT_EQ(image->rgba.size(), size_t{c.width} * c.height * 4);
        // The peak is checked as well as success, so growth in the decoder's working memory shows
        // up before it passes the budget.
        EXPECT_LE(last_decode_peak_bytes(), kClipboardDecodeBudget);
    }
}

TEST(ImageDecode, BudgetCountsTheDecodersAllocations) {
    const std::vector<uint8_t> png = compressed_png(64, 64, 6);
    const auto decoded = decode_image_rgba(png, kClipboardDecodeBudget, 64, 64);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->rgba.size(), 64u * 64u * 4u);
    const size_t peak = last_decode_peak_bytes();
    // The peak includes at least the output buffer: 64 * 64 * 4 = 16,384 bytes.
    EXPECT_GE(peak, decoded->rgba.size());

    // A budget equal to the peak succeeds and one byte less fails, so the budget is an inclusive
    // limit on the same count the peak reports.
    EXPECT_TRUE(decode_image_rgba(png, peak).has_value()) << "the peak itself fits";
    EXPECT_FALSE(decode_image_rgba(png, peak - 1).has_value());
    // Asking for 63 rows of a 64-row image fails even within budget.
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

// Writes a 24-bit BMP with every sample 0x5A. The lambda has no captures, so it reaches the output
// vector through stb's context pointer.
std::vector<uint8_t> bmp(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3, 0x5A);
    std::vector<uint8_t> out;
    stbi_write_bmp_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<uint8_t*>(data);
            static_cast<std::vector<uint8_t>*>(context)->insert(
                static_cast<std::vector<uint8_t>*>(context)->end(), bytes, bytes + size);
        },
        &out, width, height, 3, rgb.data());
    return out;
}

// A BMP's rows are uncompressed: a file that stops short of them is refused
// before any pixel is decoded, as the decoder would otherwise decode the
// missing rows as zeros at the full declared size.
TEST(ImageDecode, BmpShorterThanItsRowsIsRefused) {
    // 33 pixels * 3 = 99 bytes per row, padded to 100. That makes 2,000 bytes of rows after the
    // 54-byte header.
    const std::vector<uint8_t> whole = bmp(33, 20);  // rows of 99 bytes and one of padding
    const size_t stride = 100;
    std::vector<uint8_t> top_down = whole;
    const int32_t minus_twenty = -20;
    // Offset 22 is the height field; a negative height stores the rows top first.
    std::memcpy(&top_down[22], &minus_twenty, 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
    } cases[] = {
        {"whole", whole, true},
        {"top row first", top_down, true},
        {"without the last row's padding", {whole.begin(), whole.end() - 1}, true},
        {"one byte of the last row missing", {whole.begin(), whole.end() - 2}, false},
        {"one row missing", {whole.begin(), whole.end() - stride}, false},
        {"header only", {whole.begin(), whole.begin() + 54}, false},
    };
    // Dropping only the final padding byte still decodes, but dropping one more cuts a pixel byte
    // and fails. The pre-check, the full decode and the callback decode must all agree on each
    // case.
    for (const Case& c : cases) {
        EXPECT_EQ(bmp_rows_present(c.bytes), c.decodes) << c.what;
        EXPECT_EQ(decode_image_rgba(c.bytes, kClipboardDecodeBudget).has_value(), c.decodes) << c.what;
        EXPECT_EQ(decode_image_pixels(c.bytes, kClipboardDecodeBudget, 3, 0, 0, [](auto) {}), c.decodes)
            << c.what;
    }
    // What a fuzzer found: 160 bytes declaring 3,880 x 7,680 pixels.
    std::vector<uint8_t> claim(whole.begin(), whole.begin() + 160);
    const int32_t wide = 3880, tall = 7680;
    // Offsets 18 and 22 are width and height. 3,880 x 7,680 is 29,798,400 pixels, while the 106
    // bytes after the header hold less than one 11,640-byte row.
    std::memcpy(&claim[18], &wide, 4);
    std::memcpy(&claim[22], &tall, 4);
    EXPECT_TRUE(image_dimensions(claim).has_value()) << "its header alone is readable";
    // The 119,193,600-byte RGBA output would fit the 1,073,741,824-byte budget, so the missing
    // rows alone must cause the refusal.
    EXPECT_FALSE(decode_image_rgba(claim, size_t{1} << 30).has_value());
}

TEST(ImageDecode, NotAnImage) {
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(decode_image_rgba(junk, kClipboardDecodeBudget).has_value());
    // Empty input and plain text fail both the decode and the header read.
    EXPECT_FALSE(decode_image_rgba({}, kClipboardDecodeBudget).has_value());
    EXPECT_FALSE(image_dimensions(junk).has_value());
    EXPECT_FALSE(image_dimensions({}).has_value());
}


// A baseline 24 x 16 JPEG written by stb_image_write (DC and AC tables 0 and 1).
std::vector<uint8_t> baseline_jpeg() {
    // 24 * 16 * 3 = 1,152 samples; i * 7 wraps at 256, giving varied values. Quality is 90.
    std::vector<uint8_t> rgb(24 * 16 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, 24, 16, 3, rgb.data(), 90);
    return out;
}

// Returns the offset of the first FF byte followed by marker, or jpeg.size() when there is none;
// callers treat size() as not found.
size_t find_marker(const std::vector<uint8_t>& jpeg, uint8_t marker) {
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
    return jpeg.size();
}

// A progressive JPEG whose second scan uses AC table 0 before any DHT defines
// it; the decoder used to read past its tables on it.
const std::vector<uint8_t> kUndefinedAcTableJpeg = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x02, 0x02, 0x02, 0x21,
    0x02, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x06, 0x04, 0x04, 0x04, 0x04, 0x04, 0x08, 0x06,
    0x06, 0x05, 0x06, 0x09, 0x08, 0x0a, 0x0a, 0x09, 0x08, 0x09, 0x09, 0x0a, 0x0c, 0x0f, 0x0c, 0x0a,
    0x0b, 0x0e, 0x0b, 0x09, 0x09, 0x0d, 0x11, 0x0d, 0x0e, 0x0f, 0x10, 0x10, 0x11, 0x10, 0x0a, 0x0c,
    0x12, 0x13, 0x12, 0x10, 0x13, 0x0f, 0x10, 0x10, 0x10, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x01, 0x00,
    0x00, 0x69, 0x03, 0xfe, 0xf7, 0xfb, 0xfb, 0xf7, 0xef, 0xf4, 0xf6, 0x0b, 0x10, 0x10, 0x10, 0x10,
    0x10, 0x10, 0xff, 0xff, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
    0xff, 0xc2, 0x00, 0x11, 0x08, 0x00, 0x14, 0x09, 0x1e, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01,
    0x03, 0x11, 0x01, 0xff, 0xc4, 0x00, 0x16, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x07, 0xff, 0xc4, 0x00, 0x17, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x07, 0x05, 0x08, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x10, 0x03, 0x10, 0x00,
    0x00, 0x01, 0xcb, 0xb3, 0xfa, 0x14, 0x01, 0x12, 0xc1, 0x2c, 0x00, 0x49, 0xa8, 0x4e, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0xff, 0xda, 0x00,
    0x08, 0x01, 0x01, 0x00, 0x06, 0x3f, 0x02, 0x4f, 0xff, 0xc4, 0x00, 0x16, 0x10, 0x01, 0x01, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x71, 0x61,
    0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3f, 0x21, 0xb5, 0x13, 0x6b, 0x52, 0xd6, 0xd1,
    0xa3, 0x46, 0x8f, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x10,
    0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0x00, 0xdb, 0x6f, 0xff, 0x00, 0xc4, 0x14, 0x11, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x35, 0xff,
    0xda, 0x00, 0x08, 0x01, 0x03, 0x01, 0x01, 0x3f, 0x10, 0x4a, 0xaa, 0xad, 0xb6, 0xff, 0xc4, 0x00,
    0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x4a,
    0xa0, 0x09, 0x24, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00,
    0x01, 0x3f, 0x10, 0x4a, 0x5b, 0xaa, 0xad, 0xb6, 0x0a, 0x09,
};

TEST(ImageDecode, RefusesJpegScansThatNameUndefinedHuffmanTables) {
    const std::vector<uint8_t> good = baseline_jpeg();
    const size_t sos = find_marker(good, 0xDA);
    ASSERT_LT(sos, good.size());
    const auto decoded = decode_image_rgba(good, 1 << 20);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 24u);
    EXPECT_EQ(decoded->height, 16u);

    // The first component's selector byte sits after the length, the count
    // and the component id.
    const size_t selectors = sos + 2 + 2 + 1 + 1;
    struct Case {
        const char* name;
        uint8_t tables;
    } cases[] = {{"undefined AC table", 0x02}, {"undefined DC table", 0x30}, {"both undefined", 0xFF}};
    // The selector's high nibble names the DC table and the low nibble the AC table: 0x02 asks for
    // AC table 2, 0x30 for DC table 3, and 0xFF for 15 and 15, while only tables 0 and 1 are
    // written.
    for (const Case& c : cases) {
        std::vector<uint8_t> jpeg = good;
        jpeg[selectors] = c.tables;
        EXPECT_FALSE(decode_image_rgba(jpeg, 1 << 20)) << c.name;
    }

    // Padding before a segment: the decoder skips to the next marker, and
    // so must the check, or the scans behind it go unseen.
    std::vector<uint8_t> padded = good;
    // The three padding bytes go before SOF0, which comes before SOS, so the scan's selector byte
    // moves three places, hence selectors + 3.
    const size_t sof = find_marker(padded, 0xC0);
    ASSERT_LT(sof, sos);
    padded.insert(padded.begin() + static_cast<std::ptrdiff_t>(sof), {0x00, 0x10, 0x20});
    EXPECT_TRUE(decode_image_rgba(padded, 1 << 20)) << "padding alone";
    padded[selectors + 3] = 0x02;
    // The pre-check is called directly here, as well as through the decode below.
    EXPECT_FALSE(jpeg_scans_use_defined_tables(padded)) << "padding, then an undefined AC table";
    EXPECT_FALSE(decode_image_rgba(padded, 1 << 20));

    // Every DHT segment removed: the scan names tables nobody defined.
    std::vector<uint8_t> no_tables = good;
    // Each pass finds the first remaining DHT and reads its big-endian length, which counts its
    // own two bytes but not the marker. It erases marker plus length, and the loop ends when
    // find_marker returns size().
    for (size_t dht = find_marker(no_tables, 0xC4); dht < no_tables.size(); dht = find_marker(no_tables, 0xC4)) {
        const size_t length = size_t(no_tables[dht + 2]) << 8 | no_tables[dht + 3];
        no_tables.erase(no_tables.begin() + dht, no_tables.begin() + dht + 2 + length);
    }
    EXPECT_FALSE(decode_image_rgba(no_tables, 1 << 20));

    EXPECT_FALSE(decode_image_rgba(kUndefinedAcTableJpeg, 1 << 20));
    // The fixed byte table must fail through both entry points.
    EXPECT_FALSE(decode_image_pixels(kUndefinedAcTableJpeg, 1 << 20, 3, 0, 0, [](auto) {}));
}

// The decoder's own buffer, handed over without a copy: the same pixels as
// decode_image_rgba, with or without alpha; nothing handed over on failure.
TEST(ImageDecode, PixelsWithoutACopy) {
    // decode_image_rgba serves as the reference; decode_image_pixels must match it at 3 and 4
    // channels for each colour type.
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
            // The expected bytes are the first channels bytes of each RGBA pixel, so the
            // three-channel case drops alpha.
            for (size_t i = 0; i < rgba->rgba.size(); i += 4)
                want.insert(want.end(), rgba->rgba.begin() + long(i), rgba->rgba.begin() + long(i) + channels);
            EXPECT_EQ(got, want) << channels << " channels";
        }
    }
    const auto png = compressed_png(64, 64, 6);
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    struct Case {
        const char* what;
        // A span only views png and junk, which outlive the cases.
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
        // used records whether the callback ran; on every failure it must stay false.
        bool used = false;
        // Width 0 with a height still fails on a height mismatch; in the BMP cases 0 for both
        // sizes decodes with no size check.
        EXPECT_FALSE(decode_image_pixels(c.data, c.budget, c.channels, 0, c.height,
                                         [&](std::span<const uint8_t>) { used = true; }))
            << c.what;
        EXPECT_FALSE(used) << c.what;
    }
}

}  // namespace
}  // namespace halvane
