/*
 * Checks the path builders that turn rounded rects, ring arcs and point lists into PathDesc
 * elements. Each builder multiplies its coordinates by its scale argument. Degenerate inputs give
 * an empty path or a single simpler element. round_rect_path's corner sizes follow the radius
 * clamping that is checked first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "render/path.h"

using namespace halvane;
using namespace halvane::render;

// The radius is capped at half the smaller side. Values at or below the cap, including 0 and
// negatives, come back unchanged.
TEST(RoundRectPath, RadiusClamping) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float w, h, radius, expected;
    };
    const Case cases[] = {
        {100, 20, 50, 10},  // capsule: half the height
        {20, 100, 50, 10},  // half the width
        {100, 20, 6, 6},
        {100, 20, 0, 0},
        {100, 20, -3, -3},
        {40, 100, nan, 20},  // NaN counts as w / 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clamp_corner_radius(c.w, c.h, c.radius), c.expected)
            << c.w << "x" << c.h << " r " << c.radius;
    }
}

// A zero or negative radius gives one Rectangle element with every value doubled by scale 2: (1,
// 2, 10, 4) becomes (2, 4, 20, 8).
TEST(RoundRectPath, SharpRectangleAtZeroRadius) {
    for (float r : {0.0f, -1.0f}) {
        const PathDesc p = round_rect_path(1, 2, 10, 4, r, 2);
        ASSERT_EQ(p.elements().size(), 1u);
        const PathElement& e = p.elements()[0];
        EXPECT_EQ(e.op, PathOp::Rectangle);
        EXPECT_EQ((std::array{e.x, e.y, e.w, e.h}), (std::array{2.f, 4.f, 20.f, 8.f}));
    }
}

TEST(RoundRectPath, FourCornerArcsClockwiseAndClosed) {
    // 100 x 20 at (10, 5) with radius 50 at scale 1.5: r = 10 x 1.5, d = 30.
    const PathDesc p = round_rect_path(10, 5, 100, 20, 50, 1.5f);
    const auto el = p.elements();
    ASSERT_EQ(el.size(), 5u);
    struct Arc {
        float x, y, start;
    };
    // Each arc is described by its 30 x 30 bounding box. The left boxes start at 10 x 1.5 = 15 and
    // the right ones at (10 + 100) x 1.5 - 30 = 135. The start angles go from 180 clockwise
    // through 270, 0 and 90.
    const Arc arcs[] = {{15, 7.5f, 180}, {135, 7.5f, 270}, {135, 7.5f, 0}, {15, 7.5f, 90}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(el[i].op, PathOp::Arc);
        EXPECT_FLOAT_EQ(el[i].x, arcs[i].x) << i;
        EXPECT_FLOAT_EQ(el[i].y, arcs[i].y) << i;
        EXPECT_FLOAT_EQ(el[i].w, 30) << i;
        EXPECT_FLOAT_EQ(el[i].h, 30) << i;
        EXPECT_EQ(el[i].start, arcs[i].start) << i;
        EXPECT_EQ(el[i].sweep, 90) << i;
    }
    EXPECT_EQ(el[4].op, PathOp::Close);
}

TEST(RingArcPath, SweepThresholdAndInnerRadius) {
    // A sweep of magnitude 0.04 or NaN draws nothing, while 0.05 draws, so the cut-off lies
    // between them.
    EXPECT_TRUE(ring_arc_path(50, 50, 20, 4, -90, 0.04f, 1).empty());
    EXPECT_TRUE(ring_arc_path(50, 50, 20, 4, -90, -0.04f, 1).empty());
    EXPECT_TRUE(ring_arc_path(50, 50, 20, 4, -90, std::nanf(""), 1).empty());
    EXPECT_FALSE(ring_arc_path(50, 50, 20, 4, -90, 0.05f, 1).empty());

    // A full ring at scale 2: outer arc forward, inner arc back, closed.
    const PathDesc full = ring_arc_path(50, 50, 20, 4, -90, 360, 2);
    auto el = full.elements();
    ASSERT_EQ(el.size(), 3u);
    // The outer box is (50 - 20) x 2 = 60 with size 80. The inner radius is 20 - 4 = 16, giving a
    // box at (50 - 16) x 2 = 68 with size 64 that starts at 270 (that is, -90 + 360) and sweeps
    // back.
    EXPECT_EQ((std::array{el[0].x, el[0].y, el[0].w, el[0].start, el[0].sweep}),
              (std::array{60.f, 60.f, 80.f, -90.f, 360.f}));
    EXPECT_EQ((std::array{el[1].x, el[1].y, el[1].w, el[1].start, el[1].sweep}),
              (std::array{68.f, 68.f, 64.f, 270.f, -360.f}));
    EXPECT_EQ(el[2].op, PathOp::Close);

    // Thickness beyond the radius: the inner arc collapses to the centre, a
    // filled sector.
    const PathDesc sector = ring_arc_path(50, 50, 20, 30, 0, 90, 1);
    el = sector.elements();
    ASSERT_EQ(el.size(), 3u);
    // The inner arc is a zero-size box at the centre, so the outline closes through that point.
    EXPECT_EQ((std::array{el[1].x, el[1].y, el[1].w, el[1].h}), (std::array{50.f, 50.f, 0.f, 0.f}));
}

TEST(PolyPaths, PointCountsOutsideTheirRangeDrawNothing) {
    const std::array<PointF, 9> pts{};
    // One point is too few for a polyline and nine are refused as well, so there is an upper bound
    // as well as a lower one. A polygon needs more than two points.
    EXPECT_TRUE(polyline_path(std::span(pts).first(1), false, 1).empty());
    EXPECT_TRUE(polyline_path(pts, false, 1).empty());
    EXPECT_TRUE(polygon_path(std::span(pts).first(2), 1).empty());
    EXPECT_FALSE(polygon_path(std::span(pts).first(6), 1).empty());

    const std::array<PointF, 3> tri{PointF{1, 2}, PointF{3, 4}, PointF{5, 6}};
    // A closed polyline is one element holding the scaled points, followed by Close. Its last
    // point, (5, 6) x 2, becomes (10, 12).
    const PathDesc closed = polyline_path(tri, true, 2);
    ASSERT_EQ(closed.elements().size(), 2u);
    const auto p = closed.points(closed.elements()[0]);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[2], (PointF{10, 12}));
    EXPECT_EQ(closed.elements()[1].op, PathOp::Close);
}
