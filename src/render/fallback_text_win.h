#pragma once
// Text the page fonts lack: the system faces of text/text_runs.h made at the
// size and weight of each slot, their character maps, and the measuring and
// drawing of a text as runs of several fonts. GDI never falls back from a
// privately registered font, so runs are chosen here. Only *_win.cpp files
// include this header.

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/handles_win.h"
#include "render/canvas.h"
#include "text/text_runs.h"

namespace halvane::render {

// The character map of the font selected into a DC (empty when the font has
// no readable 'cmap' table), and its glyphs past the first plane.
text::FontCoverage font_coverage(HDC dc, std::vector<text::GlyphGroup>* supplementary = nullptr);

class FallbackFonts {
public:
    // The slot fonts stay owned by the caller and must outlive this object.
    explicit FallbackFonts(const std::array<HFONT, kFontSlotCount>& slots);
    FallbackFonts(const FallbackFonts&) = delete;
    FallbackFonts& operator=(const FallbackFonts&) = delete;

    // True when the slot's own font draws the whole text (no runs needed).
    bool page_covers(size_t slot, std::u16string_view text);
    void split(size_t slot, std::u16string_view text, std::vector<text::TextRun>& runs);
    // The font of a face at the slot's size and weight; face 0 is the slot
    // font. Null when the face cannot be made.
    HFONT font(size_t slot, uint8_t face);
    // Whether a face is installed (GDI selects it by its name).
    bool face_installed(size_t face);
    const text::FontCoverage& coverage(size_t slot, size_t face);
    // A face's glyphs past the first plane (none for the slot fonts).
    const std::vector<text::GlyphGroup>& supplementary(size_t face);

private:
    class SlotCoverage;
    struct Face {
        bool checked = false;
        bool installed = false;
        text::FontCoverage coverage;
        std::vector<text::GlyphGroup> supplementary;
        std::array<win::UniqueFont, kFontSlotCount> fonts;
    };
    void check_face(size_t face);

    std::array<HFONT, kFontSlotCount> slots_{};
    std::array<std::optional<text::FontCoverage>, kFontSlotCount> slot_coverage_;
    std::array<text::QuickCoverage, kFontSlotCount> slot_quick_;
    std::array<Face, text::kFaceCount> faces_;
    win::UniqueDc dc_;
};

// A text laid out as runs: the runs and the right edge of every cluster.
struct RunLayout {
    std::vector<text::TextRun> runs;
    std::vector<text::ClusterEdge> edges;
    // The x of a cluster boundary (0 at the start).
    float x_at(size_t unit) const;
};

// Splits and measures a text in device pixels on a DC (its selected font is
// put back).
void layout_runs(HDC dc, FallbackFonts& fonts, size_t slot, std::u16string_view text,
                 RunLayout& out);

// Draws a laid-out text white into a DC the size of the box with DrawTextW's
// flags (alignment, single line with vertical centring and end ellipsis, or
// word breaks from the top).
void draw_runs(HDC dc, FallbackFonts& fonts, size_t slot, std::u16string_view text,
               const RunLayout& layout, uint32_t flags, int32_t width, int32_t height);

// The height in pixels of the text wrapped to a width, as DrawTextW's
// DT_CALCRECT | DT_WORDBREAK gives it.
int32_t wrapped_runs_height(int32_t line_height, std::u16string_view text,
                            const RunLayout& layout, int32_t width);

}  // namespace halvane::render
