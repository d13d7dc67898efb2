#pragma once
// Shape outlines as a list of path elements in device pixels. The canvas
// replays them into its drawing engine; the tests inspect them directly.
// A description holds everything inline, so building one never allocates.

#include <array>
#include <cstdint>
#include <span>

#include "base/geometry.h"

namespace halvane::render {

enum class PathOp : uint8_t {
    Arc,        // ellipse arc in the box (x, y, w, h) from `start` sweeping `sweep` degrees
    Rectangle,  // (x, y, w, h)
    Ellipse,    // bounding box (x, y, w, h)
    Lines,      // open polyline through points[first .. first + count)
    Polygon,    // closed polygon through the points
    Bezier,     // one cubic segment, four points
    Close,      // closes the current figure
};

struct PathElement {
    PathOp op{};
    float x = 0, y = 0, w = 0, h = 0;
    float start = 0, sweep = 0;
    uint8_t first = 0, count = 0;
};

class PathDesc {
public:
    static constexpr int kMaxElements = 6;
    static constexpr int kMaxPoints = 8;

    std::span<const PathElement> elements() const { return {elements_.data(), element_count_}; }
    std::span<const PointF> points(const PathElement& e) const {
        return {points_.data() + e.first, e.count};
    }
    bool empty() const { return element_count_ == 0; }

    void add_arc(float x, float y, float w, float h, float start, float sweep);
    void add_rectangle(float x, float y, float w, float h);
    void add_ellipse(float x, float y, float w, float h);
    // Points beyond the inline capacity are dropped (callers pass 2 to 8).
    void add_lines(std::span<const PointF> pts);
    void add_polygon(std::span<const PointF> pts);
    void add_bezier(PointF p0, PointF p1, PointF p2, PointF p3);
    void close_figure();

private:
    PathElement& push(PathOp op);
    uint8_t push_points(std::span<const PointF> pts, uint8_t& count);

    std::array<PathElement, kMaxElements> elements_{};
    std::array<PointF, kMaxPoints> points_{};
    size_t element_count_ = 0;
    uint8_t point_count_ = 0;
};

// The corner radius actually used for a rounded rectangle, in layout units:
// min(radius, w / 2, h / 2); a NaN radius counts as w / 2.
float clamp_corner_radius(float w, float h, float radius);

// A rounded rectangle in layout units, scaled to device pixels: the plain
// rectangle when the clamped radius is <= 0, else four 90-degree corner
// arcs (clockwise from the top-left) and a closed figure.
PathDesc round_rect_path(float x, float y, float w, float h, float radius, float scale);

// Ellipse with centre (cx, cy) and radii rx, ry.
PathDesc ellipse_path(float cx, float cy, float rx, float ry, float scale);

// Smallest sweep, in degrees, that a ring arc draws at all.
inline constexpr float kMinRingSweep = 0.05f;

// A ring segment: the outer arc from `start` sweeping `sweep` degrees, the
// inner arc (radius - thickness, at least 0) back, closed. Empty when
// |sweep| < kMinRingSweep or any value is not finite.
PathDesc ring_arc_path(float cx, float cy, float radius, float thickness, float start,
                       float sweep, float scale);

PathDesc bezier_path(PointF p0, PointF p1, PointF p2, PointF p3, float scale);
// Two to eight points (others give an empty path); closed joins the ends.
PathDesc polyline_path(std::span<const PointF> pts, bool closed, float scale);
// Three to eight points (others give an empty path).
PathDesc polygon_path(std::span<const PointF> pts, float scale);

}  // namespace halvane::render
