#pragma once
// The one image scaler: separable resampling with a triangle (linear) filter
// whose support widens by the scale factor when shrinking, so every source
// pixel under a target pixel contributes. Pixels are 8-bit, 1 to 4 channels,
// rows packed without padding, top row first.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace halvane {

struct PixelImage {
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 4;
};

// Scales to exactly width x height. Fails on empty or inconsistent input and
// on a target larger than 16384 a side.
std::optional<PixelImage> scale_image(std::span<const uint8_t> pixels, uint32_t width,
                                      uint32_t height, int channels, uint32_t target_width,
                                      uint32_t target_height);

// Scales to cover side_w x side_h (each scaled side rounded to the nearest
// integer, at least 1) and crops the centre (offset half the excess, rounded
// down).
std::optional<PixelImage> scale_to_fill(std::span<const uint8_t> pixels, uint32_t width,
                                        uint32_t height, int channels, uint32_t side_w,
                                        uint32_t side_h);

}  // namespace halvane
