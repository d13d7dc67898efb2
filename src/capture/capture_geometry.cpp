/*
 * Computes every position the area-selection window draws or hit-tests, in window pixels, from the
 * monitor size and one interface scale s. Every length is given in units and turned into pixels by
 * scaled, so all boxes grow together with s. The toolbar box follows the selection, and its items
 * are laid out from kToolbarItemWidths. toolbar_hit walks the same boxes that toolbar_item_rect
 * returns, so what is drawn and what is clicked agree. Rectangles are right and bottom exclusive,
 * and contains keeps that rule.
 */
#include "capture/capture_geometry.h"

#include <algorithm>
#include <cmath>

namespace halvane::capture {

int32_t scaled(double units, double s) { return round_sat(units * s); }

double interface_scale(int32_t width, uint32_t dpi) {
    // The width term stops the interface outgrowing a narrow monitor. A DPI below 96 counts as 96,
    // so the DPI term is never below 1. Example: width 1920 at 144 dpi gives by_width 3.61 and
    // by_dpi 1.5, so s is 1.5.
    const double by_width = double(width) / 532.0;
    const double by_dpi = double(std::max<uint32_t>(dpi, 96)) / 96.0;
    return std::min(by_width, by_dpi);
}

PointI clamp_point(PointI p, int32_t width, int32_t height) {
    // max(width, 0) keeps the upper bound at or above the lower one, which std::clamp requires. A
    // point may equal width or height, so a drag can reach the exclusive right and bottom edge.
    return {std::clamp(p.x, 0, std::max(width, 0)), std::clamp(p.y, 0, std::max(height, 0))};
}

RectI span_rect(PointI a, PointI b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

RectI inflate(const RectI& r, int32_t by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

RectI unite(const RectI& a, const RectI& b) {
    // An empty rectangle is ignored, so a union that starts from an empty rectangle returns the
    // other rectangle unchanged.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool intersects(const RectI& a, const RectI& b) { return !intersect(a, b).empty(); }

bool contains(const RectI& r, PointI p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RectI hint_rect(int32_t width, double s) {
    const int32_t w = scaled(380, s);
    // Example: width 1920 and s 1.5 give w = 570 and left = 675.
    const int32_t left = (width - w) / 2;
    const int32_t top = scaled(18, s);
    return {left, top, left + w, top + scaled(35, s)};
}

RectI size_label_rect(const RectI& r, int32_t width, int32_t height, double s) {
    const int32_t lw = scaled(108, s);
    const int32_t lh = scaled(24, s);
    const int32_t gap = scaled(6, s);
    // The label starts at the selection's left edge but is pulled left so that it ends inside the
    // window. It sits above the selection with a gap. If that would cross the top of the window,
    // it goes just inside the selection's top instead, capped at the window bottom. Example at s
    // 1: r.top 10 gives y = -20, so y becomes min(16, height - 24).
    const int32_t x = std::max(0, std::min(r.left, width - lw));
    int32_t y = r.top - lh - gap;
    if (y < 0) y = std::min(r.top + gap, height - lh);
    return {x, y, x + lw, y + lh};
}

std::string_view toolbar_label(ToolbarItem item) {
    switch (item) {
        case ToolbarItem::Pen: return "Pen";
        case ToolbarItem::Arrow: return "Arrow";
        case ToolbarItem::Rectangle: return "Rectangle";
        case ToolbarItem::Undo: return "Undo";
        case ToolbarItem::Reselect: return "Reselect";
        case ToolbarItem::Save: return "Save";
        default: return {};
    }
}

RectI toolbar_rect(const RectI& sel, int32_t width, int32_t height, double s) {
    const int32_t w = scaled(508, s);
    const int32_t h = scaled(42, s);
    const int32_t margin = scaled(9, s);
    // The toolbar is right-aligned with the selection but kept a margin inside the window's right
    // edge, and the left margin wins after that. Example at s 1, width 1920, sel.right 300:
    // min(-208, 1403) is -208, so x becomes 9.
    const int32_t x = std::max(margin, std::min(sel.right - w, width - margin - w));
    int32_t y = 0;
    if (sel.bottom + margin + h <= height) {
        y = sel.bottom + margin;
    } else if (sel.top - scaled(51, s) >= 0) {
        y = sel.top - scaled(51, s);
    } else {
        y = std::max(height - scaled(51, s), 0);
    }
    return {x, y, x + w, y + h};
}

RectI toolbar_item_rect(const RectI& toolbar, ToolbarItem item, double s) {
    const int index = int(item);
    // None (-1) and values past the last item get an empty box, which contains no point.
    if (index < 0 || index >= kToolbarItems) return {};
    int32_t x = toolbar.left + scaled(8, s);
    // Each width is rounded separately and summed from the 8-unit padding. The 1-unit inset on
    // each side leaves small gaps between items, and a point in a gap hits no item.
    for (int i = 0; i < index; ++i) x += scaled(kToolbarItemWidths[size_t(i)], s);
    const int32_t w = scaled(kToolbarItemWidths[size_t(index)], s);
    const int32_t inset = scaled(1, s);
    return {x + inset, toolbar.top + scaled(6, s), x + w - inset, toolbar.top + scaled(36, s)};
}

ToolbarItem toolbar_hit(const RectI& toolbar, PointI p, double s) {
    if (!contains(toolbar, p)) return ToolbarItem::None;
    for (int i = 0; i < kToolbarItems; ++i) {
        const auto item = ToolbarItem(i);
        if (contains(toolbar_item_rect(toolbar, item, s), p)) return item;
    }
    return ToolbarItem::None;
}

std::optional<ArrowHead> arrow_head(PointI a, PointI b, double s) {
    const double vx = double(b.x) - a.x;
    const double vy = double(b.y) - a.y;
    const double len = std::sqrt(vx * vx + vy * vy);
    if (len < 2.0) return std::nullopt;
    // The head is 55% of the shaft, up to round(13 s) but never below 3. The wings sit back from b
    // along the shaft and 0.55 h across it. Example: a (0,0), b (100,0), s 1 gives h 13, left
    // (87,7) and right (87,-7).
    const double h = std::min(0.55 * len, double(std::max(scaled(13, s), 3)));
    const double dx = h * vx / len;
    const double dy = h * vy / len;
    const auto r = [](double v) { return round_sat(v); };
    return ArrowHead{{b.x - r(dx + 0.55 * dy), b.y - r(dy - 0.55 * dx)},
                     b,
                     {b.x - r(dx - 0.55 * dy), b.y - r(dy + 0.55 * dx)}};
}

int32_t outline_pen_width(double s) { return std::max(scaled(5, s), 1); }
int32_t colour_pen_width(double s) { return std::max(scaled(3, s), 1); }

RectI stroke_repaint_rect(const RectI& bounds, double s) {
    const int32_t e = std::max(scaled(18, s), 2);
    // The bounds are inclusive, so the +1 makes right and bottom exclusive before the margin e is
    // added on each side.
    return {bounds.left - e, bounds.top - e, bounds.right + 1 + e, bounds.bottom + 1 + e};
}

}  // namespace halvane::capture
