#pragma once
// Geometry of the area-selection window in window pixels: the interface
// scale, clamped points, the selection rectangle, the hint box, the size
// label, the markup toolbar and its items, arrow heads and repaint areas.
// Rectangles are right and bottom exclusive.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/geometry.h"

namespace halvane::capture {

struct PointI {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const PointI&, const PointI&) = default;
};

// round(units * s) with halves away from zero.
int32_t scaled(double units, double s);

// s = min(width / 532, max(dpi, 96) / 96).
double interface_scale(int32_t width, uint32_t dpi);

// The point clamped to [0, width] x [0, height]; a negative coordinate is 0.
PointI clamp_point(PointI p, int32_t width, int32_t height);
// The rectangle spanned by two points (min to max).
RectI span_rect(PointI a, PointI b);

RectI inflate(const RectI& r, int32_t by);
// The smallest rectangle holding both; an empty one counts for nothing.
RectI unite(const RectI& a, const RectI& b);
bool intersects(const RectI& a, const RectI& b);
bool contains(const RectI& r, PointI p);

// The hint box: round(380 s) wide, centred, top round(18 s), round(35 s) high.
RectI hint_rect(int32_t width, double s);

// The size label of a rectangle.
RectI size_label_rect(const RectI& r, int32_t width, int32_t height, double s);

// --- toolbar ---------------------------------------------------------------

enum class ToolbarItem : int8_t {
    None = -1,
    Pen,
    Arrow,
    Rectangle,
    Colour0,
    Colour1,
    Colour2,
    Undo,
    Reselect,
    Save,
};
inline constexpr int kToolbarItems = 9;
// Widths of the items in units, left to right.
inline constexpr std::array<int32_t, kToolbarItems> kToolbarItemWidths = {54, 72, 68, 26, 26,
                                                                          26, 62, 64, 94};
// The English labels (colour swatches have none).
std::string_view toolbar_label(ToolbarItem item);

// The toolbar box of a selection: below it when it fits, else above, else
// inside 51 units above the bottom of the window.
RectI toolbar_rect(const RectI& selection, int32_t width, int32_t height, double s);
// An item's box inside the toolbar.
RectI toolbar_item_rect(const RectI& toolbar, ToolbarItem item, double s);
ToolbarItem toolbar_hit(const RectI& toolbar, PointI p, double s);

// --- strokes ---------------------------------------------------------------

struct ArrowHead {
    PointI left;
    PointI tip;
    PointI right;
    friend bool operator==(const ArrowHead&, const ArrowHead&) = default;
};
// The head of an arrow from a to b; none when it is shorter than 2 pixels.
std::optional<ArrowHead> arrow_head(PointI a, PointI b, double s);

// Outline and colour pen widths.
int32_t outline_pen_width(double s);
int32_t colour_pen_width(double s);

// What a stroke with these bounds (inclusive min and max) may touch:
// enlarged by round(18 s), at least 2, on each side.
RectI stroke_repaint_rect(const RectI& bounds, double s);

}  // namespace halvane::capture
