// Painting of the Clipboard page. Text labels go through the renderer's text
// cache like every other run, which keeps the rasterised label of each
// visible row for as long as it is drawn with the same font and box.
#include <algorithm>
#include <variant>

#include "clipboard/clipboard_page.h"
#include "render/icons.h"
#include "render/interface_glyphs.h"
#include "text/translate.h"

namespace halvane::clipboard {

using render::FontSlot;
using render::PaintContext;
using render::TextAlign;

namespace {

constexpr std::string_view kLinkGlyph = render::glyph::kLink;
constexpr std::string_view kUnpinnedGlyph = render::glyph::kUnpinned;
constexpr std::string_view kPinnedGlyph = render::glyph::kPinned;
constexpr std::string_view kDeleteGlyph = render::glyph::kDelete;

// The kind glyph of text rows, three bars in the shape of "≡": drawn as
// shapes, since no page font has the character and GDI would show a box.
void draw_text_kind(PaintContext& ctx, float top, render::Colour c, float opacity, float dx) {
    // Three bars 9 wide and 1.5 high, 3.5 apart, starting 8.75 below the row top.
    for (int i = 0; i < 3; ++i) {
        fill_round_rect(ctx, 38.5f, top + 8.75f + 3.5f * float(i), 9, 1.5f, 0.75f, c, opacity,
                        dx);
    }
}

void draw_thumbnail(PaintContext& ctx, const ClipboardImage& image, float top, float opacity,
                    float dx) {
    // Nothing is drawn for an empty thumbnail or one holding fewer elements than width × height.
    if (!(opacity > render::kInvisible) || image.thumb_width == 0 || image.thumb_height == 0 ||
        image.thumbnail.size() < image.thumb_width * image.thumb_height) {
        return;
    }
    const auto w = static_cast<float>(image.thumb_width);
    const auto h = static_cast<float>(image.thumb_height);
    // Fits the thumbnail inside a 28 × 18 box while keeping its aspect ratio: 100 × 50 gives s =
    // min(0.28, 0.36) = 0.28, so 28 × 14, centred at top + 6.
    const float s = std::min(28.0f / w, 18.0f / h);
    const float dw = w * s;
    const float dh = h * s;
    // draw_argb_image takes a final box, so dx and ctx.content_slide are added here.
    const RectF box{29 + (28 - dw) / 2 + dx, top + (kRowHeight - dh) / 2 + ctx.content_slide, dw,
                    dh};
    ctx.canvas.draw_argb_image(image.thumbnail, static_cast<uint32_t>(image.thumb_width),
                               static_cast<uint32_t>(image.thumb_height), box, opacity);
}

void paint_row(PaintContext& ctx, const ClipboardHistory& history, size_t index, float top,
               float opacity, float dx) {
    const ClipboardEntry& entry = history.entries()[index];
    // Footer hits carry row 0, so matching the row alone is not enough; the target must also be a
    // row, pin or delete.
    const bool this_row = history.hover_row == index;
    const bool row_hovered = this_row && (history.hover == kTargetRow ||
                                          history.hover == kTargetPin ||
                                          history.hover == kTargetDelete);
    const bool pin_hovered = this_row && history.hover == kTargetPin;
    const bool delete_hovered = this_row && history.hover == kTargetDelete;

    if (row_hovered)
        fill_round_rect(ctx, kListLeft, top, 492, kRowHeight, 8, render::ControlFill, opacity, dx);

    // A link row shows the link glyph; any other text shows the three-bar shape, followed by its
    // preview.
    if (const auto* text = std::get_if<ClipboardText>(&entry.content)) {
        if (text->is_link) {
            draw_text_line(ctx, FontSlot::Font12, kLinkGlyph, render::TextSecondary, 29, top, 28,
                           kRowHeight, TextAlign::Centre, opacity, dx);
        } else {
            draw_text_kind(ctx, top, render::TextSecondary, opacity, dx);
        }
        draw_text_line(ctx, FontSlot::Font12, text->preview, render::TextPrimary, 62, top, 392,
                       kRowHeight, TextAlign::Left, opacity, dx);
    } else {
        // Non-text content is treated as an image: its thumbnail and a translated label.
        draw_thumbnail(ctx, std::get<ClipboardImage>(entry.content), top, opacity, dx);
        draw_text_line(ctx, FontSlot::Font12, translate("Image"), render::TextPrimary, 62, top,
                       392, kRowHeight, TextAlign::Left, opacity, dx);
    }

    if (pin_hovered)
        fill_round_rect(ctx, kPinX + 2, top + 2, 24, 22, 6, render::ControlFillActive, opacity, dx);
    // The pinned glyph is always drawn bright; the unpinned one only while its button is hovered.
    draw_text_line(ctx, FontSlot::Font12, entry.pinned ? kPinnedGlyph : kUnpinnedGlyph,
                   entry.pinned || pin_hovered ? render::TextPrimary : render::TextSecondary,
                   kPinX, top, 28, kRowHeight, TextAlign::Centre, opacity, dx);

    if (delete_hovered)
        fill_round_rect(ctx, kDeleteX + 2, top + 2, 24, 22, 6, render::ControlFillActive, opacity,
                        dx);
    draw_text_line(ctx, FontSlot::Font12, kDeleteGlyph,
                   delete_hovered ? render::TextPrimary : render::TextSecondary, kDeleteX, top,
                   28, kRowHeight, TextAlign::Centre, opacity, dx);
}

void paint_footer(PaintContext& ctx, const ClipboardHistory& history, float opacity, float dx) {
    const bool listening = history.listening();
    const bool has_entries = !history.entries().empty();
    const int hover = history.hover;
    const float y = kFooterTop;
    const float h = kFooterHeight;

    // Only the control under the pointer gets a background, and only if that control is currently
    // drawn.
    if (hover == kTargetHistoryToggle)
        fill_round_rect(ctx, 24, y, 120, h, 12, render::ControlFill, opacity, dx);
    else if (hover == kTargetImagesToggle && listening)
        fill_round_rect(ctx, 150, y, 120, h, 12, render::ControlFill, opacity, dx);
    else if (hover == kTargetClear && has_entries)
        fill_round_rect(ctx, 440, y, 76, h, 12, render::ControlFill, opacity, dx);

    // The recording label is bright while recording or while hovered.
    draw_text_line(ctx, FontSlot::Font12,
                   translate(listening ? "Stop recording" : "Start recording"),
                   hover == kTargetHistoryToggle || listening ? render::TextPrimary
                                                              : render::TextSecondary,
                   27, y, 114, h, TextAlign::Centre, opacity, dx);
    if (listening) {
        const bool images = history.images_on();
        draw_text_line(ctx, FontSlot::Font12, translate(images ? "Images on" : "Images off"),
                       hover == kTargetImagesToggle || images ? render::TextPrimary
                                                              : render::TextSecondary,
                       153, y, 114, h, TextAlign::Centre, opacity, dx);
    }
    if (has_entries) {
        draw_text_line(ctx, FontSlot::Font12, translate("Clear"),
                       hover == kTargetClear ? render::TextPrimary : render::TextSecondary, 443,
                       y, 70, h, TextAlign::Centre, opacity, dx);
    }
    // The status text comes in English and is translated here.
    const std::string_view status = clipboard_status_text(history);
    if (!status.empty()) {
        draw_text_line(ctx, FontSlot::Font12, translate(status), render::TextSecondary, 278, y,
                       154, h, TextAlign::Left, opacity, dx);
    }
}

}  // namespace

void clipboard_paint(PaintContext& ctx, const ClipboardHistory& history, float opacity,
                     float dx) {
    // At or below kInvisible nothing is drawn, the footer included.
    if (!(opacity > render::kInvisible)) return;
    const auto& entries = history.entries();
    const size_t count = entries.size();
    // The empty state's text depends on whether recording is on.
    if (count == 0) {
        const bool on = history.listening();
        render::draw_empty_state(
            ctx, kListTop, 144, render::IconClipboard,
            translate(on ? "No clipboard entries" : "History is off"),
            translate(on ? "Copy text or a link" : "Entries are kept until you quit"), opacity,
            dx);
    } else {
        // Visible row i shows entry scroll + i at kListTop + 29·i, the same mapping the hit test
        // uses.
        for (size_t i = 0; i < ClipboardHistory::kVisibleRows; ++i) {
            const size_t index = history.scroll() + i;
            if (index >= count) break;
            paint_row(ctx, history, index, kListTop + kRowPitch * static_cast<float>(i), opacity,
                      dx);
        }
        // A scrollbar appears only when there are more entries than visible rows.
        if (count > ClipboardHistory::kVisibleRows) {
            const float n = static_cast<float>(count);
            // 710 is 5 × 142, so the thumb takes the visible share of a 142-unit track: 10 entries
            // give a thumb of 71.
            const float thumb = 710.0f / n;
            // The thumb travels 142 − thumb over the scroll range: with 10 entries each step moves
            // it 14.2, and scroll 5 puts it at 125, ending at 196.
            const float top = kListTop + static_cast<float>(history.scroll()) * (142.0f - thumb) /
                                             (n - static_cast<float>(ClipboardHistory::kVisibleRows));
            fill_round_rect(ctx, 522, top, 2, thumb, 1, render::FieldBorder, opacity, dx);
        }
    }
    paint_footer(ctx, history, opacity, dx);
}

}  // namespace halvane::clipboard
