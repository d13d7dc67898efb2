/*
 * Checks that a packed 8-bit pixel buffer matches its stated size, then resamples it with
 * stb_image_resize using a triangle filter, clamped edges, linear colour space and channels
 * treated independently (no alpha handling). scale_image resizes to an exact size. scale_to_fill
 * picks the larger of the two side ratios so the result covers the box, and asks the resampler for
 * only the centred crop by passing the crop's offset. Both copy the input unchanged when neither
 * size nor offset changes.
 */
#include "base/image_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace halvane {
namespace {

// Cap on target sides; sources may be up to four times this on each side.
constexpr uint32_t kMaxSide = 16384;

bool consistent(std::span<const uint8_t> pixels, uint32_t width, uint32_t height, int channels) {
    if (width == 0 || height == 0 || channels < 1 || channels > 4) return false;
    if (width > kMaxSide * 4 || height > kMaxSide * 4) return false;
    // Computed in 64 bits: the largest allowed source, 65536 x 65536 x 4, is 2^34 bytes and would
    // overflow 32-bit arithmetic.
    const uint64_t needed = uint64_t{width} * height * static_cast<uint64_t>(channels);
    return pixels.size() == needed;
}

}  // namespace

std::optional<PixelImage> scale_image(std::span<const uint8_t> pixels, uint32_t width,
                                      uint32_t height, int channels, uint32_t target_width,
                                      uint32_t target_height) {
    if (!consistent(pixels, width, height, channels)) return std::nullopt;
    if (target_width == 0 || target_height == 0 || target_width > kMaxSide ||
        target_height > kMaxSide)
        return std::nullopt;
    PixelImage out;
    out.width = target_width;
    out.height = target_height;
    out.channels = channels;
    // Targets are at most 16384 a side, so this is at most 16384 x 16384 x 4 bytes (1 GiB).
    out.pixels.resize(size_t{target_width} * target_height * static_cast<size_t>(channels));
    if (target_width == width && target_height == height) {
        std::memcpy(out.pixels.data(), pixels.data(), pixels.size());
        return out;
    }
    // Stride 0 tells the resampler the rows are packed.
    const int ok = stbir_resize_uint8_generic(
        pixels.data(), static_cast<int>(width), static_cast<int>(height), 0, out.pixels.data(),
        static_cast<int>(target_width), static_cast<int>(target_height), 0, channels,
        STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE,
        STBIR_COLORSPACE_LINEAR, nullptr);
    if (!ok) return std::nullopt;
    return out;
}

std::optional<PixelImage> scale_to_fill(std::span<const uint8_t> pixels, uint32_t width,
                                        uint32_t height, int channels, uint32_t side_w,
                                        uint32_t side_h) {
    if (!consistent(pixels, width, height, channels) || side_w == 0 || side_h == 0 ||
        side_w > kMaxSide || side_h > kMaxSide)
        return std::nullopt;
    // The larger ratio makes both scaled sides reach the box; for 400 x 100 into 200 x 200 it is
    // max(0.5, 2) = 2, giving 800 x 200, cropped at ox = 300, oy = 0.
    const double scale = std::max(double(side_w) / width, double(side_h) / height);
    const auto scaled_side = [&](uint32_t side, uint32_t target) {
        // The lower bound of target keeps rounding from leaving a scaled side shorter than the
        // crop.
        return std::max(std::max(std::round(side * scale), 1.0), double(target));
    };
    const double sw = scaled_side(width, side_w);
    const double sh = scaled_side(height, side_h);
    // Only the part of the scaled image that survives the crop is computed:
    // the resampler works in the full scaled image's coordinates, shifted by
    // the crop's offset, so the pixels are those of scaling the whole and
    // cropping, without building the whole (a 1 x 16,000 strip would scale
    // to 136 x 2,176,000 first).
    const double ox = std::floor((sw - side_w) / 2);
    const double oy = std::floor((sh - side_h) / 2);
    PixelImage out;
    out.width = side_w;
    out.height = side_h;
    out.channels = channels;
    out.pixels.resize(size_t{side_w} * side_h * static_cast<size_t>(channels));
    if (sw == width && sh == height && ox == 0 && oy == 0) {
        std::memcpy(out.pixels.data(), pixels.data(), pixels.size());
        return out;
    }
    // Per-axis factors come from the rounded sides, so they can differ from scale; 3 x 7 into 2 x
    // 2 gives scale 0.667 but sh = 5, so y_scale = 5/7.
    const float x_scale = static_cast<float>(sw) / static_cast<float>(width);
    const float y_scale = static_cast<float>(sh) / static_cast<float>(height);
    const int ok = stbir_resize_subpixel(
        pixels.data(), static_cast<int>(width), static_cast<int>(height), 0, out.pixels.data(),
        static_cast<int>(side_w), static_cast<int>(side_h), 0, STBIR_TYPE_UINT8, channels,
        STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE,
        STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr, x_scale, y_scale,
        static_cast<float>(ox), static_cast<float>(oy));
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace halvane
