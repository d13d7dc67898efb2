#pragma once
// Drawing premultiplied images (screenshot thumbnails) into the frame in
// software: a device-size copy of each image is kept between frames, then
// blended through a rounded-rectangle clip at an opacity.

#include <cstdint>
#include <list>
#include <vector>

#include "base/geometry.h"
#include "render/canvas.h"
#include "render/coverage_mask.h"

namespace halvane::render {

class PremultipliedImageCache {
public:
    explicit PremultipliedImageCache(size_t capacity = 48) : capacity_(capacity) {}

    // The image scaled to exactly width x height device pixels (premultiplied
    // 0xAARRGGBB); empty when the image is empty or the size is 0.
    const std::vector<uint32_t>& scaled(const PremultipliedImage& image, uint32_t width,
                                        uint32_t height);
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        const void* key = nullptr;
        uint64_t fingerprint = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint32_t> pixels;
    };
    size_t capacity_;
    std::list<Entry> entries_;  // most recently used first
    std::vector<uint32_t> empty_;
};

// Blends the image into the frame at dest (DIP) times scale, clipped to a
// rounded rectangle of radius (DIP) and to the frame, at the opacity.
void draw_premultiplied_image(const PixelBuffer& frame, PremultipliedImageCache& cache,
                              const PremultipliedImage& image, const RectF& dest, float radius,
                              float opacity, float scale);

}  // namespace halvane::render
