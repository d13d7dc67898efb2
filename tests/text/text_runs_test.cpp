#include "text/text_runs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace halvane::text {
namespace {

std::u16string utf16(std::u32string_view s) {
    std::u16string out;
    for (char32_t c : s) {
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Cluster ends of a whole text.
std::vector<size_t> ends(std::u16string_view t) {
    std::vector<size_t> out;
    for (size_t i = 0; i < t.size();) {
        i = cluster_end(t, i);
        out.push_back(i);
    }
    return out;
}

TEST(TextClusters, MarksPairsAndSequencesStayWhole) {
    struct Case {
        const char* what;
        std::u32string text;
        std::vector<size_t> ends;
    };
    const Case cases[] = {
        {"plain", U"ab", {1, 2}},
        {"combining acute", U"e\u0301x", {2, 3}},
        {"two marks", U"a\u0308\u0331b", {3, 4}},
        {"emoji pair", U"a\U0001F600b", {1, 3, 4}},
        {"skin tone", U"\U0001F44D\U0001F3FD!", {4, 5}},
        {"zwj family", U"\U0001F468\u200D\U0001F469\u200D\U0001F467", {8}},
        {"flag then lone indicator", U"\U0001F1EF\U0001F1F5\U0001F1FA", {4, 6}},
        {"emoji presentation", U"\u2764\uFE0Fx", {2, 3}},
        {"keycap", U"1\uFE0F\u20E3", {3}},
        {"devanagari vowel sign", U"\u0915\u093F\u0928", {2, 3}},
        {"thai above vowel and tone", U"\u0E01\u0E34\u0E48\u0E32", {3, 4}},
        {"hebrew point", U"\u05E9\u05C1\u05B8", {3}},
        {"kana voicing mark", U"\u304B\u3099", {2}},
        {"cr lf", U"a\r\nb", {1, 3, 4}},
        {"tag sequence", U"\U0001F3F4\U000E0067\U000E0062\U000E007F", {8}},
    };
    for (const Case& c : cases) EXPECT_EQ(ends(utf16(c.text)), c.ends) << c.what;

    // A lone surrogate is a cluster of its own; a trailing joiner ends the text.
    const std::u16string lone{u'a', char16_t(0xD83D), u'b', char16_t(0xDE00)};
    EXPECT_EQ(ends(lone), (std::vector<size_t>{1, 2, 3, 4}));
    EXPECT_EQ(ends(utf16(U"a\u200D")), (std::vector<size_t>{2}));
}

TEST(TextClusters, FloorNeverSplitsACluster) {
    const std::u16string t = utf16(U"ab\u0301\U0001F44D\U0001F3FDc");  // a|b´|👍🏽|c
    const size_t want[] = {0, 1, 1, 3, 3, 3, 3, 7, 8, 8};
    for (size_t max = 0; max < std::size(want); ++max) {
        EXPECT_EQ(cluster_floor(t, max), want[max]) << max;
    }
}

// --- character maps -------------------------------------------------------------

struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u16(uint32_t x) {
        v.push_back(static_cast<uint8_t>(x >> 8));
        v.push_back(static_cast<uint8_t>(x));
        return *this;
    }
    Bytes& u32(uint32_t x) { return u16(x >> 16).u16(x & 0xFFFF); }
};

// A cmap table with one subtable of the given bytes.
std::vector<uint8_t> cmap_with(uint16_t platform, uint16_t encoding, const Bytes& sub) {
    Bytes b;
    b.u16(0).u16(1).u16(platform).u16(encoding).u32(12);
    b.v.insert(b.v.end(), sub.v.begin(), sub.v.end());
    return b.v;
}

// Format 4: 'A'..'C' by delta; U+0410..U+0412 through the glyph array, whose
// middle entry is the missing glyph; the final 0xFFFF segment.
Bytes format4() {
    Bytes s;
    const uint16_t seg_count = 3;
    s.u16(4).u16(0).u16(0).u16(seg_count * 2).u16(0).u16(0).u16(0);
    s.u16(0x43).u16(0x412).u16(0xFFFF);  // ends
    s.u16(0);                             // pad
    s.u16(0x41).u16(0x410).u16(0xFFFF);  // starts
    s.u16(static_cast<uint16_t>(-0x40)).u16(0).u16(1);  // deltas
    // Range offsets: the second points at the glyph array right after the
    // offsets (2 units on from its own place plus the one offset after it).
    s.u16(0).u16(4).u16(0);
    s.u16(7).u16(0).u16(9);  // glyphs of U+0410..U+0412
    s.v[2] = static_cast<uint8_t>(s.v.size() >> 8);
    s.v[3] = static_cast<uint8_t>(s.v.size());
    return s;
}

TEST(FontCoverageRead, Format4WithDeltasAndGlyphArray) {
    const auto cov = read_cmap_coverage(cmap_with(3, 1, format4()));
    ASSERT_TRUE(cov);
    for (char32_t c : {U'A', U'B', U'C', U'\u0410', U'\u0412'}) EXPECT_TRUE(cov->contains(c)) << int(c);
    for (char32_t c : {U'@', U'D', U'\u0411', U'\uFFFF', U'\U0001F600'})
        EXPECT_FALSE(cov->contains(c)) << int(c);
}

TEST(FontCoverageRead, Format12IsPreferredAndReachesPastTheBmp) {
    Bytes f12;
    f12.u16(12).u16(0).u32(16 + 2 * 12).u32(0).u32(2);
    f12.u32(0x20).u32(0x7E).u32(3);
    f12.u32(0x1F600).u32(0x1F64F).u32(0);  // the first maps to the missing glyph
    Bytes b;
    // Two subtables: format 4 (3,1) first, format 12 (3,10) second.
    const Bytes f4 = format4();
    b.u16(0).u16(2).u16(3).u16(1).u32(20).u16(3).u16(10).u32(20 + static_cast<uint32_t>(f4.v.size()));
    b.v.insert(b.v.end(), f4.v.begin(), f4.v.end());
    b.v.insert(b.v.end(), f12.v.begin(), f12.v.end());
    const auto cov = read_cmap_coverage(b.v);
    ASSERT_TRUE(cov);
    EXPECT_TRUE(cov->contains(U'~'));
    EXPECT_FALSE(cov->contains(U'\u0410'));  // only in the format 4 subtable
    EXPECT_FALSE(cov->contains(U'\U0001F600'));
    EXPECT_TRUE(cov->contains(U'\U0001F601'));
    EXPECT_TRUE(cov->contains(U'\U0001F64F'));

    // Past the first plane the glyphs themselves: GDI under Wine cannot map
    // a surrogate pair.
    const std::vector<GlyphGroup> groups = read_cmap_supplementary(b.v);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(glyph_of(groups, U'\U0001F600'), 0u);
    EXPECT_EQ(glyph_of(groups, U'\U0001F601'), 1u);
    EXPECT_EQ(glyph_of(groups, U'\U0001F64F'), 0x4Fu);
    EXPECT_EQ(glyph_of(groups, U'\U0001F650'), 0u);
    EXPECT_EQ(glyph_of(groups, U'A'), 0u);
    EXPECT_TRUE(read_cmap_supplementary(cmap_with(3, 1, format4())).empty());
}

TEST(FontCoverageRead, MalformedTablesAreRefused) {
    EXPECT_FALSE(read_cmap_coverage({}));
    // Claims 1000 subtables.
    Bytes many;
    many.u16(0).u16(1000);
    EXPECT_FALSE(read_cmap_coverage(many.v));
    // A subtable offset past the end; a symbol-only subtable.
    Bytes far;
    far.u16(0).u16(1).u16(3).u16(1).u32(4000);
    EXPECT_FALSE(read_cmap_coverage(far.v));
    EXPECT_FALSE(read_cmap_coverage(cmap_with(3, 0, format4())));
    // Format 12 claiming more groups than it holds; format 4 cut short.
    Bytes groups;
    groups.u16(12).u16(0).u32(28).u32(0).u32(0x10000000).u32(0x41).u32(0x41).u32(1);
    EXPECT_FALSE(read_cmap_coverage(cmap_with(3, 10, groups)));
    Bytes short4 = format4();
    short4.v.resize(20);
    EXPECT_FALSE(read_cmap_coverage(cmap_with(3, 1, short4)));
}

TEST(FontCoverageRead, OverlappingSegmentsCostOnePassOverTheBmp) {
    // 2000 segments, each claiming the whole plane: read once, not 2000 times.
    Bytes s;
    const uint16_t n = 2000;
    s.u16(4).u16(0).u16(0).u16(n * 2).u16(0).u16(0).u16(0);
    for (int i = 0; i < n; ++i) s.u16(0xFFFE);
    s.u16(0);
    for (int i = 0; i < n; ++i) s.u16(0);
    for (int i = 0; i < n; ++i) s.u16(1);
    for (int i = 0; i < n; ++i) s.u16(0);
    s.v[2] = static_cast<uint8_t>(s.v.size() >> 8);
    s.v[3] = static_cast<uint8_t>(s.v.size());
    const auto cov = read_cmap_coverage(cmap_with(3, 1, s));
    ASSERT_TRUE(cov);
    ASSERT_EQ(cov->ranges().size(), 1u);
    EXPECT_EQ(cov->ranges()[0].first, 0u);
    EXPECT_EQ(cov->ranges()[0].last, 0xFFFEu);
}

TEST(TextRunsGlyphs, OnlyPairsAndSelectorsNeedGlyphIndices) {
    EXPECT_TRUE(needs_glyph_indices(utf16(U"a\U0001F600")));
    EXPECT_TRUE(needs_glyph_indices(utf16(U"\u2764\uFE0F")));
    // Persian with a zero-width non-joiner, Devanagari with a joiner: shaped
    // by the system as text.
    EXPECT_FALSE(needs_glyph_indices(utf16(U"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645")));
    EXPECT_FALSE(needs_glyph_indices(utf16(U"\u0915\u094D\u200D\u0937")));
    EXPECT_FALSE(needs_glyph_indices(u""));
}

// --- font choice -----------------------------------------------------------------

// The page font has Latin, the combining diacritics and Cyrillic; the other faces what the
// test gives them.
class FakeCoverage final : public FaceCoverage {
public:
    std::map<size_t, std::vector<std::pair<char32_t, char32_t>>> faces;
    bool covers(size_t face, char32_t c) override {
        if (face == 0) return c < 0x250 || (c >= 0x300 && c <= 0x36F) || (c >= 0x400 && c <= 0x4FF) || c == 0x2026;
        for (auto [a, b] : faces[face]) {
            if (c >= a && c <= b) return true;
        }
        return false;
    }
};

size_t face_named(std::string_view name) {
    for (size_t i = 0; i < kFaceCount; ++i) {
        if (kFallbackFaces[i] == name) return i;
    }
    ADD_FAILURE() << name;
    return 0;
}

std::vector<TextRun> runs_of(std::u16string_view t, FaceCoverage& cov) {
    std::vector<TextRun> out;
    split_runs(t, cov, out);
    return out;
}

TEST(TextRunsSplit, EachClusterTakesTheFirstFaceThatHasIt) {
    FakeCoverage windows;  // the fonts Windows ships
    const auto emoji = static_cast<uint8_t>(face_named("Segoe UI Emoji"));
    const auto yu = static_cast<uint8_t>(face_named("Yu Gothic UI"));
    const auto yahei = static_cast<uint8_t>(face_named("Microsoft YaHei UI"));
    const auto segoe = static_cast<uint8_t>(face_named("Segoe UI"));
    const auto symbol = static_cast<uint8_t>(face_named("Segoe UI Symbol"));
    windows.faces[emoji] = {{0x1F000, 0x1FAFF}, {0x2600, 0x27BF}, {0xFE0F, 0xFE0F}};
    windows.faces[yu] = {{0x3000, 0x30FF}, {0x4E00, 0x9FFF}, {0x20, 0x7E}};
    windows.faces[yahei] = {{0x3000, 0x30FF}, {0x4E00, 0x9FFF}, {0x20, 0x7E}};
    windows.faces[segoe] = {{0x20, 0x7E}, {0x590, 0x6FF}};
    windows.faces[symbol] = {{0x2190, 0x2BFF}, {0x20, 0x7E}};

    // "Tea Чай 😀": the page font up to the emoji.
    EXPECT_EQ(runs_of(utf16(U"Tea \u0427\u0430\u0439 \U0001F600"), windows),
              (std::vector<TextRun>{{0, 8, 0}, {8, 10, emoji}}));
    // Han with kana is Japanese; without, Chinese.
    EXPECT_EQ(runs_of(utf16(U"\u6771\u4EAC\u3068 Tokyo"), windows),
              (std::vector<TextRun>{{0, 3, yu}, {3, 9, 0}}));
    EXPECT_EQ(runs_of(utf16(U"\u6771\u4EAC"), windows), (std::vector<TextRun>{{0, 2, yahei}}));
    // A right-to-left phrase keeps its spaces and stays one run.
    EXPECT_EQ(runs_of(utf16(U"ok \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD!"), windows),
              (std::vector<TextRun>{{0, 3, 0}, {3, 12, segoe}, {12, 13, 0}}));
    // An arrow the page font lacks; a heart with the emoji selector goes to the
    // emoji font even though the symbol font has its text form.
    EXPECT_EQ(runs_of(utf16(U"\u2261\u2764\uFE0F"), windows),
              (std::vector<TextRun>{{0, 1, symbol}, {1, 3, emoji}}));
    // A mark on a page-font letter stays with it; nothing has U+E000.
    EXPECT_EQ(runs_of(utf16(U"e\u0301\uE000"), windows), (std::vector<TextRun>{{0, 3, 0}}));
    EXPECT_TRUE(page_font_covers(utf16(U"Caf\u00E9 \u2026"), windows));

    // The quick answer: only simple covered units below U+0800.
    const QuickCoverage quick(FontCoverage({{0x20, 0x24F}, {0x300, 0x36F}, {0x400, 0x4FF}}));
    EXPECT_TRUE(quick.covers_all(u"Tea \u0427\u0430\u0439"));
    EXPECT_FALSE(quick.covers_all(u"e\u0301"));         // a mark: ask the full check
    EXPECT_FALSE(quick.covers_all(u"\u2026"));          // past U+0800
    EXPECT_FALSE(quick.covers_all(u"\u05E9"));          // not covered
    EXPECT_FALSE(quick.covers_all(u"a\r\nb"));          // control characters
    EXPECT_TRUE(quick.covers_all(u""));
    EXPECT_FALSE(page_font_covers(utf16(U"a\U0001F600"), windows));
    EXPECT_TRUE(page_font_covers(u"a\tb\r\n", windows));
}

TEST(TextRunsSplit, WithoutTheWindowsFontsTheNotoFontsServe) {
    FakeCoverage debian;  // Wine with Debian's fonts in the prefix
    const auto noto_jp = static_cast<uint8_t>(face_named("Noto Sans CJK JP"));
    const auto noto_emoji = static_cast<uint8_t>(face_named("Noto Color Emoji"));
    debian.faces[noto_jp] = {{0x3000, 0x30FF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7AF}};
    debian.faces[noto_emoji] = {{0x1F000, 0x1FAFF}};
    EXPECT_EQ(runs_of(utf16(U"\u6771\u4EAC\U0001F600\uD55C"), debian),
              (std::vector<TextRun>{{0, 2, noto_jp}, {2, 4, noto_emoji}, {4, 5, noto_jp}}));
}

// --- layout --------------------------------------------------------------------------

std::vector<ClusterEdge> uniform(std::u16string_view t, float w) {
    std::vector<ClusterEdge> out;
    float x = 0;
    for (size_t i = 0; i < t.size();) {
        i = cluster_end(t, i);
        x += w;
        out.push_back({static_cast<uint32_t>(i), x});
    }
    return out;
}

TEST(TextLayout, CutLineKeepsWholeClustersBeforeTheEllipsis) {
    const std::u16string t = utf16(U"ab\U0001F600\u0301cd");  // a b 😀́ c d, 10 px each
    const auto edges = uniform(t, 10);
    struct Case {
        float box;
        LineCut want;
    };
    const Case cases[] = {
        {50, {7, false, 50}},  // fits exactly
        {49, {6, true, 40}},   // a b 😀́ c …
        {38, {5, true, 30}},   // the emoji keeps its mark
        {37, {2, true, 20}},   // the emoji with its mark does not fit with the ellipsis
        {7, {0, true, 0}},     // not even the ellipsis
    };
    for (const Case& c : cases) {
        const LineCut got = cut_line(edges, c.box, 8);
        EXPECT_EQ(got.keep, c.want.keep) << c.box;
        EXPECT_EQ(got.ellipsis, c.want.ellipsis) << c.box;
        EXPECT_EQ(got.width, c.want.width) << c.box;
    }
    EXPECT_EQ(cut_line({}, 10, 8).keep, 0u);
}

std::vector<std::u16string> wrap(std::u16string_view t, float width) {
    std::vector<std::pair<size_t, size_t>> lines;
    wrap_lines(t, uniform(t, 10), width, lines);
    std::vector<std::u16string> out;
    for (auto [b, e] : lines) out.emplace_back(t.substr(b, e - b));
    return out;
}

TEST(TextLayout, WrapBreaksAtSpacesIdeographsAndInsideLongWords) {
    using V = std::vector<std::u16string>;
    EXPECT_EQ(wrap(u"one two three", 70), (V{u"one two", u"three"}));
    EXPECT_EQ(wrap(u"one two three", 1000), (V{u"one two three"}));
    EXPECT_EQ(wrap(u"abcdefghij", 40), (V{u"abcd", u"efgh", u"ij"}));
    EXPECT_EQ(wrap(u"ab\ncd", 1000), (V{u"ab", u"cd"}));
    EXPECT_EQ(wrap(u"", 100), V{});
    // Ideographs break anywhere, also right after a Latin word.
    EXPECT_EQ(wrap(utf16(U"ab\u6771\u4EAC\u90FD\u5E9C"), 40),
              (V{utf16(U"ab\u6771\u4EAC"), utf16(U"\u90FD\u5E9C")}));
    // A mark never starts a line.
    EXPECT_EQ(wrap(utf16(U"abe\u0301f"), 30), (V{utf16(U"abe\u0301"), u"f"}));
    // Spaces hang at the end of a line: "aaa   bbb" in 40.
    EXPECT_EQ(wrap(u"aaa   bbb", 40), (V{u"aaa", u"bbb"}));
}

}  // namespace
}  // namespace halvane::text
