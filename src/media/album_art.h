#pragma once
// Album art from the broker's thumbnail bytes to the 136 x 136 pixels the
// notch draws: size bounds, decoding (PNG, JPEG or BMP), removal of uniform
// bars, fill-resize and packing as 0x00RRGGBB.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media/media_types.h"

namespace halvane::media {

class SessionProperties;

// Thumbnails outside 1..10,000,000 bytes are not read.
inline constexpr uint64_t kMaxArtBytes = 10'000'000;
// Images claiming more pixels than this are refused before decoding.
inline constexpr uint64_t kMaxArtPixels = 34'000'000;

// A rectangle of an image in pixels.
struct PixelRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The part of an 8-bit RGB image (rows packed, top first) that holds the
// picture once uniform bars around it are taken away; the whole image when
// there are no bars or the content is not close to square.
PixelRect trim_letterbox(std::span<const uint8_t> rgb, uint32_t width, uint32_t height);

// Decodes, trims and fills the art; nothing when the bytes are out of bounds,
// the image is too large or not a PNG, JPEG or BMP.
std::optional<ArtPixels> decode_album_art(std::span<const uint8_t> bytes);

// Reads the thumbnail of a track (size checked before reading) and decodes it.
std::optional<ArtPixels> read_album_art(SessionProperties& properties);

}  // namespace halvane::media
