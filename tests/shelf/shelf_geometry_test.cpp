/*
 * Checks the layout functions that need no page. strip_width and card_x place 120-wide cards 132
 * apart; the strip is centred when it fits and scrolls when it does not, with scroll capped by
 * max_scroll. hit_card maps a point to a card index and a badge flag. shorten_name fits names to
 * 16 characters.
 */
#include <gtest/gtest.h>

#include "render/tab_bar.h"
#include "shelf/shelf_geometry.h"

namespace halvane::shelf {
namespace {

TEST(ShelfGeometry, StripCentresThenScrolls) {
    // 4 * 132 - 12 = 516 is the widest strip that fits. Centring it in 540 leaves (540 - 516) / 2
    // = 12 on each side.
    EXPECT_FLOAT_EQ(strip_width(4), 516);
    EXPECT_FLOAT_EQ(card_x(4, 0, 0), 12);
    EXPECT_FLOAT_EQ(card_x(4, 3, 500), 12 + 3 * 132);  // fits: scroll ignored
    // One card: (540 - 120) / 2 = 210.
    EXPECT_FLOAT_EQ(card_x(1, 0, 0), 210);
    EXPECT_FLOAT_EQ(strip_width(5), 648);
    // 648 - 516 = 132 of overflow.
    EXPECT_FLOAT_EQ(max_scroll(5), 132);
    EXPECT_FLOAT_EQ(card_x(5, 0, 0), 12);
    // 12 - 60 = -48: the scroll shifts every card left.
    EXPECT_FLOAT_EQ(card_x(5, 0, 60), -48);
    EXPECT_FLOAT_EQ(card_x(5, 4, 1000), 12 - 132 + 4 * 132);  // scroll capped at the end
    EXPECT_FLOAT_EQ(max_scroll(0), 0);
}

// Card 0 spans x 144..264 and y 62..180. The badge is a small area near the top-left corner: it is
// hit at (167, 83) but not at (168, 84).
TEST(ShelfGeometry, HitRules) {
    // 2 cards: x = 144 and 276.
    const struct {
        PointF p;
        CardHit hit;
    } cases[] = {
        {{144, 62}, {0, false}},  {{264, 180}, {0, false}}, {{265, 120}, {-1, false}},
        {{276, 120}, {1, false}}, {{200, 61.9f}, {-1, false}}, {{200, 180.1f}, {-1, false}},
        {{160, 76}, {0, true}},   {{160, 86}, {0, true}},   {{167, 83}, {0, true}},
        {{168, 84}, {0, false}},  {{292, 70}, {1, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hit_card(2, 0, c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST(ShelfGeometry, ShortensNames) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"quarterly-report-final.pdf", "quarterly....pdf"},
        {"exactly16chars.t", "exactly16chars.t"},
        {"seventeen-chars.x", "seventeen-c....x"},
        {".hidden-config-file", ".hidden-confi..."},     // dot first
        {"trailing-dot-name.", "trailing-dot-..."},       // dot last
        {"a.very-long-extension", "a.very-long-e..."},    // extension part of 12+
        {"abcdefghij.extension", "abc....extension"},     // 10 + dot = 11
        {"отчёт-за-квартал.docx", "отчёт-за....docx"},    // counted in characters
    };
    // Overlong names come out at 16 characters. The head is cut and "..." goes before the dot and
    // extension. When the dot is first or last, or the extension is too long, the name is cut to
    // 13 characters plus "...".
    for (const auto& c : cases) EXPECT_EQ(shorten_name(c.name), c.shown) << c.name;
}

TEST(ShelfGeometry, Breadcrumb) {
    // x sits 16 past the given start; the width shrinks as the start moves right and reaches zero
    // at 450.
    EXPECT_EQ(render::breadcrumb_rect(200, 540), (RectF{216, 10, 130, 24}));
    EXPECT_EQ(render::breadcrumb_rect(350, 540), (RectF{366, 10, 46, 24}));
    EXPECT_EQ(render::breadcrumb_rect(450, 540).w, 0);
}

}  // namespace
}  // namespace halvane::shelf
