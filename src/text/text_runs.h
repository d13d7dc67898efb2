#pragma once
// Text in any script: the page fonts (Inter) cover Latin, Greek and Cyrillic;
// everything else is drawn with a system font that has the characters. This
// header holds the portable part of that: user-perceived characters
// (clusters) in UTF-16, the character map of a font, the choice of a font per
// cluster and the runs that follow from it, and the single-line truncation
// and word wrapping of a text laid out from several fonts. Measuring and
// drawing are the platform's part (render/fallback_text_win.cpp).

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace halvane::text {

// --- clusters -------------------------------------------------------------------

// The code point at unit i of a UTF-16 text and the number of units it takes
// (1, or 2 for a surrogate pair). A lone surrogate is itself, one unit.
std::pair<char32_t, size_t> code_point_at(std::u16string_view text, size_t i);

// The end of the cluster that starts at unit i: a code point with the marks,
// variation selectors, emoji modifiers and tags that follow it, joined across
// ZERO WIDTH JOINER to the next code point; a regional-indicator pair (a
// flag); CR LF. A cut at a cluster end never splits a surrogate pair or
// separates a mark from its base.
size_t cluster_end(std::u16string_view text, size_t i);

// The largest cluster end that is at most max_units (0 when the first cluster
// is longer).
size_t cluster_floor(std::u16string_view text, size_t max_units);

// True for code points that extend the cluster before them.
bool is_cluster_extender(char32_t c);

// --- character maps ---------------------------------------------------------------

// The code points a font maps to a glyph other than the missing one, as
// sorted, merged, inclusive ranges.
class FontCoverage {
public:
    struct Range {
        char32_t first;
        char32_t last;
    };
    FontCoverage() = default;
    explicit FontCoverage(std::vector<Range> ranges);  // sorts and merges
    bool contains(char32_t c) const;
    const std::vector<Range>& ranges() const { return ranges_; }

private:
    std::vector<Range> ranges_;
};

// Reads a font's 'cmap' table (as GetFontData gives it): the Unicode
// subtable of format 12 when there is one, else of format 4. Nothing when the
// table holds neither or is malformed. The work is bounded by the table's
// size and the 17 planes.
std::optional<FontCoverage> read_cmap_coverage(std::span<const uint8_t> cmap);

// Code points past the first plane and their glyphs, from the format 12
// subtable: GDI's text calls take UTF-16 units one by one under Wine, so an
// emoji is drawn by its glyph index.
struct GlyphGroup {
    char32_t first;
    char32_t last;
    uint32_t glyph;  // of `first`; the rest follow in order
};
std::vector<GlyphGroup> read_cmap_supplementary(std::span<const uint8_t> cmap);
// The glyph of a code point among the groups (sorted by first), 0 when none.
uint32_t glyph_of(const std::vector<GlyphGroup>& groups, char32_t c);

// Whether a run is drawn by glyph index rather than as text: it holds a code
// point past the first plane (GDI under Wine maps UTF-16 units one by one and
// would draw a pair as two missing glyphs) or a variation selector or tag
// (which the face may lack and show as a box). Joiners alone do not count:
// Arabic and Indic text needs them shaped by the system.
bool needs_glyph_indices(std::u16string_view run);

// Characters that draw nothing of their own (joiners, variation selectors,
// tags, the soft hyphen) and so need no face and no glyph.
bool is_ignorable(char32_t c);

// --- font choice --------------------------------------------------------------------

// The system faces a cluster the page font lacks may be drawn with, in the
// order of this table (index 1 upward; 0 is the page font itself). The
// Windows UI font of each script, then Debian's Noto CJK and emoji fonts,
// and DejaVu Sans for the rest of what Wine finds on a Debian machine.
inline constexpr std::string_view kFallbackFaces[] = {
    "",  // 0: the page font
    "Segoe UI",
    "Segoe UI Symbol",
    "Segoe UI Emoji",
    "Yu Gothic UI",
    "Meiryo UI",
    "Microsoft YaHei UI",
    "Microsoft JhengHei UI",
    "Malgun Gothic",
    "Leelawadee UI",
    "Nirmala UI",
    "Ebrima",
    "Gadugi",
    "Myanmar Text",
    "Microsoft Himalaya",
    "Mongolian Baiti",
    "Javanese Text",
    "Noto Sans CJK JP",
    "Noto Sans CJK SC",
    "Noto Sans CJK KR",
    "Noto Color Emoji",
    "Symbola",
    "Tahoma",
    "DejaVu Sans",
};
inline constexpr size_t kFaceCount = std::size(kFallbackFaces);

// What a cluster is, for the order in which faces are tried.
enum class ScriptClass : uint8_t {
    Common,  // covered by no special order: Segoe UI, then the symbol fonts
    Emoji,
    Symbol,
    Kana,      // Japanese
    Han,       // Chinese characters (Japanese when the text has kana)
    Hangul,
    Thai,      // and Lao, Khmer
    Indic,     // Devanagari to Malayalam, Sinhala
    Ethiopic,
    Myanmar,
    Tibetan,
    Mongolian,
    Cherokee,  // and Canadian syllabics
};

ScriptClass script_class(char32_t c);

// The faces to try for a class, best first (indexes into kFallbackFaces).
// Han clusters in a text with kana take the Japanese order.
std::span<const uint8_t> face_order(ScriptClass cls, bool japanese);

// Which faces cover which code points: face 0 is the page font.
class FaceCoverage {
public:
    virtual ~FaceCoverage() = default;
    virtual bool covers(size_t face, char32_t c) = 0;
};

// A stretch of text drawn with one face.
struct TextRun {
    uint32_t begin = 0;  // UTF-16 units
    uint32_t end = 0;
    uint8_t face = 0;  // index into kFallbackFaces; 0 = the page font

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The face of each cluster, merged into runs: the page font when it covers
// the cluster's characters (and the cluster is not an emoji sequence), else
// the first face of the cluster's order that covers its base character, else
// the first face of the whole table that does, else the page font (which
// then shows its missing glyph). Spaces and punctuation between two runs of
// the same face join them, so a right-to-left phrase stays one run.
void split_runs(std::u16string_view text, FaceCoverage& coverage, std::vector<TextRun>& out);

// True when the page font covers every cluster of the text, the common case
// in which no run is needed.
bool page_font_covers(std::u16string_view text, FaceCoverage& coverage);

// The common case at the cost of a table look-up per unit: whether every
// unit of a text lies below U+0800, is covered by the font and begins a
// cluster (so no run is needed). False says nothing: ask page_font_covers.
class QuickCoverage {
public:
    QuickCoverage() = default;
    explicit QuickCoverage(const FontCoverage& coverage);
    bool covers_all(std::u16string_view text) const;

private:
    std::bitset<0x800> simple_;
};

// --- layout ---------------------------------------------------------------------------

// A cluster as laid out: its end (UTF-16 units) and its right edge (pixels
// from the start of the line, non-decreasing).
struct ClusterEdge {
    uint32_t end = 0;
    float right = 0;
};

// Where a single line is cut: the units kept and whether "…" follows them.
struct LineCut {
    size_t keep = 0;
    bool ellipsis = false;
    float width = 0;  // of the kept clusters, without the ellipsis
};

// The whole text when it fits the box width; else the most clusters that fit
// together with the ellipsis after them (none, when not even one does).
LineCut cut_line(std::span<const ClusterEdge> clusters, float box_width, float ellipsis_width);

// Lines of word-wrapped text, [begin, end) in units. Lines break after
// spaces, between ideographs, and at line feeds (which end a line and are not
// part of it); a word wider than the line breaks between clusters; spaces at a
// line's end hang past the width. An empty text has no lines.
void wrap_lines(std::u16string_view text, std::span<const ClusterEdge> clusters, float width,
                std::vector<std::pair<size_t, size_t>>& out);

}  // namespace halvane::text
