// Text in any script on GDI: fallback faces per slot, runs measured with
// GetTextExtentExPointW and drawn with ExtTextOutW on a common baseline.
#include "render/fallback_text_win.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "base/wide_win.h"
#include "render/fonts.h"
#include "render/text_cache.h"

namespace halvane::render {

namespace {

// Packs the four characters with the first in the low byte, the form GetFontData takes as a table
// tag.
constexpr DWORD table_tag(char a, char b, char c, char d) {
    return DWORD(uint8_t(a)) | (DWORD(uint8_t(b)) << 8) | (DWORD(uint8_t(c)) << 16) |
           (DWORD(uint8_t(d)) << 24);
}
constexpr DWORD kCmapTag = table_tag('c', 'm', 'a', 'p');

// Whether the selected font has outlines GDI can draw at any size: a font of
// colour bitmaps only (Noto Color Emoji) draws nothing through GDI.
bool has_outlines(HDC dc) {
    // Any one of the three outline tables is enough. GDI_ERROR or size zero means the table is
    // absent.
    for (DWORD tag : {table_tag('g', 'l', 'y', 'f'), table_tag('C', 'F', 'F', ' '),
                      table_tag('C', 'F', 'F', '2')}) {
        const DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
        if (size != GDI_ERROR && size > 0) return true;
    }
    return false;
}
// A character map larger than this is not read (the largest CJK fonts' are
// well under 1 MB).
constexpr DWORD kMaxCmapBytes = 4u << 20;

// char16_t and wchar_t are both 16-bit units on Windows, so the units are passed as they are.
const wchar_t* wide_ptr(std::u16string_view s) { return reinterpret_cast<const wchar_t*>(s.data()); }

}  // namespace

text::FontCoverage font_coverage(HDC dc, std::vector<text::GlyphGroup>* supplementary) {
    // The first call only asks for the table size. A missing or empty table, or one over 4 MiB,
    // gives empty coverage.
    const DWORD size = GetFontData(dc, kCmapTag, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0 || size > kMaxCmapBytes) return {};
    std::vector<uint8_t> bytes(size);
    // A short read counts as a failure.
    if (GetFontData(dc, kCmapTag, 0, bytes.data(), size) != size) return {};
    if (supplementary != nullptr) *supplementary = text::read_cmap_supplementary(bytes);
    // An unreadable map also gives empty coverage. page_covers then trusts the slot font with
    // everything, and check_face marks a fallback face as not installed.
    return text::read_cmap_coverage(bytes).value_or(text::FontCoverage{});
}

// Adapts FallbackFonts to text::FaceCoverage for one slot. The run splitting and cover checks in
// text then ask per face through coverage(), which loads maps lazily.
class FallbackFonts::SlotCoverage final : public text::FaceCoverage {
public:
    SlotCoverage(FallbackFonts& fonts, size_t slot) : fonts_(fonts), slot_(slot) {}
    bool covers(size_t face, char32_t c) override {
        return fonts_.coverage(slot_, face).contains(c);
    }

private:
    FallbackFonts& fonts_;
    size_t slot_;
};

// The DC has no window and serves only to select fonts for reading their tables. If it cannot be
// made, coverage reads give empty maps.
FallbackFonts::FallbackFonts(const std::array<HFONT, kFontSlotCount>& slots)
    : slots_(slots), dc_(CreateCompatibleDC(nullptr)) {}

void FallbackFonts::check_face(size_t face) {
    Face& f = faces_[face];
    if (f.checked) return;
    // checked is set before any early return, so a face is probed at most once, and a failed face
    // stays uninstalled.
    f.checked = true;
    const std::string_view name = text::kFallbackFaces[face];
    // Face 0 is the slot font itself and is never probed. A name GDI does not resolve to that face
    // is skipped.
    if (face == 0 || !dc_ || !font_face_available(name)) return;
    const std::wstring w = wide(name);
    // The 16-pixel probe is only for reading tables. The fonts actually drawn are made per slot in
    // font().
    win::UniqueFont probe(CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      ANTIALIASED_QUALITY, 0, w.c_str()));
    if (!probe) return;
    const win::SelectGuard select(dc_.get(), probe.get());
    // A face of colour bitmaps only stays uninstalled, so no run is ever given to it.
    if (!has_outlines(dc_.get())) return;
    f.coverage = font_coverage(dc_.get(), &f.supplementary);
    f.installed = !f.coverage.ranges().empty();
}

bool FallbackFonts::face_installed(size_t face) {
    // An out-of-range face reports false instead of indexing faces_.
    if (face >= faces_.size()) return false;
    check_face(face);
    return faces_[face].installed;
}

const text::FontCoverage& FallbackFonts::coverage(size_t slot, size_t face) {
    static const text::FontCoverage none;
    if (slot >= slots_.size() || face >= faces_.size()) return none;
    if (face == 0) {
        // A slot's map is read on the first request and cached together with its quick form.
        // page_covers relies on this call having filled slot_quick_.
        auto& c = slot_coverage_[slot];
        if (!c) {
            const win::SelectGuard select(dc_.get(), slots_[slot]);
            // Without a DC the cache stores empty coverage, and later calls return it without
            // retrying.
            c = dc_ ? font_coverage(dc_.get()) : text::FontCoverage{};
            slot_quick_[slot] = text::QuickCoverage(*c);
        }
        return *c;
    }
    check_face(face);
    return faces_[face].coverage;
}

const std::vector<text::GlyphGroup>& FallbackFonts::supplementary(size_t face) {
    static const std::vector<text::GlyphGroup> none;
    if (face == 0 || face >= faces_.size()) return none;
    check_face(face);
    return faces_[face].supplementary;
}

HFONT FallbackFonts::font(size_t slot, uint8_t face) {
    if (slot >= slots_.size()) return nullptr;
    if (face == 0) return slots_[slot];
    if (face >= faces_.size() || !face_installed(face)) return nullptr;
    win::UniqueFont& made = faces_[face].fonts[slot];
    if (!made) {
        LOGFONTW lf{};
        // The new font copies the slot font's LOGFONT, so its height, weight and other fields
        // match. Only the face name and charset change.
        if (GetObjectW(slots_[slot], sizeof lf, &lf) != sizeof lf) return nullptr;
        const std::wstring w = wide(text::kFallbackFaces[face]);
        // The name is cut to LF_FACESIZE - 1 characters to leave room for the terminator.
        const size_t n = std::min<size_t>(w.size(), LF_FACESIZE - 1);
        std::copy_n(w.begin(), n, lf.lfFaceName);
        lf.lfFaceName[n] = L'\0';
        lf.lfCharSet = DEFAULT_CHARSET;
        // If creation fails, made stays empty, so the next call tries again and this one returns
        // null.
        made.reset(CreateFontIndirectW(&lf));
    }
    return made.get();
}

bool FallbackFonts::page_covers(size_t slot, std::u16string_view text) {
    // Most interface text is ASCII, which every page font has.
    if (std::all_of(text.begin(), text.end(), [](char16_t u) { return u >= 0x20 && u < 0x7F; })) {
        return true;
    }
    // A slot font whose character map cannot be read is trusted with
    // everything, as before runs existed.
    if (slot >= slots_.size() || coverage(slot, 0).ranges().empty()) return true;
    // A positive quick answer is final. Otherwise the exact per-face check decides.
    if (slot_quick_[slot].covers_all(text)) return true;
    SlotCoverage cov(*this, slot);
    return text::page_font_covers(text, cov);
}

void FallbackFonts::split(size_t slot, std::u16string_view text,
                          std::vector<text::TextRun>& runs) {
    SlotCoverage cov(*this, slot);
    text::split_runs(text, cov, runs);
}

float RunLayout::x_at(size_t unit) const {
    // The search assumes the edges are ordered by end, as layout_runs adds them. For example, ends
    // 2, 5, 7 with rights 10, 25, 33: unit 3 or 5 gives 25, and unit 9 gives 33.
    if (unit == 0 || edges.empty()) return 0;
    auto it = std::lower_bound(edges.begin(), edges.end(), unit,
                               [](const text::ClusterEdge& e, size_t u) { return e.end < u; });
    if (it == edges.end()) return edges.back().right;
    return it->right;
}

namespace {

// The glyphs of a run in the font selected into the DC, one per code point
// that draws, and for each the unit after it.
void run_glyphs(HDC dc, FallbackFonts& fonts, uint8_t face, std::u16string_view part,
                std::vector<WORD>& glyphs, std::vector<uint32_t>& ends) {
    glyphs.clear();
    ends.clear();
    for (size_t i = 0; i < part.size();) {
        const auto [c, n] = text::code_point_at(part, i);
        i += n;
        // Ignorable code points get no glyph and no end, so there can be fewer glyphs than units.
        if (text::is_ignorable(c)) continue;
        WORD g = 0;
        // GetGlyphIndicesW maps one UTF-16 unit at a time, so code points past the first plane
        // come from the face's own supplementary table.
        if (c >= 0x10000) {
            g = static_cast<WORD>(text::glyph_of(fonts.supplementary(face), c));
        } else {
            const wchar_t unit = static_cast<wchar_t>(c);
            // A failed lookup gives glyph 0.
            if (GetGlyphIndicesW(dc, &unit, 1, &g, 0) == GDI_ERROR) g = 0;
        }
        glyphs.push_back(g);
        ends.push_back(static_cast<uint32_t>(i));
    }
}

}  // namespace

void layout_runs(HDC dc, FallbackFonts& fonts, size_t slot, std::u16string_view text,
                 RunLayout& out) {
    out.runs.clear();
    out.edges.clear();
    // Empty text, or text too long for GDI's int counts, leaves out empty.
    if (text.empty() || text.size() > size_t(INT_MAX)) return;
    fonts.split(slot, text, out.runs);
    std::vector<int> dx;
    std::vector<WORD> glyphs;
    std::vector<uint32_t> ends;
    float x = 0;
    for (const text::TextRun& run : out.runs) {
        const std::u16string_view part = text.substr(run.begin, run.end - run.begin);
        // dx holds, for each unit of the run, the extent from the run start to the end of that
        // unit. It stays zero when the run is not measured.
        dx.assign(part.size(), 0);
        SIZE size{};
        HFONT f = fonts.font(slot, run.face);
        bool measured = false;
        if (f != nullptr) {
            const win::SelectGuard select(dc, f);
            if (text::needs_glyph_indices(part)) {
                // Extents per glyph, spread over the units: a unit takes
                // the extent of the last glyph that ends at or before it.
                run_glyphs(dc, fonts, run.face, part, glyphs, ends);
                std::vector<int> gdx(glyphs.size(), 0);
                // A run with only ignorable code points counts as measured with zero extents.
                measured = glyphs.empty() ||
                           GetTextExtentExPointI(dc, glyphs.data(), static_cast<int>(glyphs.size()),
                                                 0, nullptr, gdx.data(), &size) != FALSE;
                size_t g = 0;
                int extent = 0;
                for (size_t u = 0; u < part.size() && measured; ++u) {
                    while (g < glyphs.size() && ends[g] <= u + 1) extent = gdx[g++];
                    dx[u] = extent;
                }
            } else {
                measured = GetTextExtentExPointW(dc, wide_ptr(part), static_cast<int>(part.size()),
                                                 0, nullptr, dx.data(), &size) != FALSE;
            }
        }
        for (size_t i = run.begin; i < run.end;) {
            const size_t e = text::cluster_end(text, i);
            // Clamping to the run end keeps the dx index inside the run when a cluster reaches
            // past it.
            const size_t last = std::min<size_t>(e, run.end) - run.begin - 1;
            out.edges.push_back(
                {static_cast<uint32_t>(e), x + (measured ? static_cast<float>(dx[last]) : 0)});
            i = e;
        }
        // x carries the widths of earlier runs, so edges are measured from the start of the whole
        // text.
        if (measured) x += static_cast<float>(dx.back());
    }
}

namespace {

struct LineMetrics {
    int32_t height = 0;
    int32_t ascent = 0;
};

LineMetrics metrics_of(HDC dc, HFONT font) {
    const win::SelectGuard select(dc, font);
    TEXTMETRICW tm{};
    // If GetTextMetricsW fails, the height and ascent are zero, so lines draw at the box top with
    // no advance between them.
    if (!GetTextMetricsW(dc, &tm)) return {};
    return {tm.tmHeight, tm.tmAscent};
}

// Draws the units [begin, end) of the laid-out text at (x, baseline).
void draw_span(HDC dc, FallbackFonts& fonts, size_t slot, std::u16string_view text,
               const RunLayout& layout, size_t begin, size_t end, int32_t x, int32_t baseline) {
    // Positions are taken relative to the span's first unit, so each span begins at x.
    const float origin = layout.x_at(begin);
    for (const text::TextRun& run : layout.runs) {
        const size_t b = std::max<size_t>(run.begin, begin);
        const size_t e = std::min<size_t>(run.end, end);
        if (b >= e) continue;
        HFONT f = fonts.font(slot, run.face);
        // A run whose font cannot be made is skipped, which leaves its measured width blank.
        if (f == nullptr) continue;
        const win::SelectGuard select(dc, f);
        const auto at = x + static_cast<int32_t>(std::lround(layout.x_at(b) - origin));
        const std::u16string_view part = text.substr(b, e - b);
        if (text::needs_glyph_indices(part)) {
            std::vector<WORD> glyphs;
            std::vector<uint32_t> ends;
            run_glyphs(dc, fonts, run.face, part, glyphs, ends);
            // ETO_GLYPH_INDEX makes ExtTextOutW read the WORD array as glyph indices. With no dx
            // array, GDI spaces the glyphs by their own advances.
            ExtTextOutW(dc, at, baseline, ETO_GLYPH_INDEX, nullptr,
                        reinterpret_cast<const wchar_t*>(glyphs.data()),
                        static_cast<UINT>(glyphs.size()), nullptr);
        } else {
            ExtTextOutW(dc, at, baseline, 0, nullptr, wide_ptr(part), static_cast<UINT>(e - b),
                        nullptr);
        }
    }
}

int32_t aligned_x(uint32_t flags, int32_t box_width, int32_t line_width) {
    if (flags & text_flags::Centre) return (box_width - line_width) / 2;
    if (flags & text_flags::Right) return box_width - line_width;
    return 0;
}

}  // namespace

void draw_runs(HDC dc, FallbackFonts& fonts, size_t slot, std::u16string_view text,
               const RunLayout& layout, uint32_t flags, int32_t width, int32_t height) {
    HFONT page = fonts.font(slot, 0);
    // Every line takes its height and ascent from the slot font, whatever faces its runs use.
    const LineMetrics m = metrics_of(dc, page);
    // Baseline alignment lets runs in different faces share one y. The previous alignment is
    // restored at the end.
    const UINT old_align = SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    if (flags & text_flags::WordBreak) {
        std::vector<std::pair<size_t, size_t>> lines;
        text::wrap_lines(text, layout.edges, static_cast<float>(width), lines);
        int32_t top = 0;
        for (const auto& [b, e] : lines) {
            // Lines starting at or below the box height are not drawn; a line only partly inside
            // is still drawn.
            if (top >= height) break;
            const auto w = static_cast<int32_t>(std::lround(layout.x_at(e) - layout.x_at(b)));
            draw_span(dc, fonts, slot, text, layout, b, e, aligned_x(flags, width, w),
                      top + m.ascent);
            top += m.height;
        }
    } else {
        // The ellipsis is measured in the slot font, the same font it is drawn in. It counts as 0
        // when measuring fails.
        const float ellipsis_w = [&] {
            const win::SelectGuard select(dc, page);
            SIZE s{};
            return GetTextExtentPoint32W(dc, L"\u2026", 1, &s) ? static_cast<float>(s.cx) : 0.0f;
        }();
        // Without EndEllipsis the whole text is kept at its full laid-out width.
        text::LineCut cut{text.size(), false, layout.edges.empty() ? 0 : layout.edges.back().right};
        if (flags & text_flags::EndEllipsis) {
            cut = text::cut_line(layout.edges, static_cast<float>(width), ellipsis_w);
        }
        const auto line_w = static_cast<int32_t>(
            std::lround(cut.width + (cut.ellipsis ? ellipsis_w : 0.0f)));
        const int32_t x = aligned_x(flags, width, line_w);
        const int32_t top = (flags & text_flags::VCentre) ? (height - m.height) / 2 : 0;
        draw_span(dc, fonts, slot, text, layout, 0, cut.keep, x, top + m.ascent);
        if (cut.ellipsis) {
            const win::SelectGuard select(dc, page);
            // The ellipsis follows the kept clusters directly, at x plus the cut width.
            ExtTextOutW(dc, x + static_cast<int32_t>(std::lround(cut.width)), top + m.ascent, 0,
                        nullptr, L"\u2026", 1, nullptr);
        }
    }
    SetTextAlign(dc, old_align);
}

int32_t wrapped_runs_height(int32_t line_height, std::u16string_view text,
                            const RunLayout& layout, int32_t width) {
    std::vector<std::pair<size_t, size_t>> lines;
    // This is the same wrap_lines call that draw_runs makes, so the height counts the same lines
    // draw_runs would lay out.
    text::wrap_lines(text, layout.edges, static_cast<float>(width), lines);
    return static_cast<int32_t>(lines.size()) * line_height;
}

}  // namespace halvane::render
