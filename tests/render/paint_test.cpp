// The content-level drawing helpers: opacity guards and the fade toward black,
// including opacities that are not numbers (an animated fraction gone bad).
#include "render/paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "render/recording_canvas.h"

namespace halvane::render {
namespace {

// NaN and infinity feed the opacity guards of fade and of every drawing helper below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The base colour 0x900030 is faded with each opacity. NaN, minus infinity and 1e-30 all give
// black. At 2.0, 0x90 x 2 clamps to 0xFF and 0x30 x 2 = 0x60, while zero channels stay zero at any
// opacity.
TEST(Fade, OpacitiesOutsideTheUnitRange) {
    struct Case {
        const char* name;
        float opacity;
        Colour expected;
    } cases[] = {
        {"not a number", kNaN, hex(0x000000)},
        {"negative not a number", -kNaN, hex(0x000000)},
        {"minus infinity", -kInf, hex(0x000000)},
        {"infinity", kInf, hex(0xFF00FF)},  // black channels stay black
        {"above one", 2.0f, hex(0xFF0060)},
        {"huge", 3.0e38f, hex(0xFF00FF)},
        {"just above zero", 1e-30f, hex(0x000000)},
    };
    for (const auto& c : cases) EXPECT_EQ(fade(hex(0x900030), c.opacity), c.expected) << c.name;
}

// canvas is declared before ctx so that it is constructed first and ctx can bind to it.
struct PaintFixture : ::testing::Test {
    RecordingCanvas canvas;
    PaintContext ctx{canvas};
};

// Each helper is called with opacities that must be rejected and then with 0.5. The second call
// proves that the empty canvas came from the guard and not from a helper that never draws.
TEST_F(PaintFixture, NothingIsDrawnAtZeroNegativeOrNaNOpacity) {
    const std::pair<const char*, std::function<void(float)>> helpers[] = {
        {"fill_round_rect",
         [&](float o) { fill_round_rect(ctx, 1, 2, 30, 40, 5, TextPrimary, o, 0); }},
        {"draw_text_line",
         [&](float o) {
             draw_text_line(ctx, FontSlot{}, "Text", TextPrimary, 0, 0, 80, 20, TextAlign::Left,
                            o, 0);
         }},
        {"draw_text_fixed",
         [&](float o) {
             draw_text_fixed(ctx, FontSlot{}, "Text", TextPrimary, 0, 0, 80, 20,
                             TextAlign::Left, o);
         }},
        {"draw_icon", [&](float o) { draw_icon(ctx, 2, 0, 0, TextPrimary, o, 0, 0); }},
        {"draw_remove_badge", [&](float o) { draw_remove_badge(ctx, 10, 10, false, o, 0); }},
        {"draw_playing_bars",
         [&](float o) { draw_playing_bars(ctx, 0, 10, 12, TextPrimary, o, 1); }},
        {"draw_empty_state",
         [&](float o) { draw_empty_state(ctx, 54, 144, 12, "Title", "Sub", o, 0); }},
    };
    for (const auto& [name, draw] : helpers) {
        for (const float o : {0.0f, -0.5f, kNaN, -kNaN}) {
            // The canvas is shared by all helpers, so it is cleared before each call to keep
            // earlier ops from hiding a failure.
            canvas.clear();
            draw(o);
            EXPECT_TRUE(canvas.ops.empty()) << name << " at opacity " << o;
        }
        canvas.clear();
        draw(0.5f);
        EXPECT_FALSE(canvas.ops.empty()) << name << " draws at half opacity";
    }
}

// The block is centred on the panel: with a subtitle the middle sits 32 units
// above the block's centre, without one 24 units, and the offset moves it all.
TEST_F(PaintFixture, EmptyStateBlockWithAndWithoutSubtitle) {
    // icon_y is the block's top plus half its height, minus 32 when there is a subtitle or 24
    // without one. For the first case, 54 + 72 - 32 = 94.
    struct Case {
        const char* subtitle;
        float top, height, dx, icon_y;
        size_t texts;
    } cases[] = {
        {"Copy text or a link", 54, 144, 0, 54 + 72 - 32, 2},
        {"", 62, 136, 0, 62 + 68 - 24, 1},
        {"Try a different search", 90, 108, -7, 90 + 54 - 32, 2},
    };
    for (const auto& c : cases) {
        canvas.clear();
        draw_empty_state(ctx, c.top, c.height, 12, "No clipboard entries", c.subtitle, 1, c.dx);
        // The frame is two fills: a FieldBorder rect and, inset by 1 on each side, a body with
        // radius 13.
        const auto fills = canvas.of_kind(OpKind::FillRoundRect);
        ASSERT_EQ(fills.size(), 2u);
        EXPECT_EQ(fills[0].rect, (RectF{24 + c.dx, c.top, 492, c.height}));
        EXPECT_EQ(fills[0].colour, FieldBorder);
        EXPECT_EQ(fills[1].rect, (RectF{25 + c.dx, c.top + 1, 490, c.height - 2}));
        EXPECT_EQ(fills[1].radius, 13);
        const auto icons = canvas.of_kind(OpKind::Icon);
        ASSERT_EQ(icons.size(), 1u);
        // The icon's x stays fixed at 261 and moves only with dx, whatever the block's height.
        EXPECT_EQ(icons[0].rect.x, 261 + c.dx);
        EXPECT_EQ(icons[0].rect.y, c.icon_y);
        const auto texts = canvas.of_kind(OpKind::Text);
        ASSERT_EQ(texts.size(), c.texts);
        // The title sits 23 units below the icon and the subtitle 47 below, both centred in a
        // 472-wide box starting at 34 + dx.
        EXPECT_EQ(texts[0].rect, (RectF{34 + c.dx, c.icon_y + 23, 472, 22}));
        EXPECT_EQ(texts[0].font, FontSlot::Font14);
        EXPECT_EQ(texts[0].align, TextAlign::Centre);
        // An empty subtitle draws no second text op at all.
        if (c.texts == 2) {
            EXPECT_EQ(texts[1].text, c.subtitle);
            EXPECT_EQ(texts[1].rect, (RectF{34 + c.dx, c.icon_y + 47, 472, 18}));
            EXPECT_EQ(texts[1].colour, TextSecondary);
        }
    }
}

}  // namespace
}  // namespace halvane::render
