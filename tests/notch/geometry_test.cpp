/*
 * Checks that notch_size turns animation fractions into a notch size in points, and that
 * compute_placement scales that size to whole pixels centred at the top of a screen. The size
 * cases are a table run through one loop. Each placement case compares the whole Placement at
 * once.
 */
#include "notch/geometry.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace halvane::notch {
namespace {

// One table row holds the fractions given and the width and height expected back; name labels any
// row that fails.
struct SizeCase {
    const char* name;
    NotchFractions f;
    double width;
    double height;
};

TEST(NotchSize, FollowsTheFractions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Traced from the rows: half media gives 200 + 0.5 x 120 = 260, and the NaN timer adds
    // nothing. Half-shown lyrics give 320 + 0.5 x (500 - 320) = 410. Open at 1.5 would give 710 x
    // 348, which is held at 668 x 284.
    const SizeCase cases[] = {
        {"collapsed", {}, 200, 36},
        {"music", {.media = 1}, 320, 36},
        {"timer", {.timer = 1}, 320, 36},
        {"timer not a number", {.media = 0.5, .timer = nan}, 260, 36},
        {"long lyrics line", {.media = 1, .lyrics_shown = 1, .lyrics_width = 500}, 500, 36},
        {"lyrics half shown", {.media = 1, .lyrics_shown = 0.5, .lyrics_width = 500}, 410, 36},
        {"narrow lyrics line", {.media = 1, .lyrics_shown = 1, .lyrics_width = 150}, 320, 36},
        {"lyrics capped", {.media = 1, .lyrics_shown = 1, .lyrics_width = 2000}, 668, 36},
        {"minimal", {.minimal = 1}, 120, 6},
        {"minimal with music", {.media = 1, .minimal = 1}, 120, 6},
        {"banner", {.banner = 1}, 380, 78},
        {"banner overshoot below 0", {.banner = -0.2}, 200, 36},
        {"open", {.open = 1}, 540, 244},
        {"open with long lyrics", {.open = 1, .media = 1, .lyrics_shown = 1, .lyrics_width = 500},
         540, 244},
        {"half open", {.open = 0.5}, 370, 140},
        {"overshoot capped", {.open = 1.5}, 668, 284},
    };
    for (const auto& c : cases) {
        const NotchSize s = notch_size(c.f);
        EXPECT_DOUBLE_EQ(s.width, c.width) << c.name;
        EXPECT_DOUBLE_EQ(s.height, c.height) << c.name;
    }
}

TEST(Placement, RoundsAndCentresOnThePrimaryScreen) {
    // 200 x 36 at scale 1.5 becomes 300 x 54, and (1920 - 300) / 2 = 810.
    EXPECT_EQ(compute_placement({200, 36}, 1.5, 1920), (Placement{810, 0, 300, 54}));
    // Integer division of an odd remainder.
    EXPECT_EQ(compute_placement({200, 36}, 1.0, 1921), (Placement{860, 0, 200, 36}));
    // Rounding halves away from zero: 540 x 1.25 = 675, 244 x 1.25 = 305.
    EXPECT_EQ(compute_placement({540.3, 244.4}, 1.25, 1280), (Placement{302, 0, 675, 306}));
    // Wider than the screen: the window hangs off both sides evenly.
    EXPECT_EQ(compute_placement({668, 284}, 2.0, 1000), (Placement{-168, 0, 1336, 568}));
}

TEST(Placement, BadSizesNeverBecomeHugeWindows) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and negative sizes give zero, which centres the empty window at half the screen width.
    EXPECT_EQ(compute_placement({nan, nan}, 1.5, 1920), (Placement{960, 0, 0, 0}));
    EXPECT_EQ(compute_placement({-10, 36}, 1.0, 1920), (Placement{960, 0, 0, 36}));
    const Placement huge = compute_placement({1e300, 1e300}, 1.0, 1920);
    EXPECT_EQ(huge.width, INT32_MAX);
    EXPECT_EQ(huge.x, (1920 - static_cast<int64_t>(INT32_MAX)) / 2);
}

}  // namespace
}  // namespace halvane::notch
