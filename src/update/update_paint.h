#pragma once
// Painting of the update page: header, version, the state card with its
// title and second line or progress bar, Back and the action button.

#include "render/paint.h"
#include "update/update_page.h"

namespace halvane::update {

// Draws the page in page coordinates with its opacity and horizontal offset.
void paint_update_page(render::PaintContext& ctx, const UpdatePageView& view, float opacity, float dx);

// The title line as drawn: the translated title, then " · " and the version
// when there is one.
std::string update_title_line(const UpdatePageView& view);

}  // namespace halvane::update
