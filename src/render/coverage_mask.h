#pragma once
// Grey-scale coverage masks and the pixel loops that put them into a 32-bit
// frame buffer (0xAARRGGBB words, top-down rows).

#include <cstdint>
#include <span>
#include <vector>

#include "base/geometry.h"
#include "render/colour.h"

namespace halvane::render {

// A view of a 32-bit pixel buffer; stride is in pixels and is at least width.
struct PixelBuffer {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;

    uint32_t* row(int32_t y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
    RectI bounds() const { return RectI{0, 0, width, height}; }
};

// rect.width() x rect.height() coverage bytes, row-major, placed at rect in
// frame pixels. An empty rect holds no bytes.
struct CoverageMask {
    RectI rect{};
    std::vector<uint8_t> coverage;

    bool consistent() const;
};

// Blends `colour` into the frame by the coverage u of each pixel:
// channel = (old * (255 - u) + colour * u + 127) / 255, alpha = 0xFF.
// Pixels with u = 0 are untouched. Only pixels inside the mask rectangle, the
// clip and the buffer are touched. A mask whose byte count does not match its
// rectangle draws nothing.
void blend_mask(const PixelBuffer& frame, const CoverageMask& mask, const RectI& clip,
                Colour colour);
// The same for bare coverage bytes laid out over `place`.
void blend_coverage(const PixelBuffer& frame, std::span<const uint8_t> coverage,
                    const RectI& place, const RectI& clip, Colour colour);

// Puts a premultiplied ARGB tile (side x side pixels, row-major) over the
// frame with its top-left corner at (x, y): alpha 0 is skipped, alpha 255
// copied, anything else is source-over:
// channel = min(255, src + (dst * (255 - a) + 127) / 255), alpha = 0xFF.
void composite_premultiplied(const PixelBuffer& frame, std::span<const uint32_t> tile,
                             int32_t side, int32_t x, int32_t y);

// Sets the top-left w x h pixels (clamped to the buffer) to `value`.
void fill_pixels(const PixelBuffer& frame, int32_t w, int32_t h, uint32_t value);
// Sets the alpha byte of the top-left w x h pixels (clamped) to 0xFF.
void make_opaque(const PixelBuffer& frame, int32_t w, int32_t h);

}  // namespace halvane::render
