/*
 * Table-driven tests pin the acceptance rules of the clipboard payload parsers. They cover UTF-16
 * text blocks converted to UTF-8, the link and preview rules of text candidates, DIB and DIBV5
 * validation and layout, thumbnail sizing and sampling, PNG header checks, PNG conversion to a
 * top-down DIBV5, and the permission marker. Inputs come from the test-util builders and are often
 * patched in place with put_le at fixed header offsets before being passed in. Each table row
 * streams its name into the failure message, so a broken row names itself.
 */
#include "clipboard/clipboard_payload.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "clipboard/clipboard_formats.h"
#include "clipboard/clipboard_test_util.h"

namespace halvane::clipboard {
namespace {

using testing::DibSpec;
using testing::make_dib;
using testing::make_png;
using testing::put_le;
using testing::utf16_block;

// --- text --------------------------------------------------------------------

TEST(ClipboardText, BlockLayouts) {
    // A row pairs a raw block with the expected UTF-8, where nullopt means the block is refused
    // outright. The table shows that an empty block is refused, while a single stray byte still
    // gives an accepted empty string. Unpaired surrogates, high or low, each become one
    // replacement character, and the text after them is kept.
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        std::optional<std::string> utf8;
    } cases[] = {
        {"terminated", utf16_block(u"ab\0"), "ab"},
        {"no terminator", utf16_block(u"ab"), "ab"},
        {"stops at the first NUL", utf16_block(std::u16string(u"a\0b", 3)), "a"},
        {"odd trailing byte ignored", [] { auto b = utf16_block(u"ab"); b.push_back('c'); return b; }(), "ab"},
        {"single byte", {0x41}, ""},
        {"empty block", {}, std::nullopt},
        {"pair", utf16_block(u"\xD83C\xDFB5"), "\xF0\x9F\x8E\xB5"},
        {"lone high at the end", utf16_block(u"a\xD83C"), "a\xEF\xBF\xBD"},
        {"lone low", utf16_block(u"\xDFB5z"), "\xEF\xBF\xBDz"},
        {"high then a letter", utf16_block(u"\xD83Cz"), "\xEF\xBF\xBDz"},
        {"two highs then low", utf16_block(u"\xD83C\xD83C\xDFB5"), "\xEF\xBF\xBD\xF0\x9F\x8E\xB5"},
    };
    // Rows run independently, so one failing conversion does not hide the others.
    for (const auto& c : cases) {
        // Each block lives in its own heap buffer of exactly its size, so a
        // read past its end is caught by the address sanitizer.
        const std::vector<uint8_t> exact(c.block);
        EXPECT_EQ(clipboard_text_to_utf8(exact), c.utf8) << c.name;
    }
}

// Worked bound: kMaxTextBytes / 2 - 1 letters plus a NUL make exactly kMaxTextBytes bytes, which
// are accepted and give that many minus one UTF-8 bytes, one per letter.
TEST(ClipboardText, SizeBoundIsNotTruncated) {
    std::u16string at_bound(kMaxTextBytes / 2 - 1, u'a');
    at_bound.push_back(u'\0');
    const auto accepted = clipboard_text_to_utf8(utf16_block(at_bound));
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(accepted->size(), kMaxTextBytes / 2 - 1);

    // One code unit more: the block is refused, not cut to the bound.
    std::u16string over(kMaxTextBytes / 2, u'a');
    over.push_back(u'\0');
    // This pins the derived size: kMaxTextBytes / 2 + 1 code units are two bytes over the bound,
    // and that total is 131,074.
    EXPECT_EQ(utf16_block(over).size(), 131'074u);
    EXPECT_FALSE(clipboard_text_to_utf8(utf16_block(over)).has_value());
    // The candidate builder applies the same bound, so an oversize block yields no candidate at
    // all rather than a shortened one.
    EXPECT_FALSE(make_text_content(utf16_block(over)).has_value());
}

// White space here includes non-ASCII Unicode spaces and separators, not just ASCII blanks and
// line ends; a single visible character among spaces is enough to give a candidate.
TEST(ClipboardText, WhiteSpaceOnlyGivesNoCandidate) {
    for (const char16_t* s : {u" ", u"  \r\n\t ", u"\u3000\u00A0\u2028", u"\u0085\u1680"})
        EXPECT_FALSE(make_text_content(utf16_block(s)).has_value());
    EXPECT_TRUE(make_text_content(utf16_block(u" x ")).has_value());
}

TEST(ClipboardText, LinkRule) {
    struct Case {
        std::string text;
        bool link;
    } cases[] = {
        {"https://example.com/a?b=c", true},
        {"http://example.com", true},
        {"   https://example.com  \r\n", true},
        {"https://exa mple.com", false},
        {"https://example.com\tx", false},
        {"https://a\xC2\xA0" "b", false},  // no-break space inside
        {"HTTPS://example.com", false},
        {"Http://example.com", false},
        {"ftp://example.com", false},
        {"see https://example.com", false},
        {"https:/example.com", false},
    };
    for (const auto& c : cases) {
        const auto content = make_text_content_utf8(c.text);
        // Every row here is visible text, so each must give a candidate; the row then checks only
        // the link flag.
        ASSERT_TRUE(content.has_value()) << c.text;
        EXPECT_EQ(content->is_link, c.link) << c.text;
        // Trimming is used only for the link decision, and the stored text keeps its outer white
        // space and line ends.
        EXPECT_EQ(*content->text, c.text) << "text is kept as read";
    }
}

// The preview is trimmed and cut at 120 code points rather than bytes, so a four-byte character in
// position 120 is kept whole and one in position 121 is dropped whole. Each C0 or C1 control and
// DEL becomes one space, while the no-break space is kept as is.
TEST(ClipboardText, PreviewIsTrimmedBoundedAndOneLine) {
    const std::string emoji = "\xF0\x9F\x8E\xB5";
    struct Case {
        const char* name;
        std::string text;
        std::string preview;
    } cases[] = {
        {"trimmed", "  \n hello \t", "hello"},
        {"long ASCII", std::string(200, 'a'), std::string(120, 'a')},
        {"pair as the 120th", std::string(119, 'a') + emoji + "b", std::string(119, 'a') + emoji},
        {"pair as the 121st", std::string(120, 'a') + emoji, std::string(120, 'a')},
        {"controls", "a\tb\nc\x7F" "d\xC2\x85" "e\xC2\x9F" "f\xC2\xA0g", "a b c d e f\xC2\xA0g"},
    };
    for (const auto& c : cases) {
        const auto content = make_text_content_utf8(c.text);
        ASSERT_TRUE(content.has_value()) << c.name;
        EXPECT_EQ(content->preview, c.preview) << c.name;
    }
}

// --- bitmaps -----------------------------------------------------------------

struct DibCase {
    // Streamed into the failure message to identify the row.
    const char* name;
    // Clipboard format the bytes are offered as; the same bytes can be valid as one format and
    // refused as another.
    uint32_t format;
    DibSpec spec;
    // Mutation applied after make_dib, used to plant fields the spec cannot express, such as
    // planes, swapped masks or a colour space.
    std::function<void(std::vector<uint8_t>&)> change;
    bool accepted;
};

// The accepted set follows from the rows. DIB takes header sizes 40, 52, 56, 108 and 124, while
// DIBV5 takes only 124. Pixels must be 24 or 32 bits, and compression must be none, bitfields or
// alpha bitfields, with bitfields only at 32 bits. The colour masks must be exactly the standard
// ones, the alpha mask 0 or 0xFF000000, and the colour count at most 256. Planes must be 1, both
// dimensions 1 to 4096 in magnitude, and the pixel count between 2,900,000 and 2,901,000 at most.
TEST(ClipboardDib, AcceptanceTable) {
    const auto none = [](std::vector<uint8_t>&) {};
    // Drops the last pixel byte, so the data is one byte short of stride times rows.
    const auto shorten = [](std::vector<uint8_t>& d) { d.pop_back(); };
    const DibCase cases[] = {
        {"DIB header 40", kFormatDib, {40}, none, true},
        {"DIB header 52", kFormatDib, {52}, none, true},
        {"DIB header 56", kFormatDib, {56}, none, true},
        {"DIB header 108", kFormatDib, {108}, none, true},
        {"DIB header 124", kFormatDib, {124}, none, true},
        {"DIB header 12", kFormatDib, {12}, none, false},
        {"DIB header 64", kFormatDib, {64}, none, false},
        {"DIBV5 header 124", kFormatDibV5, {124}, none, true},
        {"DIBV5 header 40", kFormatDibV5, {40}, none, false},
        {"DIBV5 header 108", kFormatDibV5, {108}, none, false},
        {"other format", kFormatUnicodeText, {40}, none, false},
        {"24 bits", kFormatDib, {40, 3, 2, 24}, none, true},
        {"16 bits", kFormatDib, {40, 2, 2, 16}, none, false},
        {"8 bits", kFormatDib, {40, 4, 2, 8}, none, false},
        {"24-bit bitfields", kFormatDib, {40, 2, 2, 24, 3}, none, false},
        {"RLE8", kFormatDib, {40, 2, 2, 32, 1}, none, false},
        {"PNG compression", kFormatDib, {40, 2, 2, 32, 5}, none, false},
        {"bitfields in a 40 header", kFormatDib, {40, 2, 2, 32, 3}, none, true},
        {"alpha bitfields in a 40 header", kFormatDib, {40, 2, 2, 32, 6, 0xFF000000}, none, true},
        {"alpha mask 0", kFormatDibV5, {124, 2, 2, 32, 3, 0}, none, true},
        {"alpha mask 0xFF000000", kFormatDibV5, {124, 2, 2, 32, 3, 0xFF000000}, none, true},
        {"alpha mask 0x000000FF", kFormatDibV5, {124, 2, 2, 32, 3, 0x000000FF}, none, false},
        {"alpha mask 0x80000000", kFormatDib, {56, 2, 2, 32, 3, 0x80000000}, none, false},
        {"swapped red and blue masks", kFormatDib, {40, 2, 2, 32, 3},
         [](auto& d) { put_le(d, 40, 0x000000FF); put_le(d, 48, 0x00FF0000); }, false},
        {"wrong green mask", kFormatDibV5, {124, 2, 2, 32, 3}, [](auto& d) { put_le(d, 44, 0x0000FF01); }, false},
        {"256 colours", kFormatDib, {40, 2, 2, 24, 0, 0, 256}, none, true},
        {"257 colours", kFormatDib, {40, 2, 2, 24, 0, 0, 257}, none, false},
        {"planes 2", kFormatDib, {40}, [](auto& d) { put_le(d, 12, 2, 2); }, false},
        {"width 0", kFormatDib, {40, 0, 2}, none, false},
        {"width 4096", kFormatDib, {40, 4096, 1}, none, true},
        {"width 4097", kFormatDib, {40, 4097, 1}, none, false},
        {"width negative", kFormatDib, {40, 2, 2}, [](auto& d) { put_le(d, 4, 0xFFFFFFFE); }, false},
        {"height 0", kFormatDib, {40, 2, 0}, none, false},
        {"height -4096", kFormatDib, {40, 1, -4096}, none, true},
        {"height -4097", kFormatDib, {40, 1, -4097}, none, false},
        {"height minimum", kFormatDib, {40, 1, 1}, [](auto& d) { put_le(d, 8, 0x80000000); }, false},
        {"2,900,000 pixels", kFormatDib, {40, 1000, 2900, 24}, none, true},
        {"2,901,000 pixels", kFormatDib, {40, 1000, 2901, 24}, none, false},
        {"5000 x 10", kFormatDib, {40, 4096, 10}, [](auto& d) { put_le(d, 4, 5000); }, false},
        {"pixels a byte short, RGB", kFormatDib, {40, 3, 3, 24}, shorten, false},
        {"pixels a byte short, bitfields", kFormatDib, {40, 2, 2, 32, 3}, shorten, false},
        {"pixels a byte short, alpha bitfields", kFormatDib, {40, 2, 2, 32, 6}, shorten, false},
        {"pixels a byte short, colour table", kFormatDib, {40, 2, 2, 24, 0, 0, 3}, shorten, false},
        {"pixels a byte short, V5", kFormatDibV5, {124, 2, -2, 32, 3, 0xFF000000}, shorten, false},
        {"linked profile", kFormatDibV5, {124}, [](auto& d) { put_le(d, 56, kColourSpaceLinked); }, false},
        {"sRGB", kFormatDibV5, {124}, [](auto& d) { put_le(d, 56, kColourSpaceSrgb); }, true},
        {"linked profile in a 108 header is not looked at", kFormatDib, {108},
         [](auto& d) { put_le(d, 56, kColourSpaceLinked); }, true},
    };
    // Each row builds fresh bytes, so a mutation never leaks into the next row.
    for (const auto& c : cases) {
        std::vector<uint8_t> data = make_dib(c.spec);
        c.change(data);
        EXPECT_EQ(accept_dib(data, c.format).has_value(), c.accepted) << c.name;
    }
}

// An embedded profile must start at or after the end of the pixels, be non-empty, and end within
// the data. In the last row the offset plus the size exceeds 32 bits, so the check must not let
// that sum wrap around.
TEST(ClipboardDib, EmbeddedProfileBounds) {
    // A 2 x 2 V5 bitmap followed by room for a profile.
    const DibSpec spec{124, 2, 2, 32, 3};
    // For this V5 spec the pixels start right after the 124-byte header, with an 8-byte stride
    // over 2 rows, so pixel_end is 140.
    const size_t pixel_end = make_dib(spec).size();
    struct Case {
        const char* name;
        uint32_t offset;
        uint32_t size;
        size_t trailing;
        bool accepted;
    } cases[] = {
        {"right after the pixels", static_cast<uint32_t>(pixel_end), 8, 8, true},
        {"later, ending at the end", static_cast<uint32_t>(pixel_end + 4), 4, 8, true},
        {"overlapping the pixels", static_cast<uint32_t>(pixel_end - 1), 8, 8, false},
        {"empty profile", static_cast<uint32_t>(pixel_end), 0, 8, false},
        {"a byte past the end", static_cast<uint32_t>(pixel_end), 9, 8, false},
        {"offset far past the end", 0xFFFFFFF0u, 0x20, 8, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> data = make_dib(spec);
        // Appends zero bytes after the pixels as room for the profile, so with 8 trailing bytes
        // the data ends at 148.
        data.resize(pixel_end + c.trailing, 0);
        // The colour space field sits at offset 56 and the profile offset and size at 112 and 116,
        // measured from the header start as the rows' offsets show.
        put_le(data, 56, kColourSpaceEmbedded);
        put_le(data, 112, c.offset);
        put_le(data, 116, c.size);
        EXPECT_EQ(accept_dib(data, kFormatDibV5).has_value(), c.accepted) << c.name;
    }
}

// Refusing every prefix, including the empty one, shows that each header field and pixel row is
// bounds-checked before it is read.
TEST(ClipboardDib, EveryTruncationIsRefusedWithoutReadingPastTheData) {
    const std::pair<uint32_t, DibSpec> specs[] = {
        {kFormatDib, {40, 2, 2, 24}},
        {kFormatDib, {40, 2, 2, 32, 3}},
        {kFormatDib, {40, 2, 2, 32, 6, 0xFF000000}},
        {kFormatDib, {56, 1, 1, 32, 3, 0xFF000000}},
        {kFormatDibV5, {124, 1, -1, 32, 3, 0xFF000000}},
    };
    for (const auto& [format, spec] : specs) {
        const std::vector<uint8_t> whole = make_dib(spec);
        ASSERT_TRUE(accept_dib(whole, format).has_value());
        for (size_t n = 0; n < whole.size(); ++n) {
            // The prefix is copied into its own exact-size buffer so the address sanitizer catches
            // any read past n.
            const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_FALSE(accept_dib(part, format).has_value()) << spec.header << " cut to " << n;
        }
    }
}

// The bound is on the total byte count, so zero padding after the pixels is accepted up to
// kMaxImageBytes and refused one byte beyond it.
TEST(ClipboardDib, DataOverTheImageBoundIsRefused) {
    std::vector<uint8_t> data = make_dib({40, 2, 2, 24});
    data.resize(kMaxImageBytes, 0);
    EXPECT_TRUE(accept_dib(data, kFormatDib).has_value());
    data.push_back(0);
    EXPECT_FALSE(accept_dib(data, kFormatDib).has_value());
}

TEST(ClipboardDib, LayoutOfAcceptedBitmaps) {
    // Worked layout: a 40-byte header plus 2 colour entries of 4 bytes gives a pixel offset of 48.
    // Three 24-bit pixels take 9 bytes, padded to a 12-byte stride. A positive height means the
    // rows are stored bottom-up.
    const auto rgb = accept_dib(make_dib({40, 3, 2, 24, 0, 0, 2}), kFormatDib);
    ASSERT_TRUE(rgb.has_value());
    EXPECT_EQ(rgb->pixel_offset, 48u);
    EXPECT_EQ(rgb->stride, 12u);
    EXPECT_FALSE(rgb->top_down);
    EXPECT_FALSE(rgb->uses_alpha);

    // Alpha bitfields in a 40-byte header add four 4-byte masks, so the offset is 56. The negative
    // height marks top-down, and the 0xFF000000 alpha mask turns alpha on.
    const auto masks = accept_dib(make_dib({40, 1, -1, 32, 6, 0xFF000000}), kFormatDib);
    ASSERT_TRUE(masks.has_value());
    EXPECT_EQ(masks->pixel_offset, 56u);
    EXPECT_TRUE(masks->top_down);
    EXPECT_TRUE(masks->uses_alpha);

    // A V5 header with alpha mask 0 is accepted but treated as opaque.
    const auto opaque = accept_dib(make_dib({124, 1, 1, 32, 3, 0}), kFormatDibV5);
    ASSERT_TRUE(opaque.has_value());
    EXPECT_FALSE(opaque->uses_alpha);
}

// The rows imply a box 64 wide and 48 high: the aspect ratio is kept, no image is enlarged, and
// neither side falls below 1. For example, 128x48 halves to 64x24, 100x30 scales to 64 by 19.2,
// giving 19, and 1x4096 gives 1x48.
TEST(ClipboardThumbnail, Sizes) {
    struct Case {
        int64_t w, h;
        uint64_t tw, th;
    } cases[] = {
        {64, 48, 64, 48}, {10, 10, 10, 10}, {128, 48, 64, 24}, {100, 30, 64, 19},
        {4096, 1, 64, 1}, {1, 4096, 1, 48}, {4096, 4096, 48, 48}, {1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        uint64_t tw = 0, th = 0;
        thumbnail_size(c.w, c.h, tw, th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
}

// A 2 x 2, 32-bit image: top row red, green; bottom row blue, white; pixel
// alpha bytes 0x10, 0x20, 0x30, 0x40 in that order.
std::vector<uint8_t> two_by_two(bool top_down, uint32_t compression, uint32_t alpha_mask) {
    // The header is 124 bytes with no colour table, so the rows start at 124 and 132. Bottom-up
    // storage puts the bottom row first, which is why the two copies swap places. Each pixel's
    // bytes are blue, green, red, alpha.
    std::vector<uint8_t> d = make_dib({124, 2, top_down ? -2 : 2, 32, compression, alpha_mask});
    const uint8_t top[8] = {0, 0, 0xFF, 0x10, 0, 0xFF, 0, 0x20};
    const uint8_t bottom[8] = {0xFF, 0, 0, 0x30, 0xFF, 0xFF, 0xFF, 0x40};
    std::copy(top, top + 8, d.begin() + (top_down ? 124 : 132));
    std::copy(bottom, bottom + 8, d.begin() + (top_down ? 132 : 124));
    return d;
}

// Thumbnail pixels are 0xAARRGGBB, top row first whatever the stored order. Without alpha, whether
// from no compression or a zero mask, alpha is forced to 0xFF even though the bytes hold 0x10 to
// 0x40. With the mask, alpha is copied straight, and the colour channels are not scaled by it.
TEST(ClipboardThumbnail, OrientationAndAlpha) {
    const std::vector<uint32_t> opaque = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    const std::vector<uint32_t> alpha = {0x10FF0000, 0x2000FF00, 0x300000FF, 0x40FFFFFF};
    struct Case {
        const char* name;
        bool top_down;
        uint32_t compression;
        uint32_t alpha_mask;
        const std::vector<uint32_t>& pixels;
    } cases[] = {
        {"bottom-up RGB", false, 0, 0, opaque},
        {"top-down RGB", true, 0, 0, opaque},
        {"bottom-up, alpha mask 0", false, 3, 0, opaque},
        {"top-down, alpha", true, 3, 0xFF000000, alpha},
        {"bottom-up, alpha", false, 3, 0xFF000000, alpha},
    };
    for (const auto& c : cases) {
        // The reported format is the one passed in, here kFormatDibV5.
        const auto image = make_dib_content(two_by_two(c.top_down, c.compression, c.alpha_mask), kFormatDibV5);
        ASSERT_TRUE(image.has_value()) << c.name;
        EXPECT_EQ(image->thumb_width, 2u);
        EXPECT_EQ(image->thumb_height, 2u);
        EXPECT_EQ(image->thumbnail, c.pixels) << c.name;
        EXPECT_EQ(image->format, kFormatDibV5);
    }
}

TEST(ClipboardThumbnail, SamplesCellCentres) {
    // 128 x 1, 24-bit: pixel x has blue = x. The 64-wide thumbnail takes
    // x = floor(128 * (2t + 1) / 128) = 2t + 1.
    std::vector<uint8_t> d = make_dib({40, 128, 1, 24});
    // The pixels start at 40 because a 40-byte header with no compression has no colour table or
    // masks, and the first byte of each 3-byte pixel is blue.
    for (int x = 0; x < 128; ++x) d[40 + 3 * x] = static_cast<uint8_t>(x);
    const auto image = make_dib_content(d, kFormatDib);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->thumb_width, 64u);
    ASSERT_EQ(image->thumb_height, 1u);
    // The low byte of an ARGB thumbnail pixel is blue, which was set to the source x.
    for (uint32_t t = 0; t < 64; ++t) EXPECT_EQ(image->thumbnail[t] & 0xFF, 2 * t + 1) << t;
    EXPECT_EQ(*image->raw, d) << "the clipboard bytes are kept unchanged";
}

// --- PNG ---------------------------------------------------------------------

TEST(ClipboardPng, HeaderAcceptance) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool accepted;
    } cases[] = {
        {"4096 x 1", make_png(4096, 1, {}, 8, true), true},
        {"1 x 4096", make_png(1, 4096, {}, 8, true), true},
        {"1700 x 1700", make_png(1700, 1700, {}, 8, true), true},
        {"4097 x 1", make_png(4097, 1, {}, 8, true), false},
        {"2000 x 1500", make_png(2000, 1500, {}, 8, true), false},
        {"0 x 1", make_png(0, 1, {}, 8, true), false},
        {"16-bit", make_png(2, 2, {}, 16, true), false},
        {"1-bit", make_png(2, 2, {}, 1, true), true},
        {"24 bytes", [] { auto p = make_png(2, 2, {}, 8, true); p.resize(24); return p; }(), false},
        {"25 bytes", [] { auto p = make_png(2, 2, {}, 8, true); p.resize(25); return p; }(), true},
        {"bad signature", [] { auto p = make_png(2, 2, {}, 8, true); p[1] = 'p'; return p; }(), false},
        {"first chunk not IHDR", [] { auto p = make_png(2, 2, {}, 8, true); p[12] = 'i'; return p; }(), false},
        {"IHDR length not 13", [] { auto p = make_png(2, 2, {}, 8, true); p[11] = 14; return p; }(), false},
    };
    // Only IHDR is present in these rows, so only header parsing is exercised.
    for (const auto& c : cases) EXPECT_EQ(accept_png_header(c.data).has_value(), c.accepted) << c.name;
}

// The conversion builds a 124-byte top-down V5 header with alpha bitfields and a 16-byte image
// size. The RGBA bytes are reordered to BGRA with straight alpha, so half-transparent green keeps
// full green and transparent blue keeps its blue.
TEST(ClipboardPng, TwoByTwoBecomesThisDibV5) {
    const std::vector<uint8_t> rgba = {
        0xFF, 0x00, 0x00, 0xFF,  0x00, 0xFF, 0x00, 0x80,  // red, half-transparent green
        0x00, 0x00, 0xFF, 0x00,  0x11, 0x22, 0x33, 0x44,  // transparent blue, a grey
    };
    const auto image = make_png_content(make_png(2, 2, rgba));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->format, kFormatDibV5);

    std::vector<uint8_t> expected(124, 0);
    put_le(expected, 0, 124);
    put_le(expected, 4, 2);
    put_le(expected, 8, 0xFFFFFFFE);  // height -2: top-down
    put_le(expected, 12, 1, 2);
    put_le(expected, 14, 32, 2);
    put_le(expected, 16, 3);
    put_le(expected, 20, 16);
    put_le(expected, 40, 0x00FF0000);
    put_le(expected, 44, 0x0000FF00);
    put_le(expected, 48, 0x000000FF);
    put_le(expected, 52, 0xFF000000);
    put_le(expected, 56, 0x73524742);
    put_le(expected, 108, 4);
    expected.insert(expected.end(), {0x00, 0x00, 0xFF, 0xFF,  0x00, 0xFF, 0x00, 0x80,
                                     0xFF, 0x00, 0x00, 0x00,  0x33, 0x22, 0x11, 0x44});
    EXPECT_EQ(*image->raw, expected);
    // The thumbnail is built from the same straight-alpha pixels, in ARGB order.
    EXPECT_EQ(image->thumbnail, (std::vector<uint32_t>{0xFFFF0000, 0x8000FF00, 0x000000FF, 0x44112233}));
}

TEST(ClipboardPng, RefusedData) {
    const std::vector<uint8_t> rgba(16, 0x7F);
    std::vector<uint8_t> cut = make_png(2, 2, rgba);
    // IEND takes the last 12 bytes, so cutting 20 also removes IDAT's CRC and the zlib Adler
    // checksum, and the pixel data then fails to decode.
    cut.resize(cut.size() - 20);  // IDAT cut short
    std::vector<uint8_t> over = make_png(2, 2, rgba);
    // Zero bytes after IEND push the total one byte over the image bound, and that alone must
    // cause refusal.
    over.resize(kMaxImageBytes + 1, 0);
    // The rejection covers cut data, oversize data, a 16-bit depth and an oversized header.
    for (const auto& data : {cut, over, make_png(2, 2, rgba, 16, true), make_png(4097, 1, {}, 8, true)})
        EXPECT_FALSE(make_png_content(data).has_value());
}

TEST(ClipboardPng, WidestAcceptedImageDecodes) {
    std::vector<uint8_t> rgba(4096 * 4);
    // Multiplying by 7 and truncating to a byte fills the row with varied values rather than a
    // constant.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
    const auto image = make_png_content(make_png(4096, 1, rgba));
    ASSERT_TRUE(image.has_value());
    // The converted DIB carries no row padding here: a 124-byte header plus 4 bytes for each of
    // the 4096 pixels.
    EXPECT_EQ(image->raw->size(), 124u + rgba.size());
    // 4096x1 fits the thumbnail box as 64x1.
    EXPECT_EQ(image->thumb_width, 64u);
    EXPECT_EQ(image->thumb_height, 1u);
}

// --- permission markers --------------------------------------------------------

TEST(ClipboardPermission, Values) {
    // The marker denies capture when its first four bytes read as a little-endian zero, which is
    // why 0,0,0,1 does not deny. Data shorter than four bytes but not empty does not deny. Data
    // that is empty, absent or longer than 32 bytes denies whatever it holds.
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> data;
        bool denies;
    } cases[] = {
        {"u32 zero", std::vector<uint8_t>{0, 0, 0, 0}, true},
        {"u32 one", std::vector<uint8_t>{1, 0, 0, 0}, false},
        {"zero then more bytes", std::vector<uint8_t>{0, 0, 0, 0, 9, 9}, true},
        {"high byte set", std::vector<uint8_t>{0, 0, 0, 1}, false},
        {"1-byte zero", std::vector<uint8_t>{0}, false},
        {"2-byte zero", std::vector<uint8_t>{0, 0}, false},
        {"3-byte zero", std::vector<uint8_t>{0, 0, 0}, false},
        {"32 bytes, zero", std::vector<uint8_t>(32, 0), true},
        {"32 bytes, one", [] { std::vector<uint8_t> v(32, 0); v[0] = 1; return v; }(), false},
        // Present but unreadable within bounds: capture is refused.
        {"33 bytes", [] { std::vector<uint8_t> v(33, 0); v[0] = 1; return v; }(), true},
        {"empty", std::vector<uint8_t>{}, true},
        {"unreadable", std::nullopt, true},
    };
    for (const auto& c : cases) {
        // An absent optional stands for a marker that is present but could not be read, and it
        // must deny.
        std::optional<std::span<const uint8_t>> view;
        if (c.data) view = std::span<const uint8_t>(*c.data);
        EXPECT_EQ(permission_denies(view), c.denies) << c.name;
    }
}

}  // namespace
}  // namespace halvane::clipboard
