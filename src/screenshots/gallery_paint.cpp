/*
 * Paints the Screenshots page from a read-only ScreenshotGallery. When there are no items it shows
 * an empty-state message. Otherwise it draws each card that overlaps the page, with a selection or
 * hover background, a check badge on selected cards and a hide badge on the hovered card. It then
 * draws the selection footer and the Options button. Every draw is faded by opacity o and shifted
 * horizontally by dx. Hover highlighting is suppressed while the gallery holds the pointer, so a
 * press or drag shows no hover.
 */
#include "screenshots/gallery_paint.h"

#include <array>

#include "shelf/shelf_paint.h"
#include "text/translate.h"

namespace halvane::screenshots {

using render::FontSlot;
using render::TextAlign;

namespace {

constexpr render::Colour kCheckMark = render::hex(0x1C1C20);
constexpr int kPictureIcon = 11;

// A thumbnail callback is passed only when the item has a thumbnail with nonzero width and height;
// otherwise the card is drawn without an image. When the shelf drawer asks for an image, the
// lambda wraps the thumbnail's premultiplied pixels for the destination, radius and opacity it is
// given.
void draw_card(render::PaintContext& ctx, const ScreenshotItem& item, float x, float o, float dx) {
    if (item.thumbnail && item.thumbnail->width > 0 && item.thumbnail->height > 0) {
        const Thumbnail* t = item.thumbnail.get();
        shelf::CardThumbnail thumb{t->width, t->height,
                                   [&ctx, t](const RectF& dest, float radius, float opacity) {
                                       ctx.canvas.draw_premultiplied(
                                           render::PremultipliedImage{t->pixels.data(), t->width,
                                                                      t->height, t},
                                           dest, radius, opacity);
                                   }};
        shelf::draw_file_card(ctx, item.card, x, kCardTop, o, dx, &thumb);
    } else {
        shelf::draw_file_card(ctx, item.card, x, kCardTop, o, dx);
    }
}

}  // namespace

void paint_gallery(render::PaintContext& ctx, const ScreenshotGallery& g, float o, float dx) {
    // At or below render::kInvisible the whole page is skipped.
    if (o <= render::kInvisible) return;

    // Scanning takes precedence over an unavailable folder, which takes precedence over the plain
    // empty message. The card loop below then draws nothing because there are no items.
    if (g.items.empty()) {
        const char* title = g.scanning()               ? "Loading screenshots…"
                            : g.folder_unavailable ? "Screenshots folder unavailable"
                                                   : "No screenshots yet";
        render::draw_empty_state(ctx, kCardTop, 136, kPictureIcon, translate(title), {}, o, dx);
    }

    // holds_pointer is true while a card, a hide badge or the Options button is pressed.
    const bool nothing_pressed = !g.holds_pointer();
    for (size_t i = 0; i < g.items.size(); ++i) {
        const float x = g.card_x(i);
        // Cards lying wholly outside 0..kPageWidth are culled. For example, a card at x = -130
        // ends at -10 and is skipped.
        if (x + kCardWidth < 0 || x > kPageWidth) continue;
        const bool selected = g.is_selected(i);
        const bool hovered = g.hover_index == int(i) && nothing_pressed;
        // A selected card gets a one-unit TextSecondary rim around an inset ControlFill. Selection
        // wins over the plain hover background.
        if (selected) {
            render::fill_round_rect(ctx, x, kCardTop, kCardWidth, kCardHeight, 14,
                                    render::TextSecondary, o, dx);
            render::fill_round_rect(ctx, x + 1, kCardTop + 1, kCardWidth - 2, kCardHeight - 2, 13,
                                    render::ControlFill, o, dx);
        } else if (hovered) {
            render::fill_round_rect(ctx, x, kCardTop, kCardWidth, kCardHeight, 14,
                                    render::ControlFill, o, dx);
        }
        draw_card(ctx, g.items[i], x, o, dx);
        if (selected) {
            // The check badge is a 15-unit disc near the card's top-right corner. The polyline
            // takes canvas coordinates, so dx and ctx.content_slide are added to each point by
            // hand, while the fill helpers take dx as an argument.
            render::fill_round_rect(ctx, x + 96, 70, 15, 15, 8, render::TextPrimary, o, dx);
            const std::array<PointF, 3> check{{{x + 99 + dx, 77.5f + ctx.content_slide},
                                               {x + 101.5f + dx, 80 + ctx.content_slide},
                                               {x + 107.5f + dx, 74.5f + ctx.content_slide}}};
            ctx.canvas.stroke_polyline(check, false, 1.5f, render::fade(kCheckMark, o));
        }
        if (hovered) {
            // The badge is drawn lit when the pointer is over the hide part rather than the card
            // body.
            render::draw_remove_badge(ctx, x + 16, 76, g.hover_part == HoverPart::Hide, o, dx);
        }
    }

    // The footer shares the row of the Options button, at the left, 198 units wide, and appears
    // only when at least one card is selected.
    const size_t selected = g.selected_count();
    if (selected > 0) {
        render::draw_text_line(ctx, FontSlot::Font12, selection_footer(selected),
                               render::TextSecondary, 24, 208, 198, 24, TextAlign::Left, o, dx);
    }
    const RectF b = kOptionsButton;
    // The pressed fill takes precedence over the hover fill. The label brightens in either state.
    if (g.options_pressed) {
        render::fill_round_rect(ctx, b.x, b.y, b.w, b.h, 12, render::ControlFillActive, o, dx);
    } else if (g.options_hover) {
        render::fill_round_rect(ctx, b.x, b.y, b.w, b.h, 12, render::ControlFill, o, dx);
    }
    const bool lit = g.options_hover || g.options_pressed;
    render::draw_text_line(ctx, FontSlot::Font12, translate("Options"),
                           lit ? render::TextPrimary : render::TextSecondary, b.x, b.y, b.w, b.h,
                           TextAlign::Centre, o, dx);
}

}  // namespace halvane::screenshots
