#pragma once
// Content-level drawing used by the panel frame and every page. Each helper
// applies the content slide to y and the caller's horizontal offset dx to x,
// fades its colour toward black by the opacity, and draws nothing when the
// opacity is <= 0.

#include <string_view>

#include "notch/easing.h"
#include "render/canvas.h"

namespace halvane::render {

struct PaintContext {
    Canvas& canvas;
    float content_slide = 0;      // ContentSlide: -18 x (1 - ContentEase)
    double anim_seconds = 0;      // seconds since the media animation started
    bool reduced_motion = false;  // ReducedMotion
};

// Elements at or below this opacity are not drawn.
using notch::kInvisible;

void fill_round_rect(PaintContext& ctx, float x, float y, float w, float h, float radius,
                     Colour c, float opacity, float dx);
void draw_text_line(PaintContext& ctx, FontSlot font, std::string_view text, Colour c, float x,
                    float y, float w, float h, TextAlign align, float opacity, float dx);
// The same without slide and offset; used by banners.
void draw_text_fixed(PaintContext& ctx, FontSlot font, std::string_view text, Colour c, float x,
                     float y, float w, float h, TextAlign align, float opacity);
// Icon box 18 x 18 at (x + dx, y + slide).
void draw_icon(PaintContext& ctx, int icon, float x, float y, Colour c, float opacity, float dx,
               int variant = 0);
void draw_remove_badge(PaintContext& ctx, float cx, float cy, bool hovered, float opacity,
                       float dx);
// Four bars left of x.. at canvas level (no slide).
void draw_playing_bars(PaintContext& ctx, float x, float y, float max_height, Colour c,
                       float opacity, float scale);

// Word-wrapped text from the top of its box (the first 400 UTF-16 units).
void draw_text_wrapped(PaintContext& ctx, FontSlot font, std::string_view text, Colour c, float x,
                       float y, float w, float h, TextAlign align, float opacity, float dx);

// The bordered empty-list block shared by the list pages: icon, title and an
// optional subtitle (empty = none), centred in the 492-unit field at top t.
// The texts are drawn as given; callers pass them already translated.
void draw_empty_state(PaintContext& ctx, float top, float height, int icon, std::string_view title,
                      std::string_view subtitle, float opacity, float dx);

}  // namespace halvane::render
