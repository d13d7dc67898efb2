#pragma once
// Image decoding with a limit on the memory the decoder may allocate. Callers
// check the image's header against their own size limits first.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace halvane {

struct DecodedImage {
    std::vector<uint8_t> rgba;  // straight alpha, top row first
    uint32_t width = 0;
    uint32_t height = 0;
};

// Decodes a PNG, JPEG or BMP image to 8-bit RGBA. Fails when the decoder
// would allocate more than `budget` bytes at once in all, or the image is
// not of the expected size (when given).
std::optional<DecodedImage> decode_image_rgba(std::span<const uint8_t> data, size_t budget,
                                              uint32_t expected_width = 0,
                                              uint32_t expected_height = 0);

// Decodes as decode_image_rgba does, to `channels` (3: RGB, 4: RGBA) bytes a
// pixel, and hands the decoder's own buffer to `use` before freeing it, so
// the pixels are never copied. False when decoding fails (`use` not called).
bool decode_image_pixels(std::span<const uint8_t> data, size_t budget, int channels,
                         uint32_t expected_width, uint32_t expected_height,
                         const std::function<void(std::span<const uint8_t> pixels)>& use);

// Width and height from the image's header (PNG, JPEG or BMP), without
// decoding its pixels; for checking an image against size limits first.
struct ImageSize {
    uint32_t width = 0;
    uint32_t height = 0;
};
std::optional<ImageSize> image_dimensions(std::span<const uint8_t> data);

// False when a JPEG scan needs a Huffman table that no earlier segment
// defined (the decoder would read an undefined table); true for anything
// else, including data that is not a JPEG. Both decode functions check it.
bool jpeg_scans_use_defined_tables(std::span<const uint8_t> data);

// False for a BMP too short to hold the pixel rows its header declares;
// true for anything else. Both decode functions check it.
bool bmp_rows_present(std::span<const uint8_t> data);

// The most bytes the decoder held at once during the last decode on this thread.
size_t last_decode_peak_bytes();

}  // namespace halvane
