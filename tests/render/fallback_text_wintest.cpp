// Text in any script through the frame's canvas: what the page fonts lack is
// drawn from the system's fonts, and every character the interface itself
// draws is in the page fonts.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "render/fallback_text_win.h"
#include "render/fonts.h"
#include "render/gdi_canvas.h"
#include "render/interface_glyphs.h"
#include "render/renderer.h"
#include "render/text_cache.h"
#include "text/text_runs.h"
#include "text/translate.h"

using namespace halvane;
using namespace halvane::render;

namespace {

class FallbackTextWin : public ::testing::Test {
protected:
    void SetUp() override {
        r = Renderer::create(1.0f);
        r->begin_frame(400, 120);
        std::array<HFONT, kFontSlotCount> slots{};
        for (int i = 0; i < kFontSlotCount; ++i) slots[i] = r->font(static_cast<FontSlot>(i));
        fonts = std::make_unique<FallbackFonts>(slots);
    }

    // The mask the canvas cached for a single-line text in a box at (10, 10).
    std::vector<uint8_t> line_mask(FontSlot slot, std::string_view utf8, int w, int h,
                                   TextAlign align = TextAlign::Left) {
        r->canvas().draw_text(slot, utf8, hex(0xFFFFFF), RectF{10, 10, float(w), float(h)}, align,
                              TextMode::Line);
        std::u16string units;
        utf8_to_utf16_into(units, utf8, std::u16string::npos);
        const auto* e = r->text_cache().peek(reinterpret_cast<uintptr_t>(r->font(slot)),
                                             line_format_flags(align), w, h, units);
        return e != nullptr ? e->coverage : std::vector<uint8_t>{};
    }

    // Whether some installed face of the table has the code point.
    bool some_face_has(char32_t c) {
        for (size_t f = 1; f < text::kFaceCount; ++f) {
            if (fonts->face_installed(f) && fonts->coverage(0, f).contains(c)) return true;
        }
        return false;
    }

    std::unique_ptr<Renderer> r;
    std::unique_ptr<FallbackFonts> fonts;
};

size_t lit(const std::vector<uint8_t>& mask) {
    return size_t(std::count_if(mask.begin(), mask.end(), [](uint8_t u) { return u > 40; }));
}

// Under Wine the faces come from Debian's font packages, which the test run
// that expects them puts into the prefix; elsewhere a missing face skips.
bool faces_expected() { return std::getenv("HALVANE_FALLBACK_FONTS_EXPECTED") != nullptr; }

}  // namespace

TEST_F(FallbackTextWin, JapaneseTitleAndEmojiDrawGlyphsNotBoxes) {
    if (!some_face_has(U'\u65E5') || !some_face_has(U'\U0001F600')) {
        if (faces_expected()) FAIL() << "no installed face has U+65E5 or U+1F600";
        GTEST_SKIP() << "no CJK or emoji face installed";
    }
    // The page font's missing glyph: noncharacters, which no font has, one in
    // the first plane and one past it (GDI may draw a surrogate pair as two).
    const std::vector<uint8_t> missing = line_mask(FontSlot::Font15m, "\xEF\xB7\x90", 40, 30);
    const std::vector<uint8_t> missing_pair =
        line_mask(FontSlot::Font15m, "\xF0\x9F\xBF\xBE", 40, 30);  // U+FDD0, U+1FFFE
    ASSERT_GT(lit(missing), 20u);
    ASSERT_GT(lit(missing_pair), 20u);
    for (const char* text : {"\xE6\x97\xA5", "\xE8\xAA\x9E", "\xF0\x9F\x98\x80"}) {  // 日 語 😀
        const std::vector<uint8_t> mask = line_mask(FontSlot::Font15m, text, 40, 30);
        EXPECT_GT(lit(mask), 10u) << text;
        EXPECT_NE(mask, text[0] == '\xF0' ? missing_pair : missing)
            << text << " drew the missing-glyph box";
    }
    // Glyphs differ from one another, as the missing glyph of whichever face
    // drew them would not.
    const std::vector<uint8_t> a = line_mask(FontSlot::Font15m, "\xE6\x97\xA5", 40, 30);
    const std::vector<uint8_t> b = line_mask(FontSlot::Font15m, "\xE8\xAA\x9E", 40, 30);
    EXPECT_NE(a, b);
    const std::vector<uint8_t> smile = line_mask(FontSlot::Font15m, "\xF0\x9F\x98\x80", 40, 30);
    const std::vector<uint8_t> rocket = line_mask(FontSlot::Font15m, "\xF0\x9F\x9A\x80", 40, 30);
    EXPECT_NE(smile, rocket);
    // An emoji with its presentation selector draws as the emoji alone.
    const std::vector<uint8_t> selected =
        line_mask(FontSlot::Font15m, "\xF0\x9F\x98\x80\xEF\xB8\x8F", 40, 30);
    EXPECT_EQ(selected, smile);
}

TEST_F(FallbackTextWin, MixedTextIsMeasuredAndCutAsOneText) {
    if (!some_face_has(U'\U0001F600')) {
        if (faces_expected()) FAIL() << "no installed face has U+1F600";
        GTEST_SKIP() << "no emoji face installed";
    }
    Canvas& c = r->canvas();
    const std::string tea = "Tea \xD0\xA7\xD0\xB0\xD0\xB9 ";  // "Tea Чай "
    const std::string emoji = "\xF0\x9F\x98\x80";
    const float head = c.text_width(FontSlot::Font14, tea);
    const float one = c.text_width(FontSlot::Font14, emoji);
    const float whole = c.text_width(FontSlot::Font14, tea + emoji);
    EXPECT_GT(one, 4.0f);
    EXPECT_NEAR(whole, head + one, 1.0f);

    // Right-aligned, the measured text ends at the box's right edge.
    const int w = 200, h = 24;
    const std::vector<uint8_t> right = line_mask(FontSlot::Font14, tea + emoji, w, h, TextAlign::Right);
    int rightmost = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (right[size_t(y) * w + x] > 40) rightmost = std::max(rightmost, x);
        }
    }
    EXPECT_GE(rightmost, w - 4);

    // In a box too narrow for all of it the cut ends in "…" and keeps whole
    // clusters: the mask equals that of the kept text with the ellipsis.
    const std::string long_text = tea + emoji + emoji + emoji + emoji;
    const float ellipsis = c.text_width(FontSlot::Font14, "\xE2\x80\xA6");
    const int narrow = int(whole + ellipsis) + 2;
    const std::vector<uint8_t> cut = line_mask(FontSlot::Font14, long_text, narrow, h);
    const std::vector<uint8_t> shown =
        line_mask(FontSlot::Font14, tea + emoji + "\xE2\x80\xA6", narrow, h);
    EXPECT_GT(lit(cut), 20u);
    EXPECT_EQ(cut, shown);
    // A run drawn again is a hit under the slot font's key.
    const uint64_t misses = r->text_cache().misses();
    EXPECT_EQ(line_mask(FontSlot::Font14, long_text, narrow, h), cut);
    EXPECT_EQ(r->text_cache().misses(), misses);

    // Wrapped, the mixed text breaks where it is measured to and takes lines
    // of the page font's height.
    const float one_line = c.wrapped_text_height(FontSlot::Font14, tea + emoji, 400);
    const float two_lines =
        c.wrapped_text_height(FontSlot::Font14, tea + emoji + " " + tea + emoji, whole + 2);
    EXPECT_GT(one_line, 10.0f);
    EXPECT_NEAR(two_lines, 2 * one_line, 0.5f);
}

TEST_F(FallbackTextWin, LatinAndCyrillicNeedNoRuns) {
    EXPECT_TRUE(fonts->page_covers(1, u"Tea \u0427\u0430\u0439 \u2026"));
    EXPECT_FALSE(fonts->page_covers(1, u"\u65E5"));
    EXPECT_FALSE(fonts->page_covers(1, u"\U0001F600"));
}

// Every character the interface draws, in the fonts that draw it.
TEST_F(FallbackTextWin, ThePageFontsHaveEveryInterfaceCharacter) {
    ASSERT_TRUE(r->using_inter());
    std::vector<std::string_view> texts;
    for (const TextPair& p : translation_table()) {
        texts.push_back(p.english);
        texts.push_back(p.russian);
    }
    for (int m = 0; m < 12; ++m) {
        for (Language l : {Language::English, Language::Russian}) {
            texts.push_back(month_name(m, l));
            texts.push_back(month_genitive(m, l));
        }
        texts.push_back(month_short_name(m));
    }
    for (int d = 0; d < 7; ++d) {
        for (Language l : {Language::English, Language::Russian}) {
            texts.push_back(weekday_name(d, l));
            texts.push_back(calendar_head(d, l));
        }
    }
    for (std::string_view u : kSizeUnitsRussian) texts.push_back(u);
    for (std::string_view g : kInterfaceGlyphs) texts.push_back(g);
    for (std::string_view t : kUntabledTexts) texts.push_back(t);

    // Regular (font14) and medium (font15m) Inter.
    for (size_t slot : {size_t(1), size_t(0)}) {
        const text::FontCoverage& cov = fonts->coverage(slot, 0);
        ASSERT_FALSE(cov.ranges().empty()) << "slot " << slot;
        for (std::string_view t : texts) {
            for (size_t i = 0; i < t.size();) {
                const char32_t cp = next_code_point(t, i);
                EXPECT_TRUE(cov.contains(cp))
                    << "U+" << std::hex << uint32_t(cp) << " of \"" << t << "\" (slot " << slot
                    << ")";
            }
        }
    }
}
