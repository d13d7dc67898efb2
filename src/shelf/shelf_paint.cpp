// Painting of the File Shelf page and its file cards.
#include <algorithm>
#include <array>
#include <string>

#include "text/translate.h"
#include "render/tab_bar.h"
#include "shelf/shelf_page.h"
#include "shelf/shelf_paint.h"

namespace halvane::shelf {

using render::Colour;
using render::FontSlot;
using render::hex;
using render::PaintContext;
using render::TextAlign;

// The returned view points into item, in English or in the other stored label depending on the
// interface language.
std::string_view card_subtitle(const ShelfItem& item) {
    return ui_is_english() ? item.size_label : item.size_label_ru;
}

namespace {

// Fixed colours for the page icon, folder icon, drop zone, drop-target ring and floating dragged
// card.
constexpr Colour kPageColour = hex(0xECECF0);
constexpr Colour kPageFold = hex(0xBABAC2);
constexpr Colour kPageLines = hex(0xC4C4CC);
constexpr Colour kFolderBack = hex(0x3A7CCC);
constexpr Colour kFolderFront = hex(0x62A9F0);
constexpr Colour kFolderCount = hex(0xE8F2FF);
constexpr Colour kZoneBorderHover = hex(0x4E4E54);
constexpr Colour kZoneFillHover = hex(0x101012);
constexpr Colour kZoneFillPressed = hex(0x18181A);
constexpr Colour kTargetFill = hex(0x021D38);
constexpr Colour kFloatingBack = hex(0x2C2C30);

// Shapes relative to an origin, with the content slide, offset and fade applied.
struct Shapes {
    PaintContext& ctx;
    // The origin added to every shape's coordinates.
    float ox;
    float oy;
    float opacity;
    // Horizontal page offset. rect passes it to fill_round_rect, while poly adds it itself along
    // with ctx.content_slide.
    float dx;

    void rect(float x, float y, float w, float h, float r, Colour c) const {
        render::fill_round_rect(ctx, ox + x, oy + y, w, h, r, c, opacity, dx);
    }
    template <size_t N>
    void poly(const std::array<PointF, N>& pts, Colour c) const {
        // Limits N to the point counts the canvas can fill.
        static_assert(N == 3 || N == 4 || N == 6, "the canvas fills 3, 4 or 6 points");
        // A fully transparent polygon is skipped. rect leaves that check to fill_round_rect.
        if (opacity <= 0) return;
        std::array<PointF, N> out{};
        for (size_t i = 0; i < N; ++i)
            out[i] = PointF{ox + pts[i].x + dx, oy + pts[i].y + ctx.content_slide};
        ctx.canvas.fill_polygon(out, render::fade(c, opacity));
    }
};

// Draws a small glyph for the file kind at the Shapes origin. Document and Other draw nothing
// here, because draw_file_card gives them text lines instead.
void draw_kind_glyph(const Shapes& g, FileKind kind, Colour c) {
    switch (kind) {
        case FileKind::Image:
            g.rect(0, 1, 16, 13, 2, c);
            // An inner rectangle in the page colour hollows the outer one into a picture frame.
            g.rect(1.5f, 2.5f, 13, 10, 1, kPageColour);
            g.poly(std::array<PointF, 3>{{{3, 11}, {7, 6}, {11, 11}}}, c);
            g.poly(std::array<PointF, 3>{{{9, 11}, {12, 7.5f}, {14, 11}}}, c);
            g.rect(10, 3.5f, 3, 3, 1.5f, c);
            break;
        case FileKind::Audio:
            g.rect(5, 2, 2, 9, 0.8f, c);
            g.rect(12, 0, 2, 9, 0.8f, c);
            g.poly(std::array<PointF, 4>{{{5, 2}, {14, 0}, {14, 3}, {5, 5}}}, c);
            g.rect(2, 8, 5, 4, 2, c);
            g.rect(9, 6, 5, 4, 2, c);
            break;
        case FileKind::Code:
            g.poly(std::array<PointF, 6>{{{4.5f, 3}, {1.5f, 7.5f}, {4.5f, 12}, {6, 10.5f},
                                          {3.8f, 7.5f}, {6, 4.5f}}},
                   c);
            g.poly(std::array<PointF, 6>{{{11.5f, 3}, {14.5f, 7.5f}, {11.5f, 12}, {10, 10.5f},
                                          {12.2f, 7.5f}, {10, 4.5f}}},
                   c);
            g.poly(std::array<PointF, 4>{{{8.5f, 2}, {10, 2}, {7.5f, 13}, {6, 13}}}, c);
            break;
        case FileKind::Archive:
            g.rect(1, 1, 14, 14, 2, c);
            // A page-coloured strip down the middle. The small squares drawn over it alternate
            // sides.
            g.rect(6.5f, 2, 3, 12, 0.5f, kPageColour);
            for (const PointF t : {PointF{6.5f, 3}, PointF{8, 5}, PointF{6.5f, 7}, PointF{8, 9}})
                g.rect(t.x, t.y, 1.5f, 1.5f, 0.5f, c);
            g.rect(6, 11, 4, 3, 1, c);
            break;
        case FileKind::Document:
        case FileKind::Other:
            break;
    }
}

}  // namespace

void draw_file_card(PaintContext& ctx, const ShelfItem& item, float x, float y, float o,
                    float dx, const CardThumbnail* thumbnail) {
    // An invisible card draws nothing, not even its title.
    if (o <= render::kInvisible) return;

    // A thumbnail is used only when it has a nonzero size and a draw callback. Otherwise the
    // folder or page icon is drawn.
    if (thumbnail != nullptr && thumbnail->width > 0 && thumbnail->height > 0 &&
        thumbnail->draw) {
        const RectF r = thumbnail_rect(thumbnail->width, thumbnail->height, x, y);
        // The callback gets its final destination, so dx and the content slide are added here.
        thumbnail->draw(RectF{r.x + dx, r.y + ctx.content_slide, r.w, r.h}, 5, o);
    } else if (item.folder) {
        // The folder icon is a back tab, a back body and a shorter front body, so the back shows
        // above the front.
        const Shapes f{ctx, x + 35, y + 16, o, dx};
        f.rect(0, 0, 20, 10, 3, kFolderBack);
        f.rect(0, 4, 50, 38, 5, kFolderBack);
        f.rect(0, 10, 50, 32, 5, kFolderFront);
        // Only a group shows its member count on the folder.
        if (item.is_group()) {
            render::draw_text_line(ctx, FontSlot::Font11m, std::to_string(item.members.size()),
                                   kFolderCount, x + 35, y + 28, 50, 30, TextAlign::Centre, o,
                                   dx);
        }
    } else {
        const Shapes page{ctx, x + 41, y + 10, o, dx};
        // Five corners; the bottom edge is split so the canvas gets six points.
        page.poly(std::array<PointF, 6>{{{0, 0}, {28, 0}, {38, 10}, {38, 48}, {19, 48}, {0, 48}}},
                  kPageColour);
        page.poly(std::array<PointF, 3>{{{28, 0}, {38, 10}, {28, 10}}}, kPageFold);
        const FileKind kind = file_kind(item.extension);
        const Colour colour = kind_colour(kind);
        // Documents and other files get three grey text lines. Every other kind gets its coloured
        // glyph, and all page icons get the extension label in the kind's colour.
        if (kind == FileKind::Document || kind == FileKind::Other) {
            const Shapes lines{ctx, x + 48, y, o, dx};
            lines.rect(0, 24, 18, 2, 1, kPageLines);
            lines.rect(0, 29, 24, 2, 1, kPageLines);
            lines.rect(0, 34, 14, 2, 1, kPageLines);
        } else {
            draw_kind_glyph(Shapes{ctx, x + 52, y + 20, o, dx}, kind, colour);
        }
        render::draw_text_line(ctx, FontSlot::Font11m, item.extension_label, colour,
                               x + 41, y + 41, 38, 14, TextAlign::Centre, o, dx);
    }

    // The title and subtitle rows sit below the icon area, centred across the card.
    render::draw_text_line(ctx, FontSlot::Font12, item.title, render::TextPrimary,
                           x + 4, y + 66, 112, 18, TextAlign::Centre, o, dx);
    render::draw_text_line(ctx, FontSlot::Font11m, card_subtitle(item), render::TextSecondary,
                           x + 4, y + 85, 112, 16, TextAlign::Centre, o, dx);
}

void paint_shelf(PaintContext& ctx, const ShelfPage& page, float o, float dx) {
    if (o <= render::kInvisible) return;
    const std::span<const ShelfItem> cards = page.shown();
    // Uses a real open group, not folder_open, so a stale folder paints as top level.
    const bool in_folder = page.open_group() != nullptr;

    if (cards.empty()) {
        const bool hovered = page.zone_hover;
        const bool pressed = page.pressed_element == kPressedDropZone;
        // The border colour is filled first, and then a rect inset by 1 on every side, which
        // leaves a 1-unit border. The pressed fill shows only while the zone is also hovered.
        render::fill_round_rect(ctx, 24, 62, 492, 166, 16,
                                hovered ? kZoneBorderHover : render::FieldBorder, o, dx);
        const Colour inside =
            hovered ? (pressed ? kZoneFillPressed : kZoneFillHover) : render::FieldFill;
        render::fill_round_rect(ctx, 25, 63, 490, 164, 15, inside, o, dx);
        render::draw_icon(ctx, 4, 258, 92, hovered ? render::TextPrimary : render::TextSecondary,
                          o, dx);
        render::draw_text_line(ctx, FontSlot::Font15m, translate("Drop files here"),
                               render::TextPrimary, 24, 122, 492, 22, TextAlign::Centre, o, dx);
        render::draw_text_line(ctx, FontSlot::Font12, translate("or click to choose files"),
                               render::TextSecondary, 24, 144, 492, 18, TextAlign::Centre, o,
                               dx);
        return;
    }

    const size_t n = cards.size();
    for (size_t i = 0; i < n; ++i) {
        const float x = card_x(n, i, page.scroll);
        // Skips cards lying wholly outside the page width.
        if (x > kPageWidth || x + kCardWidth < 0) continue;
        const int idx = static_cast<int>(i);
        // Drop-target rings appear only at top level, for both internal and external drags.
        const bool target =
            !in_folder && (page.internal_target == idx || page.external_target == idx);
        const bool hovered = page.hover_card == idx || page.hover_badge == idx;
        if (target) {
            render::fill_round_rect(ctx, x, kCardY, kCardWidth, kCardHeight, kCardRadius,
                                    render::AccentBlue, o, dx);
            // The dark fill is inset by 2 at the left and top, leaving an accent-blue ring around
            // it.
            render::fill_round_rect(ctx, x + 2, kCardY + 2, 116, 114, 12, kTargetFill, o, dx);
        } else if (hovered) {
            render::fill_round_rect(ctx, x, kCardY, kCardWidth, kCardHeight, kCardRadius,
                                    render::ControlFill, o, dx);
        }
        // The card being dragged stays in place at 30% opacity, marking where it came from.
        const bool lifted = page.dragging && page.press.card == idx;
        draw_file_card(ctx, cards[i], x, kCardY, lifted ? o * 0.3f : o, dx);
        // Remove badges are hidden while any drag is in progress.
        if (hovered && !page.dragging)
            render::draw_remove_badge(ctx, x + kBadgeDx, kBadgeY, page.hover_badge == idx, o, dx);
    }

    // The floating copy is painted after every card so it lies on top. The index is checked in
    // case the list changed during the drag.
    if (page.dragging && !in_folder && page.press.card >= 0 &&
        static_cast<size_t>(page.press.card) < n) {
        const float fo = o * 0.96f;
        // The card's top-left corner sits at the pointer minus (60, 59), so the pointer stays
        // inside the card as it follows.
        const float fx = page.press.pointer.x - 60;
        const float fy = page.press.pointer.y - 59;
        render::fill_round_rect(ctx, fx, fy, kCardWidth, kCardHeight, kCardRadius, kFloatingBack,
                                fo, dx);
        draw_file_card(ctx, cards[static_cast<size_t>(page.press.card)], fx, fy, fo, dx);
    }
}

void paint_shelf_breadcrumb(PaintContext& ctx, const ShelfPage& page, float tab_strip_end,
                            float panel_width, bool hovered, bool pressed, float o) {
    if (o <= render::kInvisible || page.open_group() == nullptr) return;
    const RectF r = render::breadcrumb_rect(tab_strip_end, panel_width);
    // A breadcrumb box with no width is not drawn.
    if (r.w <= 0) return;
    // The corner radius is half of min(width, 24). For example, a width of 80 gives 12, and a
    // width of 10 gives 5.
    const float radius = std::min(r.w, 24.0f) / 2;
    if (pressed) {
        render::fill_round_rect(ctx, r.x, r.y, r.w, r.h, radius, render::ControlFillActive, o, 0);
    } else if (hovered) {
        render::fill_round_rect(ctx, r.x, r.y, r.w, r.h, radius, render::ControlFill, o, 0);
    }
    // Composed in place: the frame allocates nothing.
    std::array<char, 128> buffer{};
    size_t used = 0;
    for (const std::string_view part :
         {std::string_view("\u2039  "), translate("Shelf"), std::string_view("  /  "),
          translate("Folder")}) {
        // Each part is cut to the space left in the 128-byte buffer. Once the buffer is full, the
        // remaining parts add nothing, so the text is truncated rather than overflowing.
        const size_t n = std::min(part.size(), buffer.size() - used);
        std::copy_n(part.data(), n, buffer.data() + used);
        used += n;
    }
    // This view points into the local buffer, so it is valid only within this call.
    const std::string_view text(buffer.data(), used);
    // Drawn at panel y 12 with no page offset (dx 0), since the breadcrumb belongs to the tab bar.
    render::draw_text_line(ctx, FontSlot::Font12, text,
                           hovered ? render::TextPrimary : render::TextSecondary, r.x, 12, r.w, 20,
                           TextAlign::Centre, o, 0);
}

}  // namespace halvane::shelf
