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

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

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

struct PaintFixture : ::testing::Test {
    RecordingCanvas canvas;
    PaintContext ctx{canvas};
};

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
    };
    for (const auto& [name, draw] : helpers) {
        for (const float o : {0.0f, -0.5f, kNaN, -kNaN}) {
            canvas.clear();
            draw(o);
            EXPECT_TRUE(canvas.ops.empty()) << name << " at opacity " << o;
        }
        canvas.clear();
        draw(0.5f);
        EXPECT_FALSE(canvas.ops.empty()) << name << " draws at half opacity";
    }
}

}  // namespace
}  // namespace halvane::render
