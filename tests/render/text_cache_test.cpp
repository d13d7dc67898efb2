#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "render/text_cache.h"

using namespace halvane;
using namespace halvane::render;

namespace {

// Fills a cache with n distinct runs stamped at the given tick.
void fill(TextCache& cache, int n, uint64_t tick, int first = 0) {
    cache.set_tick(tick);
    for (int i = first; i < first + n; ++i) {
        std::u16string text = u"run ";
        text += static_cast<char16_t>(u'A' + i % 26);
        text += std::u16string(static_cast<size_t>(i / 26 + 1), u'x');
        cache.get(1, 0, 2, 1, text, [](int32_t, int32_t, std::vector<uint8_t>&) {});
    }
}

const std::u16string kProbe = u"probe";

}  // namespace

TEST(TextCache, RendersOnMissOnlyAndKeysOnFontFlagsBoxAndText) {
    TextCache cache;
    int renders = 0;
    auto render = [&](int32_t w, int32_t h, std::vector<uint8_t>& cov) {
        ++renders;
        EXPECT_EQ(cov.size(), static_cast<size_t>(w * h));
        cov[0] = 200;
    };
    const uint32_t left = line_format_flags(TextAlign::Left);
    const uint32_t centre = line_format_flags(TextAlign::Centre);
    EXPECT_EQ(cache.get(7, left, 3, 2, u"Title", render).coverage[0], 200);
    cache.get(7, left, 3, 2, u"Title", render);
    EXPECT_EQ(renders, 1);
    cache.get(7, centre, 3, 2, u"Title", render);  // aligned differently
    cache.get(7, left, 4, 2, u"Title", render);    // wider box
    cache.get(8, left, 3, 2, u"Title", render);    // other font
    cache.get(7, left, 3, 2, u"Titl", render);
    EXPECT_EQ(renders, 5);
    EXPECT_EQ(cache.size(), 5u);
}

TEST(TextCache, AgeingOnlyAboveThresholdAndClearingWhenStillFull) {
    {
        // 193 entries, all used within the last 299 ticks: nothing goes.
        TextCache cache;
        fill(cache, 193, 1);
        cache.set_tick(300);
        cache.evict();
        EXPECT_EQ(cache.size(), 193u);
    }
    {
        // Past 299 ticks the old ones go, the recent ones stay.
        TextCache cache;
        fill(cache, 150, 1);
        fill(cache, 50, 250, 150);
        cache.set_tick(301);
        cache.evict();
        EXPECT_EQ(cache.size(), 50u);
    }
    {
        // 192 old entries are not aged: the rule needs more than 192.
        TextCache cache;
        fill(cache, 192, 1);
        cache.set_tick(10'000);
        cache.evict();
        EXPECT_EQ(cache.size(), 192u);
    }
    {
        // 385 entries none of which is old: the whole cache is emptied.
        TextCache cache;
        fill(cache, 385, 500);
        EXPECT_EQ(cache.size(), 385u);
        cache.set_tick(501);
        cache.evict();
        EXPECT_EQ(cache.size(), 0u);
    }
    {
        // A stamp ahead of the tick (counter restarted) is not old.
        TextCache cache;
        fill(cache, 200, 5000);
        cache.set_tick(3);
        cache.evict();
        EXPECT_EQ(cache.size(), 200u);
    }
}

TEST(TextCache, HitRefreshesTheStamp) {
    TextCache cache;
    fill(cache, 200, 1);
    cache.set_tick(250);
    cache.get(1, 0, 2, 1, kProbe, [](int32_t, int32_t, std::vector<uint8_t>&) {});
    fill(cache, 1, 250, 0);  // the first run used again
    cache.set_tick(400);
    cache.evict();
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_NE(cache.peek(1, 0, 2, 1, kProbe), nullptr);
}

TEST(TextBox, RoundsEachEdgeAndSaturates) {
    // (10.2, 3.3, 50, 20.1) at 1.5: 15.3 -> 15, 4.95 -> 5, 90.3 -> 90, 35.1 -> 35.
    EXPECT_EQ(text_box_pixels(RectF{10.2f, 3.3f, 50, 20.1f}, 1.5f), (RectI{15, 5, 90, 35}));
    // Halves round away from zero.
    EXPECT_EQ(text_box_pixels(RectF{0.5f, -0.5f, 1, 1}, 1), (RectI{1, -1, 2, 1}));
    const float big = 3e9f;
    EXPECT_EQ(text_box_pixels(RectF{-big, 0, 2 * big, std::nanf("")}, 1),
              (RectI{INT32_MIN, 0, INT32_MAX, 0}));
}

TEST(TextBox, DrawableSizes) {
    struct Case {
        int32_t w, h;
        bool ok;
    };
    const Case cases[] = {{1, 1, true},       {4096, 2048, true}, {0, 10, false},
                          {10, 0, false},     {4097, 10, false},  {10, 2049, false},
                          {-5, -5, false}};
    for (const Case& c : cases) EXPECT_EQ(run_box_drawable(c.w, c.h), c.ok) << c.w << "x" << c.h;
}

TEST(TextConversion, FixedRunsAreCutAt400UnitsWithoutSplittingAPair) {
    std::u16string out = u"stale";
    utf8_to_utf16_into(out, std::string(450, 'a'), kFixedTextMaxUnits);
    EXPECT_EQ(out, std::u16string(400, u'a'));

    // 399 units, then U+1F600 (two units) does not fit: it is left out whole.
    utf8_to_utf16_into(out, std::string(399, 'a') + "\xF0\x9F\x98\x80", kFixedTextMaxUnits);
    EXPECT_EQ(out.size(), 399u);

    utf8_to_utf16_into(out, "\xD0\x96\xF0\x9F\x98\x80", std::u16string::npos);
    EXPECT_EQ(out, (std::u16string{u'\u0416', char16_t(0xD83D), char16_t(0xDE00)}));
}

TEST(TextConversion, FixedRunsAreCutBetweenClusters) {
    std::u16string out;
    struct Case {
        const char* what;
        std::string utf8;
        size_t units;
    };
    const std::string acute = "\xCC\x81";                             // U+0301
    const std::string thumbs = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // U+1F44D U+1F3FD
    const Case cases[] = {
        {"short", "abc", 3},
        {"a mark past the limit takes its base along", std::string(399, 'a') + "e" + acute, 399},
        {"a mark just inside", std::string(398, 'a') + "e" + acute + "x", 400},
        {"skin tone past the limit", std::string(398, 'a') + thumbs, 398},
        {"a long run of marks", "e" + [&] {
             std::string s;
             for (int i = 0; i < 500; ++i) s += acute;
             return s;
         }(), 0},
    };
    for (const Case& c : cases) {
        fixed_text_to_utf16(out, c.utf8);
        EXPECT_EQ(out.size(), c.units) << c.what;
    }
}

TEST(TextFlags, SingleLineRunsByAlignment) {
    const uint32_t common = 0x8000 | 0x0800 | 0x0020 | 0x0004;
    EXPECT_EQ(line_format_flags(TextAlign::Left), common);
    EXPECT_EQ(line_format_flags(TextAlign::Centre), common | 0x1);
    EXPECT_EQ(line_format_flags(TextAlign::Right), common | 0x2);
}

TEST(TextCache, AgesAtMostOncePerTickWithTheSameResult) {
    const auto none = [](int32_t, int32_t, std::vector<uint8_t>&) {};
    {
        // 384 recent entries: a frame's many look-ups walk the map once.
        TextCache cache;
        fill(cache, 383, 10);
        cache.set_tick(11);
        const uint64_t before = cache.sweeps();
        for (int i = 0; i < 100; ++i) cache.get(1, 0, 2, 1, kProbe, none);
        EXPECT_EQ(cache.sweeps() - before, 1u);
        EXPECT_EQ(cache.size(), 384u);
        EXPECT_EQ(cache.misses(), 384u);
        cache.set_tick(12);
        cache.get(1, 0, 2, 1, kProbe, none);  // a new tick ages again
        EXPECT_EQ(cache.sweeps() - before, 2u);
        EXPECT_EQ(cache.size(), 384u);
    }
    {
        // The cache grows past 192 in the middle of a tick: the sweep that was
        // not needed at the tick's first look-up still runs once it is.
        TextCache cache;
        fill(cache, 150, 1);
        fill(cache, 40, 399, 150);
        cache.set_tick(400);
        cache.evict();
        EXPECT_EQ(cache.size(), 190u);
        fill(cache, 5, 400, 190);  // the fourth insertion sees 193 entries
        EXPECT_EQ(cache.size(), 45u);
    }
    {
        // After this tick's sweep, insertions that reach 385 still empty the
        // cache at the next look-up of the same tick.
        TextCache cache;
        fill(cache, 300, 20);
        cache.set_tick(21);
        cache.evict();
        const uint64_t swept = cache.sweeps();
        fill(cache, 85, 21, 300);
        EXPECT_EQ(cache.size(), 385u);
        cache.evict();
        EXPECT_EQ(cache.size(), 0u);
        EXPECT_EQ(cache.sweeps(), swept);
    }
}
