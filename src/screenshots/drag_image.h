#pragma once
// The image under the pointer while screenshots are dragged out: 142 x 100
// straight-alpha 0xAARRGGBB pixels, rows top to bottom, for
// IDragSourceHelper::InitializeFromBitmap (cursor offset (22, 28)).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "screenshots/screenshot_item.h"

namespace halvane::screenshots {

inline constexpr int kDragImageWidth = 142;
inline constexpr int kDragImageHeight = 100;
inline constexpr int kDragCursorX = 22;
inline constexpr int kDragCursorY = 28;

// thumbnails: the dragged items' thumbnails in selection order (null for an
// item without one); count: how many items are dragged.
std::vector<uint32_t> draw_drag_image(const std::vector<const Thumbnail*>& thumbnails,
                                      size_t count);

}  // namespace halvane::screenshots
