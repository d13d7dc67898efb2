#pragma once
// Pixel work on the frozen screen: the darkened copy under the dimming and
// the selected area cut out as R, G, B bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/geometry.h"

namespace halvane::capture {

// Constant alpha of the black over the unselected screen.
inline constexpr uint32_t kDimAlpha = 161;

// dst = src with black blended over it at kDimAlpha (each channel
// (c * (255 - 161) + 127) / 255); alpha bytes become 0xFF. Pixels are
// 0xAARRGGBB; src and dst may be the same buffer.
void darken(const uint32_t* src, uint32_t* dst, size_t count);

// The pixels of `area` (clipped to the image) of a top-down 0xAARRGGBB
// image of width x height pixels with `stride` pixels per row, as 3 bytes
// per pixel in the order R, G, B, rows top to bottom. Throws std::bad_alloc
// when the buffer cannot be made.
std::vector<uint8_t> crop_rgb(const uint32_t* pixels, int32_t width, int32_t height,
                              int32_t stride, RectI area);

}  // namespace halvane::capture
