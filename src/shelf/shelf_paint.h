#pragma once
// Painting of the File Shelf page: its file cards, the page body and the
// breadcrumb of an opened group.

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/geometry.h"
#include "render/paint.h"
#include "shelf/shelf.h"

namespace halvane::shelf {

class ShelfPage;

// An image shown on a card instead of the page icon (the Screenshots page).
// draw receives the final destination (content slide and offset applied), the
// corner radius of the clip and the opacity.
struct CardThumbnail {
    uint32_t width = 0;
    uint32_t height = 0;
    std::function<void(const RectF& dest, float clip_radius, float opacity)> draw;
};

// The text under a card's name, in the interface language (valid while the
// item lives).
std::string_view card_subtitle(const ShelfItem& item);

// One card at (x, y) in page coordinates: the thumbnail, folder icon or page
// icon with its kind glyph, then the name and subtitle.
void draw_file_card(render::PaintContext& ctx, const ShelfItem& item, float x, float y,
                    float opacity, float dx, const CardThumbnail* thumbnail = nullptr);

// The page body (tab 4): drop zone or cards with rings, hover pills, remove
// badges and the floating dragged card.
void paint_shelf(render::PaintContext& ctx, const ShelfPage& page, float opacity, float dx);

// The breadcrumb of an opened group, drawn with the tab bar (panel
// coordinates, no page offset) in the tab bar's render::breadcrumb_rect, the
// box its hit-test uses. Draws nothing unless a group is open.
void paint_shelf_breadcrumb(render::PaintContext& ctx, const ShelfPage& page,
                            float tab_strip_end, float panel_width, bool hovered, bool pressed,
                            float opacity);

}  // namespace halvane::shelf
