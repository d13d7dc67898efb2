/*
 * Edits a Markup's strokes. start opens a one-point stroke; extend grows a pen path or moves the
 * end of an arrow or rectangle, clamped into the selection; commit keeps or drops the stroke by a
 * per-tool size rule; undo pops the newest committed stroke. extend and undo return the bounds
 * covered before their change.
 */
#include "capture/markup.h"

#include <algorithm>
#include <cmath>

namespace halvane::capture {

bool Markup::start(PointI p) {
    if (strokes.size() >= kMaxStrokes) return false;
    // Two equal points: Pen appends after them, while Arrow and Rectangle overwrite points[1]. The
    // bounds start as the zero-size rect at p.
    current = Stroke{tool, color, {p, p}, RectI{p.x, p.y, p.x, p.y}};
    return true;
}

std::optional<RectI> Markup::extend(PointI p, const RectI& sel) {
    if (!current || sel.empty()) return std::nullopt;
    Stroke& st = *current;
    // Clamped to right - 1 and bottom - 1 because the selection excludes its right and bottom
    // edges, while stroke bounds include both ends.
    p.x = std::clamp(p.x, sel.left, sel.right - 1);
    p.y = std::clamp(p.y, sel.top, sel.bottom - 1);
    if (st.points.back() == p) return std::nullopt;
    const RectI before = st.bounds;
    if (st.tool == Tool::Pen) {
        // At 4096 points the path stops growing, and further points are dropped with no change
        // reported.
        if (st.points.size() >= kMaxPenPoints) return std::nullopt;
        st.points.push_back(p);
        st.bounds = {std::min(st.bounds.left, p.x), std::min(st.bounds.top, p.y),
                     std::max(st.bounds.right, p.x), std::max(st.bounds.bottom, p.y)};
    } else {
        st.points[1] = p;
        st.bounds = {std::min(st.points[0].x, p.x), std::min(st.points[0].y, p.y),
                     std::max(st.points[0].x, p.x), std::max(st.points[0].y, p.y)};
    }
    return before;
}

bool Markup::commit() {
    if (!current) return false;
    // The stroke is moved out before the tool check, so commit ends it even when it is dropped.
    Stroke st = std::move(*current);
    current.reset();
    bool keep = false;
    switch (st.tool) {
        case Tool::Pen: keep = true; break;
        case Tool::Arrow: {
            const double dx = double(st.points[1].x) - st.points[0].x;
            const double dy = double(st.points[1].y) - st.points[0].y;
            // Arrows shorter than 2 pixels are dropped; for example, (0,0) to (1,1) is about 1.41.
            keep = std::sqrt(dx * dx + dy * dy) >= 2.0;
            break;
        }
        case Tool::Rectangle:
            // A rectangle with zero width or zero height is dropped.
            keep = st.bounds.right != st.bounds.left && st.bounds.bottom != st.bounds.top;
            break;
    }
    if (keep) strokes.push_back(std::move(st));
    return keep;
}

std::optional<RectI> Markup::undo() {
    if (strokes.empty()) return std::nullopt;
    const RectI b = strokes.back().bounds;
    strokes.pop_back();
    return b;
}

}  // namespace halvane::capture
