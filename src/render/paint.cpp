/*
 * Each helper here moves x by the caller's dx and y by ctx.content_slide, passes the colour
 * through fade with the opacity, and hands the result to one Canvas primitive; draw_text_fixed and
 * draw_playing_bars skip that shift. draw_empty_state is built only from the other helpers, so it
 * inherits their slide, offset and fading. draw_playing_bars is the only helper that reads
 * anim_seconds and reduced_motion from the context.
 */
#include "render/paint.h"

#include <array>
#include <cmath>

namespace halvane::render {

// Opacity guards are written as !(opacity > 0) so that an opacity that is not
// a number draws nothing, as 0 does.

void fill_round_rect(PaintContext& ctx, float x, float y, float w, float h, float radius,
                     Colour c, float opacity, float dx) {
    // Boxes with no width or height are dropped here, before any call reaches the canvas.
    if (!(opacity > 0) || w <= 0 || h <= 0) return;
    ctx.canvas.fill_round_rect(RectF{x + dx, y + ctx.content_slide, w, h}, radius,
                               fade(c, opacity));
}

void draw_text_line(PaintContext& ctx, FontSlot font, std::string_view text, Colour c, float x,
                    float y, float w, float h, TextAlign align, float opacity, float dx) {
    if (!(opacity > 0) || text.empty()) return;
    ctx.canvas.draw_text(font, text, fade(c, opacity), RectF{x + dx, y + ctx.content_slide, w, h},
                         align, TextMode::Line);
}

void draw_text_fixed(PaintContext& ctx, FontSlot font, std::string_view text, Colour c, float x,
                     float y, float w, float h, TextAlign align, float opacity) {
    // Fixed text keeps the caller's coordinates exactly, so banners stay put while the page
    // content slides.
    if (!(opacity > 0) || text.empty() || w <= 0) return;
    ctx.canvas.draw_text(font, text, fade(c, opacity), RectF{x, y, w, h}, align, TextMode::Fixed);
}

void draw_text_wrapped(PaintContext& ctx, FontSlot font, std::string_view text, Colour c, float x,
                       float y, float w, float h, TextAlign align, float opacity, float dx) {
    // Writing the width test as !(w > 0) also skips a width that is not a number.
    if (!(opacity > 0) || text.empty() || !(w > 0)) return;
    ctx.canvas.draw_text(font, text, fade(c, opacity), RectF{x + dx, y + ctx.content_slide, w, h},
                         align, TextMode::Wrapped);
}

void draw_icon(PaintContext& ctx, int icon, float x, float y, Colour c, float opacity, float dx,
               int variant) {
    if (!(opacity > 0)) return;
    ctx.canvas.draw_icon(icon, variant, x + dx, y + ctx.content_slide, fade(c, opacity));
}

// A 16 x 16 disc of radius 8, centred on (cx, cy), with a cross made of two thin four-point bars.
// Bar a runs from about (-2.7, -2.7) to (2.7, 2.7) around the centre, and its two long edges are
// offset by (1, -1), about 1.4 units apart; bar b is its mirror image.
void draw_remove_badge(PaintContext& ctx, float cx, float cy, bool hovered, float opacity,
                       float dx) {
    if (!(opacity > 0)) return;
    const float x = cx + dx;
    const float y = cy + ctx.content_slide;
    ctx.canvas.fill_round_rect(RectF{x - 8, y - 8, 16, 16}, 8,
                               fade(hovered ? hex(0x707076) : hex(0x424246), opacity));
    const Colour cross = fade(hex(0xEEEEF2), opacity);
    const std::array<PointF, 4> a{PointF{x - 3.2f, y - 2.2f}, PointF{x + 2.2f, y + 3.2f},
                                  PointF{x + 3.2f, y + 2.2f}, PointF{x - 2.2f, y - 3.2f}};
    const std::array<PointF, 4> b{PointF{x + 2.2f, y - 3.2f}, PointF{x - 3.2f, y + 2.2f},
                                  PointF{x - 2.2f, y + 3.2f}, PointF{x + 3.2f, y - 2.2f}};
    ctx.canvas.fill_polygon(a, cross);
    ctx.canvas.fill_polygon(b, cross);
}

void draw_playing_bars(PaintContext& ctx, float x, float y, float max_height, Colour c,
                       float opacity, float scale) {
    if (!(opacity > 0)) return;
    const double t = ctx.anim_seconds;
    // With reduced motion each bar holds its fixed amplitude. Otherwise the amplitude is ignored
    // and the sine maps into 0.35 to 1.0: sin = -1 gives 0.35 and sin = 1 gives 1.0.
    auto level = [&](double amplitude, double phase) {
        if (ctx.reduced_motion) return amplitude;
        return (0.5 * std::sin(phase) + 0.5) * 0.65 + 0.35;
    };
    // Each bar has its own rate and phase, so the four bars do not rise and fall together.
    const std::array<double, 4> f{level(0.55, 3.1 * t), level(1.0, 4.0 * t + 1.7),
                                  level(0.7, 4.9 * t + 3.4), level(0.85, 5.8 * t + 5.1)};
    const Colour faded = fade(c, opacity);
    for (size_t i = 0; i < f.size(); ++i) {
        // A bar is never shorter than 3 units: max_height 6 at scale 1 with level 0.35 gives 2.1,
        // which is raised to 3.
        const float h = std::max(3.0f, static_cast<float>(f[i]) * max_height * scale);
        // Bars are 2.6 wide on a 4.5 pitch, so the group spans 4.5 x 3 + 2.6 = 16.1 units right of
        // x, each bar centred on y.
        ctx.canvas.fill_round_rect(RectF{x + 4.5f * static_cast<float>(i), y - h / 2, 2.6f, h},
                                   1.3f, faded);
    }
}

void draw_empty_state(PaintContext& ctx, float top, float height, int icon, std::string_view title,
                      std::string_view subtitle, float opacity, float dx) {
    if (!(opacity > 0)) return;
    // The fill sits inset by 1 unit with a radius 1 smaller, so the border shows as an even 1-unit
    // ring.
    fill_round_rect(ctx, 24, top, 492, height, 14, FieldBorder, opacity, dx);
    fill_round_rect(ctx, 25, top + 1, 490, height - 2, 13, FieldFill, opacity, dx);
    const bool has_subtitle = !subtitle.empty();
    // m is the icon's top. The stack is icon (18), title at m + 23 and subtitle at m + 47 (18
    // tall), about 65 units with a subtitle, so m is set roughly half that above the middle. For
    // example, top 100 and height 200 give m = 168.
    const float m = top + height / 2 - (has_subtitle ? 32.0f : 24.0f);
    // x = 261 puts the 18-unit icon's centre at 270, the middle of the 24..516 field; the text
    // boxes 34..506 share that centre.
    draw_icon(ctx, icon, 261, m, TextSecondary, opacity, dx);
    draw_text_line(ctx, FontSlot::Font14, title, TextPrimary, 34, m + 23, 472, 22,
                   TextAlign::Centre, opacity, dx);
    if (has_subtitle)
        draw_text_line(ctx, FontSlot::Font12, subtitle, TextSecondary, 34, m + 47, 472, 18,
                       TextAlign::Centre, opacity, dx);
}

}  // namespace halvane::render
