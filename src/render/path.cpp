/*
 * PathDesc stores elements and their points in fixed inline arrays, and each element refers to its
 * points by a first index and a count. The add_* methods take an element slot through push and
 * copy any points through push_points. The free builders convert layout units to device pixels by
 * multiplying by scale, then return the finished description by value. Invalid input gives an
 * empty description.
 */
#include "render/path.h"

#include <algorithm>
#include <cmath>

namespace halvane::render {

PathElement& PathDesc::push(PathOp op) {
    // The builders below never add more than kMaxElements elements.
    PathElement& e = elements_[std::min<size_t>(element_count_, kMaxElements - 1)];
    if (element_count_ < kMaxElements) ++element_count_;
    // The slot is reset first, so fields left from an earlier element cannot carry over into this
    // one.
    e = PathElement{};
    e.op = op;
    return e;
}

// Copies only as many points as are still free and reports the number kept through count. For
// example, with 6 points stored, a 4-point call keeps 2 and sets count to 2. It returns the index
// the copied points start at.
uint8_t PathDesc::push_points(std::span<const PointF> pts, uint8_t& count) {
    const uint8_t first = point_count_;
    const size_t room = static_cast<size_t>(kMaxPoints - point_count_);
    const size_t n = std::min(pts.size(), room);
    std::copy_n(pts.begin(), n, points_.begin() + point_count_);
    point_count_ = static_cast<uint8_t>(point_count_ + n);
    count = static_cast<uint8_t>(n);
    return first;
}

void PathDesc::add_arc(float x, float y, float w, float h, float start, float sweep) {
    PathElement& e = push(PathOp::Arc);
    e.x = x, e.y = y, e.w = w, e.h = h, e.start = start, e.sweep = sweep;
}

void PathDesc::add_rectangle(float x, float y, float w, float h) {
    PathElement& e = push(PathOp::Rectangle);
    e.x = x, e.y = y, e.w = w, e.h = h;
}

void PathDesc::add_ellipse(float x, float y, float w, float h) {
    PathElement& e = push(PathOp::Ellipse);
    e.x = x, e.y = y, e.w = w, e.h = h;
}

void PathDesc::add_lines(std::span<const PointF> pts) {
    PathElement& e = push(PathOp::Lines);
    e.first = push_points(pts, e.count);
}

void PathDesc::add_polygon(std::span<const PointF> pts) {
    PathElement& e = push(PathOp::Polygon);
    e.first = push_points(pts, e.count);
}

void PathDesc::add_bezier(PointF p0, PointF p1, PointF p2, PointF p3) {
    const std::array<PointF, 4> pts{p0, p1, p2, p3};
    PathElement& e = push(PathOp::Bezier);
    e.first = push_points(pts, e.count);
}

void PathDesc::close_figure() { push(PathOp::Close); }

// For example, w 40, h 20 and radius 14 give 10, because a radius can be at most half the shorter
// side.
float clamp_corner_radius(float w, float h, float radius) {
    if (std::isnan(radius)) radius = w / 2;
    return std::min({radius, w / 2, h / 2});
}

PathDesc round_rect_path(float x, float y, float w, float h, float radius, float scale) {
    PathDesc p;
    // The radius is clamped in layout units and only then scaled. Given x 0, y 0, w 100, h 40,
    // radius 8 and scale 2, r is 16 and the 32-pixel corner boxes sit at (0, 0), (168, 0), (168,
    // 48) and (0, 48).
    const float r = clamp_corner_radius(w, h, radius) * scale;
    x *= scale, y *= scale, w *= scale, h *= scale;
    if (!(r > 0)) {
        p.add_rectangle(x, y, w, h);
        return p;
    }
    const float d = 2 * r;
    // The corner angles 180, 270, 0 and 90 trace the outline top-left, top-right, bottom-right,
    // bottom-left, each arc sweeping +90.
    p.add_arc(x, y, d, d, 180, 90);
    p.add_arc(x + w - d, y, d, d, 270, 90);
    p.add_arc(x + w - d, y + h - d, d, d, 0, 90);
    p.add_arc(x, y + h - d, d, d, 90, 90);
    p.close_figure();
    return p;
}

PathDesc ellipse_path(float cx, float cy, float rx, float ry, float scale) {
    PathDesc p;
    p.add_ellipse((cx - rx) * scale, (cy - ry) * scale, 2 * rx * scale, 2 * ry * scale);
    return p;
}

PathDesc ring_arc_path(float cx, float cy, float radius, float thickness, float start,
                       float sweep, float scale) {
    PathDesc p;
    // Writing the test as !(|sweep| >= kMinRingSweep) means a sweep that is not a number also
    // yields an empty path.
    if (!std::isfinite(sweep) || !(std::fabs(sweep) >= kMinRingSweep)) return p;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) ||
        !std::isfinite(thickness) || !std::isfinite(start)) {
        return p;
    }
    const float outer = radius * scale;
    // If thickness is at least the radius, the inner radius becomes 0 and the ring turns into a
    // filled wedge. Radius 10, thickness 3 and scale 2 give outer 20 and inner 14.
    const float inner = std::max(radius - thickness, 0.0f) * scale;
    const float x = cx * scale, y = cy * scale;
    p.add_arc(x - outer, y - outer, 2 * outer, 2 * outer, start, sweep);
    // The inner arc runs backwards from the outer arc's end, so closing the figure joins the two
    // arcs into one band.
    p.add_arc(x - inner, y - inner, 2 * inner, 2 * inner, start + sweep, -sweep);
    p.close_figure();
    return p;
}

PathDesc bezier_path(PointF p0, PointF p1, PointF p2, PointF p3, float scale) {
    PathDesc p;
    auto s = [scale](PointF q) { return PointF{q.x * scale, q.y * scale}; };
    p.add_bezier(s(p0), s(p1), s(p2), s(p3));
    return p;
}

namespace {

// Writes the scaled points into the caller's buffer and returns a span over it, so the buffer must
// stay alive until the points are copied into a path.
std::span<const PointF> scaled(std::span<const PointF> pts, float scale,
                               std::array<PointF, PathDesc::kMaxPoints>& out) {
    const size_t n = std::min(pts.size(), out.size());
    for (size_t i = 0; i < n; ++i) out[i] = PointF{pts[i].x * scale, pts[i].y * scale};
    return {out.data(), n};
}

}  // namespace

PathDesc polyline_path(std::span<const PointF> pts, bool closed, float scale) {
    PathDesc p;
    // Sizes are checked here, so scaled never has to truncate.
    if (pts.size() < 2 || pts.size() > PathDesc::kMaxPoints) return p;
    std::array<PointF, PathDesc::kMaxPoints> buf{};
    p.add_lines(scaled(pts, scale, buf));
    if (closed) p.close_figure();
    return p;
}

PathDesc polygon_path(std::span<const PointF> pts, float scale) {
    PathDesc p;
    if (pts.size() < 3 || pts.size() > PathDesc::kMaxPoints) return p;
    std::array<PointF, PathDesc::kMaxPoints> buf{};
    p.add_polygon(scaled(pts, scale, buf));
    return p;
}

}  // namespace halvane::render
