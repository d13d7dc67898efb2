/*
 * Splits UTF-16 text into clusters, reads which code points a font's cmap table maps, picks a
 * fallback face per cluster, merges clusters into runs, and cuts or wraps lines from laid-out
 * cluster edges. cluster_end drives the text side: cluster_floor, page_font_covers and split_runs
 * all walk text cluster by cluster, while cut_line and wrap_lines take ClusterEdge arrays measured
 * elsewhere. Face choice asks only the FaceCoverage interface, so it needs no platform code.
 * read_cmap_coverage and read_cmap_supplementary both pick their subtable through best_subtable.
 */
#include "text/text_runs.h"

#include <algorithm>
#include <array>

namespace halvane::text {

namespace {

// An inclusive range of code points; both ends belong to it.
struct CpRange {
    char32_t first;
    char32_t last;
};

// upper_bound finds the first range starting after c, so only the range before it can hold c. For
// example, 0x05C0 lands before {0x05C1, 0x05C2}, steps back to {0x05BF, 0x05BF}, and is past its
// last, so the result is false.
template <size_t N>
bool in_ranges(const std::array<CpRange, N>& ranges, char32_t c) {
    // Sorted by first; few enough to search by halves.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                               [](char32_t v, const CpRange& r) { return v < r.first; });
    if (it == ranges.begin()) return false;
    --it;
    return c <= it->last;
}

// Combining marks (general categories Mn, Mc, Me) of the scripts the program
// is likely to meet, variation selectors, emoji modifiers and tags.
constexpr std::array<CpRange, 61> kExtenders{{
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711},
    {0x0730, 0x074A}, {0x07A6, 0x07B0}, {0x07EB, 0x07F3}, {0x0816, 0x082D}, {0x0859, 0x085B},
    {0x08D3, 0x08E1}, {0x08E3, 0x0903}, {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957},
    {0x0962, 0x0963}, {0x0981, 0x0983}, {0x09BC, 0x09BC}, {0x09BE, 0x09CD}, {0x09D7, 0x09D7},
    {0x09E2, 0x09E3}, {0x0A01, 0x0A03}, {0x0A3C, 0x0A51}, {0x0A70, 0x0A71}, {0x0A75, 0x0A75},
    {0x0A81, 0x0A83}, {0x0ABC, 0x0ABC}, {0x0ABE, 0x0ACD}, {0x0AE2, 0x0AE3}, {0x0B01, 0x0B03},
    {0x0B3C, 0x0B3C}, {0x0B3E, 0x0B57}, {0x0B62, 0x0B63}, {0x0B82, 0x0B82}, {0x0BBE, 0x0BCD},
    {0x0BD7, 0x0BD7}, {0x0C00, 0x0C04}, {0x0C3E, 0x0C56}, {0x0C62, 0x0C63}, {0x0C81, 0x0C83},
    {0x0CBC, 0x0CBC}, {0x0CBE, 0x0CD6}, {0x0CE2, 0x0CE3}, {0x0D00, 0x0D03}, {0x0D3B, 0x0D3C},
    {0x0D3E, 0x0D4D}, {0x0D57, 0x0D57}, {0x0D62, 0x0D63}, {0x0D81, 0x0D83}, {0x0DCA, 0x0DDF},
    {0x0E31, 0x0E31},
}};

// Continues the list past the end of kExtenders; the static_assert below requires it to start
// after kExtenders' last range.
constexpr std::array<CpRange, 22> kExtendersHigh{{
    {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC}, {0x0EC8, 0x0ECD},
    {0x0F18, 0x0F19}, {0x0F71, 0x0F84}, {0x102B, 0x103E}, {0x17B4, 0x17D3}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200C, 0x200C}, {0x20D0, 0x20FF}, {0x302A, 0x302F}, {0x3099, 0x309A},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1D165, 0x1D169}, {0x1D16D, 0x1D172},
    {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
}};

// Each range must be non-empty, and each must start after the previous one ends, because
// in_ranges' binary search depends on sorted, disjoint ranges; being constexpr lets the
// static_assert check this at compile time.
template <size_t N>
constexpr bool ascending(const std::array<CpRange, N>& ranges) {
    for (size_t i = 0; i < N; ++i) {
        if (ranges[i].first > ranges[i].last) return false;
        if (i > 0 && ranges[i - 1].last >= ranges[i].first) return false;
    }
    return true;
}
static_assert(ascending(kExtenders) && ascending(kExtendersHigh) &&
              kExtenders.back().last < kExtendersHigh.front().first);

constexpr char32_t kZwj = 0x200D;

bool is_regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

}  // namespace

// CR and LF count as ignorable, so page_covers_cluster skips them instead of asking a face for
// them.
bool is_ignorable(char32_t c) {
    return c == 0x00AD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0000 && c <= 0xE0FFF) ||
           c == 0x000D || c == 0x000A;
}

namespace {

// Spaces and punctuation that take the face of the runs around them.
bool is_neutral(char32_t c) {
    // Every ASCII character that is not a digit or letter is neutral, including space, punctuation
    // and controls; for example, ',' is neutral and 'a' is not.
    if (c < 0x80) {
        return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    }
    return c == 0x00A0 || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x3003);
}

bool is_emoji_base(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) ||
           (c >= 0x2B50 && c <= 0x2B55) || c == 0x231A || c == 0x231B || c == 0x23F0 ||
           c == 0x23F3 || (c >= 0x23E9 && c <= 0x23EC);
}

bool is_kana(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0xFF65 && c <= 0xFF9F) || (c >= 0x1B000 && c <= 0x1B16F);
}

// Reads big-endian values as font tables store them; the caller keeps at + 1 (at + 3 for be32)
// inside d.
uint16_t be16(std::span<const uint8_t> d, size_t at) {
    return static_cast<uint16_t>((d[at] << 8) | d[at + 1]);
}

uint32_t be32(std::span<const uint8_t> d, size_t at) {
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) |
           d[at + 3];
}

// Adds c to the open range or starts a new one.
void add_point(std::vector<FontCoverage::Range>& out, char32_t c) {
    // Relies on code points arriving in ascending order: 0x41 then 0x42 extend {0x41, 0x41} to
    // {0x41, 0x42}, while 0x44 starts a new range.
    if (!out.empty() && out.back().last + 1 == c) {
        out.back().last = c;
    } else {
        out.push_back({c, c});
    }
}

// Format 4 keeps segCountX2 at byte 6, the end codes at 14, two padding bytes, then start codes,
// deltas and range offsets, each 2 * seg_count bytes. For seg_count 2 these arrays begin at 14,
// 20, 24 and 28, so the table needs at least 32 bytes.
std::optional<FontCoverage> read_format4(std::span<const uint8_t> t) {
    if (t.size() < 14) return std::nullopt;
    // Clamping to the span keeps a header that claims more bytes than were read from letting reads
    // go past the data.
    const size_t length = std::min<size_t>(be16(t, 2), t.size());
    const size_t seg_count = be16(t, 6) / 2;
    const size_t ends = 14;
    const size_t starts = ends + 2 * seg_count + 2;
    const size_t deltas = starts + 2 * seg_count;
    const size_t offsets = deltas + 2 * seg_count;
    if (seg_count == 0 || offsets + 2 * seg_count > length) return std::nullopt;
    std::vector<FontCoverage::Range> ranges;
    uint32_t next_free = 0;  // segments must ascend; overlaps are skipped
    for (size_t s = 0; s < seg_count; ++s) {
        const uint32_t end = be16(t, ends + 2 * s);
        // Raising start to next_free makes an overlapping segment add only code points not yet
        // seen, which keeps add_point's input ascending.
        const uint32_t start = std::max<uint32_t>(be16(t, starts + 2 * s), next_free);
        const uint16_t delta = be16(t, deltas + 2 * s);
        const size_t range_offset_at = offsets + 2 * s;
        const uint16_t range_offset = be16(t, range_offset_at);
        // A segment wholly inside earlier ones, or inverted, adds nothing.
        if (end < start) continue;
        next_free = end + 1;
        for (uint32_t c = start; c <= end; ++c) {
            // 0xFFFF, which ends the last segment, is never counted as covered.
            if (c == 0xFFFF) break;
            uint32_t glyph = 0;
            if (range_offset == 0) {
                // The glyph is c plus delta modulo 65536; for example, c 0x41 with delta 0xFFE3
                // gives glyph 0x24, which is non-zero, so 0x41 is covered.
                glyph = (c + delta) & 0xFFFF;
            } else {
                // The range offset counts from its own position in the table, and the index uses
                // the segment's start as stored, not the start raised by next_free.
                const size_t at = range_offset_at + range_offset + 2 * size_t{c - be16(t, starts + 2 * s)};
                // A glyph slot outside the table leaves that code point uncovered.
                if (at + 2 > length) continue;
                glyph = be16(t, at);
                if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
            }
            if (glyph != 0) add_point(ranges, c);
        }
    }
    return FontCoverage(std::move(ranges));
}

// Format 12 keeps its 32-bit length at byte 4 and its group count at 12; each 12-byte group after
// byte 16 holds a first code point, a last code point and the first glyph.
std::optional<FontCoverage> read_format12(std::span<const uint8_t> t) {
    if (t.size() < 16) return std::nullopt;
    const size_t length = std::min<size_t>(be32(t, 4), t.size());
    const uint32_t groups = be32(t, 12);
    // Bounding by division avoids overflow; for example, length 40 allows at most (40 - 16) / 12 =
    // 2 groups.
    if (length < 16 || groups > (length - 16) / 12) return std::nullopt;
    std::vector<FontCoverage::Range> ranges;
    ranges.reserve(groups);
    for (uint32_t g = 0; g < groups; ++g) {
        const size_t at = 16 + size_t{g} * 12;
        char32_t first = be32(t, at);
        const char32_t last = std::min<char32_t>(be32(t, at + 4), 0x10FFFF);
        const uint32_t glyph = be32(t, at + 8);
        // Glyphs ascend from the first, so only the first code point can get glyph 0; for example,
        // a group {0x20, 0x7E, 0} yields the range 0x21 to 0x7E.
        if (glyph == 0) ++first;  // the first code point maps to the missing glyph
        if (first > last) continue;
        ranges.push_back({first, last});
    }
    return FontCoverage(std::move(ranges));
}

// Each constant is the position of a face in kFallbackFaces; the static_assert checks only that
// the last one is the table's final index.
constexpr uint8_t kSegoe = 1, kSymbol = 2, kEmoji = 3, kYuGothic = 4, kMeiryo = 5, kYaHei = 6,
                  kJhengHei = 7, kMalgun = 8, kLeelawadee = 9, kNirmala = 10, kEbrima = 11,
                  kGadugi = 12, kMyanmar = 13, kHimalaya = 14, kMongolian = 15, kJavanese = 16,
                  kNotoJp = 17, kNotoSc = 18, kNotoKr = 19, kNotoEmoji = 20, kSymbola = 21,
                  kTahoma = 22, kDejaVu = 23;
static_assert(kDejaVu + 1 == kFaceCount);

// The face orders cluster_face tries for each script class before it scans the whole table.
constexpr uint8_t kOrderCommon[] = {kSegoe, kSymbol, kEmoji, kTahoma, kDejaVu};
constexpr uint8_t kOrderEmoji[] = {kEmoji, kNotoEmoji, kSymbol, kSymbola, kSegoe};
constexpr uint8_t kOrderSymbol[] = {kSymbol, kSegoe, kEmoji, kSymbola, kDejaVu};
constexpr uint8_t kOrderJapanese[] = {kYuGothic, kMeiryo, kNotoJp, kYaHei, kMalgun};
constexpr uint8_t kOrderHan[] = {kYaHei, kJhengHei, kNotoSc, kYuGothic, kNotoJp};
constexpr uint8_t kOrderHangul[] = {kMalgun, kNotoKr, kNotoJp};
constexpr uint8_t kOrderThai[] = {kLeelawadee, kTahoma, kSegoe};
constexpr uint8_t kOrderIndic[] = {kNirmala, kSegoe};
constexpr uint8_t kOrderEthiopic[] = {kEbrima, kSegoe};
constexpr uint8_t kOrderMyanmar[] = {kMyanmar, kSegoe};
constexpr uint8_t kOrderTibetan[] = {kHimalaya, kSegoe};
constexpr uint8_t kOrderMongolian[] = {kMongolian, kSegoe};
constexpr uint8_t kOrderCherokee[] = {kGadugi, kSegoe, kJavanese};

}  // namespace

// Requires i < text.size(). For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600
// in two units; a high surrogate at the end of the text, or one not followed by a low surrogate,
// comes back alone.
std::pair<char32_t, size_t> code_point_at(std::u16string_view text, size_t i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
        const char16_t v = text[i + 1];
        if (v >= 0xDC00 && v <= 0xDFFF) {
            return {0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{v} - 0xDC00), 2};
        }
    }
    return {u, 1};
}

bool is_cluster_extender(char32_t c) {
    return in_ranges(kExtenders, c) || in_ranges(kExtendersHigh, c);
}

// Line breaks and flags end early and take no extenders; any other code point takes the extenders
// and ZWJ-joined code points that follow it.
size_t cluster_end(std::u16string_view text, size_t i) {
    if (i >= text.size()) return text.size();
    auto [c, n] = code_point_at(text, i);
    size_t at = i + n;
    // "\r\n" at unit 0 forms one cluster ending at 2, so wrapping sees a single break.
    if (c == u'\r' && at < text.size() && text[at] == u'\n') return at + 1;
    if (c == u'\r' || c == u'\n') return at;
    // Only two indicators pair up: four indicators (eight units) give clusters ending at 4 and 8.
    if (is_regional_indicator(c) && at < text.size()) {
        const auto [d, m] = code_point_at(text, at);
        if (is_regional_indicator(d)) return at + m;
    }
    while (at < text.size()) {
        const auto [d, m] = code_point_at(text, at);
        if (d == kZwj) {
            // The joiner takes the next code point whatever its class, and the loop then adds that
            // code point's extenders; a joiner at the end of the text simply ends the cluster.
            at += m;
            // The joiner binds the next code point (and its own extenders).
            if (at < text.size()) at += code_point_at(text, at).second;
            continue;
        }
        if (!is_cluster_extender(d)) break;
        at += m;
    }
    return at;
}

// Walks clusters from the start. For "e", U+0301, "x", max_units 1 gives 0, because the first
// cluster ends at 2, while max_units 2 gives 2.
size_t cluster_floor(std::u16string_view text, size_t max_units) {
    if (max_units >= text.size()) return text.size();
    size_t i = 0;
    while (i < text.size()) {
        const size_t e = cluster_end(text, i);
        if (e > max_units) break;
        i = e;
    }
    return i;
}

// Sorts by first and merges ranges that overlap or touch; for example, {0x41, 0x45} and {0x46,
// 0x50} become {0x41, 0x50}. This keeps ranges_ disjoint, which contains needs.
FontCoverage::FontCoverage(std::vector<Range> ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.first < b.first; });
    for (const Range& r : ranges) {
        if (!ranges_.empty() && r.first <= ranges_.back().last + 1) {
            ranges_.back().last = std::max(ranges_.back().last, r.last);
        } else {
            ranges_.push_back(r);
        }
    }
}

// Uses the same search as in_ranges; only the range starting at or before c can hold it.
bool FontCoverage::contains(char32_t c) const {
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), c,
                               [](char32_t v, const Range& r) { return v < r.first; });
    if (it == ranges_.begin()) return false;
    --it;
    return c <= it->last;
}

namespace {

// The best Unicode subtable of a cmap table: its rank (0: none; 3, 4: format
// 12; 1, 2: format 4) and offset.
std::pair<int, size_t> best_subtable(std::span<const uint8_t> cmap) {
    // The cmap header holds its record count at byte 2, followed by 8-byte records giving
    // platform, encoding and a 32-bit subtable offset.
    if (cmap.size() < 4) return {0, 0};
    const size_t count = be16(cmap, 2);
    if (4 + 8 * count > cmap.size()) return {0, 0};
    // The best Unicode subtable: full repertoire (format 12) before BMP-only
    // (format 4); Windows' encodings before the Unicode platform's.
    int best_rank = 0;
    size_t best_at = 0;
    for (size_t k = 0; k < count; ++k) {
        const size_t rec = 4 + 8 * k;
        const uint16_t platform = be16(cmap, rec);
        const uint16_t encoding = be16(cmap, rec + 2);
        const uint32_t offset = be32(cmap, rec + 4);
        // Keeps the format field's two bytes inside cmap; size is at least 4 here, so the
        // subtraction cannot wrap.
        if (offset > cmap.size() - 2) continue;
        const uint16_t format = be16(cmap, offset);
        // Platform 0 in any encoding, or Windows platform 3 with encoding 1 (Unicode BMP) or 10
        // (Unicode full repertoire).
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode) continue;
        int rank = 0;
        if (format == 12) rank = platform == 3 ? 4 : 3;
        if (format == 4) rank = platform == 3 ? 2 : 1;
        // A strict comparison means that among equal ranks the first record wins.
        if (rank > best_rank) {
            best_rank = rank;
            best_at = offset;
        }
    }
    return {best_rank, best_at};
}

}  // namespace

// Each reader checks its own sizes against the subspan, so an offset near the end yields nothing
// rather than an out-of-range read.
std::optional<FontCoverage> read_cmap_coverage(std::span<const uint8_t> cmap) {
    const auto [rank, at] = best_subtable(cmap);
    if (rank == 0) return std::nullopt;
    const auto table = cmap.subspan(at);
    return rank >= 3 ? read_format12(table) : read_format4(table);
}

bool needs_glyph_indices(std::u16string_view run) {
    for (size_t i = 0; i < run.size();) {
        const auto [c, n] = code_point_at(run, i);
        // Tags lie above 0xFFFF and so fall under the first test; a lone surrogate comes back
        // below 0x10000 and does not count.
        if (c >= 0x10000 || (c >= 0xFE00 && c <= 0xFE0F)) return true;
        i += n;
    }
    return false;
}

// Uses only a format 12 subtable, with the same bounds as read_format12. Groups are clipped to
// start at 0x10000 and their glyph is shifted to match: 0xFF00 to 0x10005 with glyph 100 becomes
// 0x10000 to 0x10005 with glyph 356. The result is sorted for glyph_of.
std::vector<GlyphGroup> read_cmap_supplementary(std::span<const uint8_t> cmap) {
    std::vector<GlyphGroup> out;
    const auto [rank, at] = best_subtable(cmap);
    if (rank < 3) return out;
    const auto t = cmap.subspan(at);
    if (t.size() < 16) return out;
    const size_t length = std::min<size_t>(be32(t, 4), t.size());
    const uint32_t groups = be32(t, 12);
    if (length < 16 || groups > (length - 16) / 12) return out;
    for (uint32_t g = 0; g < groups; ++g) {
        const size_t o = 16 + size_t{g} * 12;
        const char32_t first = be32(t, o);
        const char32_t last = std::min<char32_t>(be32(t, o + 4), 0x10FFFF);
        const uint32_t glyph = be32(t, o + 8);
        if (last < 0x10000 || first > last) continue;
        const char32_t from = std::max<char32_t>(first, 0x10000);
        out.push_back({from, last, glyph + (from - first)});
    }
    std::sort(out.begin(), out.end(),
              [](const GlyphGroup& a, const GlyphGroup& b) { return a.first < b.first; });
    return out;
}

uint32_t glyph_of(const std::vector<GlyphGroup>& groups, char32_t c) {
    auto it = std::upper_bound(groups.begin(), groups.end(), c,
                               [](char32_t v, const GlyphGroup& g) { return v < g.first; });
    if (it == groups.begin()) return 0;
    --it;
    // The glyph is the group's first glyph plus the offset into the group; with the group above,
    // 0x10002 gives 358.
    return c <= it->last ? it->glyph + (c - it->first) : 0;
}

// The order of the tests matters. Emoji bases come first, so U+2600 to U+27BF is Symbol before any
// later range is tried. Kana comes before Han, so U+FF71 is Kana even though it lies in Han's
// U+FF00 to U+FFEF.
ScriptClass script_class(char32_t c) {
    if (is_emoji_base(c) || is_regional_indicator(c)) {
        // The dingbats and miscellaneous symbols have text forms too.
        return c >= 0x1F000 ? ScriptClass::Emoji : ScriptClass::Symbol;
    }
    if (is_kana(c)) return ScriptClass::Kana;
    if ((c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x303F) ||
        (c >= 0x3100 && c <= 0x312F) || (c >= 0x31C0 && c <= 0x31EF) ||
        (c >= 0x3200 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF)) {
        return ScriptClass::Han;
    }
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
        (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF)) {
        return ScriptClass::Hangul;
    }
    if (c >= 0x0E00 && c <= 0x0EFF) return ScriptClass::Thai;
    // The Thai class also takes 0x0E80 to 0x0EFF and 0x1780 to 0x17FF, so those clusters use
    // kOrderThai.
    if (c >= 0x1780 && c <= 0x17FF) return ScriptClass::Thai;
    if (c >= 0x0900 && c <= 0x0DFF) return ScriptClass::Indic;
    if (c >= 0x1200 && c <= 0x139F) return ScriptClass::Ethiopic;
    if (c >= 0x1000 && c <= 0x109F) return ScriptClass::Myanmar;
    if (c >= 0x0F00 && c <= 0x0FFF) return ScriptClass::Tibetan;
    if (c >= 0x1800 && c <= 0x18AF) return ScriptClass::Mongolian;
    if ((c >= 0x13A0 && c <= 0x13FF) || (c >= 0x1400 && c <= 0x167F)) {
        return ScriptClass::Cherokee;
    }
    if ((c >= 0x2190 && c <= 0x2BFF) || (c >= 0x1D400 && c <= 0x1D7FF)) return ScriptClass::Symbol;
    return ScriptClass::Common;
}

std::span<const uint8_t> face_order(ScriptClass cls, bool japanese) {
    switch (cls) {
    case ScriptClass::Emoji: return kOrderEmoji;
    case ScriptClass::Symbol: return kOrderSymbol;
    case ScriptClass::Kana: return kOrderJapanese;
    case ScriptClass::Han: return japanese ? std::span<const uint8_t>(kOrderJapanese) : kOrderHan;
    case ScriptClass::Hangul: return kOrderHangul;
    case ScriptClass::Thai: return kOrderThai;
    case ScriptClass::Indic: return kOrderIndic;
    case ScriptClass::Ethiopic: return kOrderEthiopic;
    case ScriptClass::Myanmar: return kOrderMyanmar;
    case ScriptClass::Tibetan: return kOrderTibetan;
    case ScriptClass::Mongolian: return kOrderMongolian;
    case ScriptClass::Cherokee: return kOrderCherokee;
    // Common, and any other value, falls through to the common order.
    case ScriptClass::Common: break;
    }
    return kOrderCommon;
}

namespace {

// Whether the page font draws every visible character of the cluster.
bool page_covers_cluster(std::u16string_view cluster, FaceCoverage& coverage) {
    for (size_t i = 0; i < cluster.size();) {
        const auto [c, n] = code_point_at(cluster, i);
        i += n;
        // An emoji-presentation selector or a joined sequence asks for the
        // emoji font even where the page font has a text form.
        if (c == 0xFE0F || c == kZwj || (c >= 0x1F3FB && c <= 0x1F3FF)) return false;
        // Control characters are the layout's to handle, not a face's.
        if (is_ignorable(c) || c < 0x20) continue;
        if (!coverage.covers(0, c)) return false;
    }
    return true;
}

uint8_t cluster_face(std::u16string_view cluster, bool japanese, FaceCoverage& coverage) {
    // The page font wins whenever it covers the cluster.
    if (page_covers_cluster(cluster, coverage)) return 0;
    const char32_t base = code_point_at(cluster, 0).first;
    // FE0F and ZWJ are BMP units that no surrogate can equal, so searching units is exact.
    const bool emoji_sequence =
        cluster.find(char16_t{0xFE0F}) != std::u16string_view::npos ||
        cluster.find(char16_t{kZwj}) != std::u16string_view::npos;
    const ScriptClass cls = emoji_sequence ? ScriptClass::Emoji : script_class(base);
    // Fallback faces are checked for the base character only, not the marks after it. For example,
    // U+263A followed by U+FE0F fails the page check and takes the Emoji order, trying the emoji
    // face first.
    for (const uint8_t f : face_order(cls, japanese)) {
        if (coverage.covers(f, base)) return f;
    }
    // Then scans every fallback face in table order; the final 0 leaves the page font to show its
    // missing glyph.
    for (size_t f = 1; f < kFaceCount; ++f) {
        if (coverage.covers(f, base)) return static_cast<uint8_t>(f);
    }
    return 0;
}

bool cluster_is_neutral(std::u16string_view cluster) {
    // Only one-unit clusters count, so a space followed by a combining mark is not neutral.
    return cluster.size() == 1 && is_neutral(cluster[0]);
}

// One kana anywhere in the text switches every Han cluster to the Japanese order.
bool has_kana(std::u16string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto [c, n] = code_point_at(text, i);
        if (is_kana(c)) return true;
        i += n;
    }
    return false;
}

}  // namespace

// Bits below 0x20 stay false, and so do extenders and ignorables. A unit marked true is therefore
// a one-unit cluster: it is not CR, LF or a surrogate, and nothing that could extend it lies below
// 0x800.
QuickCoverage::QuickCoverage(const FontCoverage& coverage) {
    for (char32_t c = 0x20; c < simple_.size(); ++c) {
        simple_[c] = coverage.contains(c) && !is_cluster_extender(c) && !is_ignorable(c);
    }
}

// An empty text gives true.
bool QuickCoverage::covers_all(std::u16string_view text) const {
    for (const char16_t u : text) {
        if (u >= simple_.size() || !simple_[u]) return false;
    }
    return true;
}

// Stops at the first cluster the page font does not cover; an empty text gives true.
bool page_font_covers(std::u16string_view text, FaceCoverage& coverage) {
    for (size_t i = 0; i < text.size();) {
        const size_t e = cluster_end(text, i);
        if (!page_covers_cluster(text.substr(i, e - i), coverage)) return false;
        i = e;
    }
    return true;
}

void split_runs(std::u16string_view text, FaceCoverage& coverage, std::vector<TextRun>& out) {
    out.clear();
    const bool japanese = has_kana(text);
    // Per cluster: its face, and whether it is a neutral that may join.
    struct Item {
        uint32_t begin, end;
        uint8_t face;
        bool neutral;
    };
    std::vector<Item> items;
    for (size_t i = 0; i < text.size();) {
        const size_t e = cluster_end(text, i);
        const auto cluster = text.substr(i, e - i);
        // Runs in three passes: a face per cluster here, then neutral joining, then merging.
        items.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(e),
                         cluster_face(cluster, japanese, coverage), cluster_is_neutral(cluster)});
        i = e;
    }
    // Neutrals between two clusters of one fallback face that has them take
    // that face.
    for (size_t k = 0; k < items.size();) {
        if (!items[k].neutral) {
            ++k;
            continue;
        }
        size_t j = k;
        while (j < items.size() && items[j].neutral) ++j;
        if (k > 0 && j < items.size() && items[k - 1].face != 0 &&
            items[k - 1].face == items[j].face) {
            const uint8_t f = items[j].face;
            bool all = true;
            // Neutral clusters are one unit, so the unit at begin is the whole cluster.
            for (size_t m = k; m < j && all; ++m) all = coverage.covers(f, text[items[m].begin]);
            if (all) {
                for (size_t m = k; m < j; ++m) items[m].face = f;
            }
        }
        k = j;
    }
    // Adjacent clusters with the same face merge into one run. For example, letters the page font
    // lacks, then a space, then more such letters, give one run when the space joined their face
    // above; otherwise they give three runs.
    for (const Item& it : items) {
        if (!out.empty() && out.back().face == it.face) {
            out.back().end = it.end;
        } else {
            out.push_back({it.begin, it.end, it.face});
        }
    }
}

LineCut cut_line(std::span<const ClusterEdge> clusters, float box_width, float ellipsis_width) {
    if (clusters.empty()) return {};
    // When the whole line fits, it is kept with no ellipsis.
    if (clusters.back().right <= box_width) {
        return {clusters.back().end, false, clusters.back().right};
    }
    LineCut cut{0, true, 0};
    // Rights are non-decreasing, so the first cluster that fails ends the search. With rights 10,
    // 20, 30, box 25 and ellipsis 6: 16 fits, then 26 does not, so only the first cluster is kept,
    // with width 10.
    for (const ClusterEdge& c : clusters) {
        if (c.right + ellipsis_width > box_width) break;
        cut.keep = c.end;
        cut.width = c.right;
    }
    return cut;
}

namespace {

bool breaks_between_ideographs(char32_t c) {
    const ScriptClass cls = script_class(c);
    return cls == ScriptClass::Han || cls == ScriptClass::Kana || cls == ScriptClass::Hangul ||
           cls == ScriptClass::Emoji;
}

}  // namespace

// clusters must be text's clusters in order, as cluster_end gives them. A line's width is a
// cluster's right minus line_x, the right edge before the line.
void wrap_lines(std::u16string_view text, std::span<const ClusterEdge> clusters, float width,
                std::vector<std::pair<size_t, size_t>>& out) {
    out.clear();
    auto begin_of = [&](size_t k) -> size_t { return k == 0 ? 0 : clusters[k - 1].end; };
    auto line_end = [&](size_t begin, size_t end) {
        // Spaces before a break hang past the line and are not drawn.
        while (end > begin && text[end - 1] == u' ') --end;
        return end;
    };
    size_t line_begin = 0;
    float line_x = 0;          // the right edge of the cluster before the line
    size_t first = 0;          // the line's first cluster
    size_t last_break = 0;     // the latest cluster the line may break before; 0 = none
    for (size_t k = 0; k < clusters.size();) {
        const size_t b = begin_of(k);
        const char32_t c = code_point_at(text, b).first;
        // A CR, LF or CR LF cluster ends the line and belongs to neither line; the next line
        // starts after it.
        if (c == u'\n' || c == u'\r') {
            out.emplace_back(line_begin, line_end(line_begin, b));
            line_begin = clusters[k].end;
            line_x = clusters[k].right;
            first = k + 1;
            last_break = 0;
            ++k;
            continue;
        }
        const bool space = c == u' ' || c == 0x3000 || c == u'\t';
        const bool ideograph = breaks_between_ideographs(c);
        // A break is allowed before an ideograph unless it opens the line.
        if (ideograph && k > first) last_break = k;
        // Spaces never overflow, so they hang. k > first keeps at least one cluster per line, so a
        // cluster wider than the line still gets a line of its own.
        if (!space && clusters[k].right - line_x > width && k > first) {
            // Width 35 with "ab cd" at 10 each: at "c", 40 > 35, and last_break is 3 (after the
            // space). The line becomes [0, 2) once the space is trimmed, and "cd" starts a new
            // line at x 30.
            const size_t cut = last_break > first ? last_break : k;
            out.emplace_back(line_begin, line_end(line_begin, begin_of(cut)));
            line_begin = begin_of(cut);
            line_x = clusters[cut - 1].right;
            first = cut;
            last_break = 0;
            // Clusters from cut onward are measured again against the new line.
            k = cut;
            continue;
        }
        // A break is allowed after a space or an ideograph.
        if (space || ideograph) last_break = k + 1;
        ++k;
    }
    // A text ending in a line feed adds no empty line after it, and an empty text adds none at
    // all.
    if (line_begin < text.size()) out.emplace_back(line_begin, line_end(line_begin, text.size()));
}

}  // namespace halvane::text
