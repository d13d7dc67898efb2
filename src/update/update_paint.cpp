/*
 * Draws one frame of the update page from a prepared UpdatePageView. Every shape and text goes
 * through two local helpers that apply the page's opacity and horizontal offset. The card shows
 * the title line, then either a progress bar with its percentage or the second line when there is
 * no progress. Back and the action button light up from the view's hover and pressed element
 * numbers. A disabled action button never lights and draws its label in the tertiary colour.
 */
#include "update/update_paint.h"

#include <algorithm>
#include <string>

#include "base/version.h"
#include "text/translate.h"

namespace halvane::update {

using render::FontSlot;
using render::TextAlign;

std::string update_title_line(const UpdatePageView& v) {
    std::string line(translate(v.title));
    if (!v.version.empty()) line += " \u00B7 " + v.version;
    return line;
}

void paint_update_page(render::PaintContext& ctx, const UpdatePageView& v, float opacity, float dx) {
    const auto rect = [&](float x, float y, float w, float h, float r, render::Colour c) {
        render::fill_round_rect(ctx, x, y, w, h, r, c, opacity, dx);
    };
    const auto text = [&](FontSlot f, std::string_view s, render::Colour c, float x, float y, float w, float h,
                          TextAlign a) { render::draw_text_line(ctx, f, s, c, x, y, w, h, a, opacity, dx); };

    text(FontSlot::Font14, translate("Updates"), render::TextPrimary, 24, 44, 200, 25, TextAlign::Left);
    text(FontSlot::Font11m, base::kVersionLabel, render::TextSecondary, 338, 44, 78, 25, TextAlign::Centre);

    rect(24, 79, 392, 112, 14, render::FieldBorder);
    rect(25, 80, 390, 110, 13, render::FieldFill);
    text(FontSlot::Font14, update_title_line(v), render::TextPrimary, 34, 103, 372, 25, TextAlign::Centre);
    if (v.progress) {
        rect(84, 153, 272, 3, 1.5f, render::FieldBorder);
        if (v.percent > 0) {
            // Percent is clamped to 100 before scaling, so 150 still fills exactly 272; 50 gives
            // 136.
            const float width = 272.0f * float(std::min<uint8_t>(v.percent, 100)) / 100.0f;
            // The radius is half the bar's height once the fill is at least 3 wide; a narrower
            // fill gets half its own width, so 1 percent (2.72 wide) gets radius 1.36.
            rect(84, 153, width, 3, std::min(width, 3.0f) / 2, render::TextSecondary);
        }
        text(FontSlot::Font11m, std::to_string(unsigned(v.percent)) + "%", render::TextSecondary, 24, 160, 392, 17,
             TextAlign::Centre);
    } else if (!v.second.empty()) {
        text(FontSlot::Font12, translate(v.second), render::TextSecondary, 34, 137, 372, 24, TextAlign::Centre);
    }

    const bool back_lit = v.hover == kElemBack || v.pressed == kElemBack;
    if (back_lit) rect(24, 208, 84, 26, 13, render::ControlFill);
    text(FontSlot::Font12, translate("Back"), back_lit ? render::TextPrimary : render::TextSecondary, 24, 208, 84,
         26, TextAlign::Centre);

    rect(236, 208, 180, 26, 9, render::FieldBorder);
    const bool action_lit = v.button_enabled && (v.hover == kElemAction || v.pressed == kElemAction);
    rect(237, 209, 178, 24, 8, action_lit ? render::ControlFill : render::FieldFill);
    text(FontSlot::Font12, translate(v.button), v.button_enabled ? render::TextPrimary : render::TextTertiary, 236,
         208, 180, 26, TextAlign::Centre);
}

}  // namespace halvane::update
