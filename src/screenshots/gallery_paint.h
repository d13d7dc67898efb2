#pragma once
// Painting of the Screenshots page (tab 6).

#include "render/paint.h"
#include "screenshots/gallery.h"

namespace halvane::screenshots {

void paint_gallery(render::PaintContext& ctx, const ScreenshotGallery& gallery, float opacity,
                   float dx);

}  // namespace halvane::screenshots
