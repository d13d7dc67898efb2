/*
 * Paints the current banner inside the collapsed notch: an icon tile, app name, title and body,
 * and a close button on hover, all faded and lifted by one opacity that rises as the banner grows
 * and falls as the panel opens.
 */
#include "notifications/banner_paint.h"

#include "base/text.h"
#include "text/case_map.h"
#include "text/translate.h"

namespace halvane::notify {

using render::Colour;
using render::fade;
using render::FontSlot;
using render::hex;
using render::TextAlign;

namespace {

constexpr Colour kIconSquare = hex(0x1D1D20);
constexpr Colour kCross = hex(0x98989E);

}  // namespace

float banner_opacity(double open_progress, double banner_progress) {
    // Nothing shows below BannerProgress 0.55; at 0.775 the fade is smoothstep(0.5) = 0.5, and
    // with OpenProgress 0.2 the opacity is 0.8 · 0.5 = 0.4.
    const float show = notch::smoothstep(notch::clamp_to_unit((banner_progress - 0.55) / 0.45));
    return float(1.0 - open_progress) * show;
}

std::string placeholder_letter(std::string_view app_name) {
    if (app_name.empty()) return "\xE2\x80\xA2";
    size_t i = 0;
    // Only the first code point is kept, so a combining mark after it is dropped.
    const char32_t cp = next_code_point(app_name, i);
    std::string out;
    append_utf8(out, unicode::simple_upper(cp));
    return out;
}

void BannerPainter::operator()(render::PaintContext& ctx, const render::PanelFrame& frame) const {
    if (state == nullptr || !state->current) return;
    const Banner& b = *state->current;
    const float a = banner_opacity(open_progress, banner_progress);
    if (a <= notch::kInvisible) return;
    render::Canvas& canvas = ctx.canvas;
    const float w = frame.panel_width;

    // Icon.
    const float iy = 20 - 4 * (1 - a);
    bool drawn = false;
    if (b.logo && state->bitmap) {
        // A logo fills the 38-unit tile, cropped to a circle (radius 19, half the side) when
        // marked so; if drawing fails the tile path below runs.
        drawn = canvas.draw_image_rounded(18, iy, 38, b.circle ? 19.0f : 10.0f, a);
    }
    if (!drawn) {
        canvas.fill_round_rect(RectF{18, iy, 38, 38}, 10, fade(kIconSquare, a));
        // A shell icon sits inset 5 units on a dark tile; a logo that failed to draw is not
        // retried here and falls back to the letter.
        const bool icon = !b.logo && state->bitmap && canvas.draw_image_rounded(23, iy + 5, 28, 0, a);
        if (!icon) {
            canvas.draw_text(FontSlot::Font15m, placeholder_letter(b.app_name),
                             fade(render::TextPrimary, a), RectF{18, iy, 38, 38},
                             TextAlign::Centre, render::TextMode::Line);
        }
    }

    // Texts.
    const float y0 = (b.body.empty() ? 19.0f : 10.0f) - 4 * (1 - a);
    const std::string_view name =
        b.app_name.empty() ? translate("Notification") : std::string_view(b.app_name);
    // Name and title stop 110 units short of the right edge, clear of the close button; the body
    // line runs 24 units further.
    render::draw_text_fixed(ctx, FontSlot::Font11m, name, render::TextSecondary, 68, y0, w - 110,
                            18, TextAlign::Left, a);
    render::draw_text_fixed(ctx, FontSlot::Font15m, b.title, render::TextPrimary, 68, y0 + 17,
                            w - 110, 22, TextAlign::Left, a);
    render::draw_text_fixed(ctx, FontSlot::Font12, b.body, render::TextSecondary, 68, y0 + 39,
                            w - 86, 18, TextAlign::Left, a);

    // Close button.
    if (state->hovered) {
        const float c = w - 24;
        const Colour fill = state->pressed == BannerElement::Close ? render::ControlFillActive
                                                                   : render::ControlFill;
        canvas.fill_ellipse(c, 21, 12, 12, fade(fill, a));
        const PointF one[] = {{c - 3, 18}, {c + 3, 24}};
        const PointF two[] = {{c + 3, 18}, {c - 3, 24}};
        canvas.stroke_polyline(one, false, 1.2f, fade(kCross, a));
        canvas.stroke_polyline(two, false, 1.2f, fade(kCross, a));
    }
}

}  // namespace halvane::notify
