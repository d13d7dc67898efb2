/*
 * Turns thumbnail bytes into a square of packed pixels for drawing. read_album_art reads the
 * stream after checking its size, and decode_album_art checks byte and pixel bounds, decodes to
 * 8-bit RGB, then inside the decoder callback trims uniform bars with trim_letterbox, crops, and
 * fills to kArtSide square. The filled RGB is finally packed as 0x00RRGGBB, one value per pixel.
 */
#include "media/album_art.h"

#include <algorithm>
#include <cstdlib>

#include "base/image_decode.h"
#include "base/image_scale.h"
#include "media/media_broker.h"

namespace halvane::media {

namespace {

// A pixel counts as content when any channel differs from the background by more than this.
constexpr int kBarThreshold = 28;

// The decoder's memory for an image of this many pixels: the RGBA result and
// the decoder's own working buffers.
size_t decode_budget(uint64_t pixels) {
    // Example: a 1000 x 1000 image gets 12,000,000 + 16,777,216 = 28,777,216 bytes.
    return static_cast<size_t>(pixels * 12 + 16 * 1024 * 1024);
}

}  // namespace

PixelRect trim_letterbox(std::span<const uint8_t> rgb, uint32_t width, uint32_t height) {
    const PixelRect whole{0, 0, width, height};
    if (width < 16 || height < 16) return whole;
    if (rgb.size() < size_t{width} * height * 3) return whole;

    // The first pixel of the bottom row serves as the bar colour.
    const uint8_t* bg = rgb.data() + size_t{height - 1} * width * 3;
    const auto differs = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = rgb.data() + (size_t{y} * width + x) * 3;
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(p[c]) - int(bg[c])));
        return most > kBarThreshold;
    };
    const auto row_differs = [&](uint32_t y) {
        // Every second column is sampled to halve the work.
        for (uint32_t x = 0; x < width; x += 2)
            if (differs(x, y)) return true;
        return false;
    };

    uint32_t top = 0;
    while (top < height && !row_differs(top)) ++top;
    if (top == height) return whole;
    // The content band is the run of differing rows from top; the first uniform row after it ends
    // the band.
    uint32_t bottom = top + 1;
    while (bottom < height && row_differs(bottom)) ++bottom;
    if (top == 0 && bottom == height) return whole;

    uint32_t first = width;
    uint32_t last = 0;
    // Within the band every second row is sampled per column; first and last are the outermost
    // columns with content.
    for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t y = top; y < bottom; y += 2) {
            if (differs(x, y)) {
                first = std::min(first, x);
                last = x;
                break;
            }
        }
    }
    if (first == width) return whole;
    const uint32_t k = last - first + 1;
    const uint32_t l = bottom - top;
    const uint32_t diff = k > l ? k - l : l - k;
    // Kept only when the content spans at least a third of the width and its sides differ by at
    // most a tenth of the longer. Example: 400 x 360 gives diff 40, limit 40, accepted; 401 x 360
    // gives 41, rejected.
    if (k >= width / 3 && diff <= std::max(k, l) / 10) return PixelRect{first, top, k, l};
    return whole;
}

std::optional<ArtPixels> decode_album_art(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > kMaxArtBytes) return std::nullopt;
    const auto size = image_dimensions(bytes);
    if (!size) return std::nullopt;
    const uint64_t pixels = uint64_t{size->width} * size->height;
    if (pixels == 0 || pixels > kMaxArtPixels) return std::nullopt;
    // 8-bit RGB straight from the decoder, trimmed and filled in place.
    const uint32_t width = size->width, height = size->height;
    std::optional<PixelImage> filled;
    const bool decoded = decode_image_pixels(
        bytes, decode_budget(pixels), 3, width, height, [&](std::span<const uint8_t> px) {
            const PixelRect r = trim_letterbox(px, width, height);
            if (r.width == width && r.height == height) {
                filled = scale_to_fill(px, width, height, 3, kArtSide, kArtSide);
                return;
            }
            std::vector<uint8_t> crop(size_t{r.width} * r.height * 3);
            for (uint32_t y = 0; y < r.height; ++y) {
                const uint8_t* src = px.data() + (size_t{r.y + y} * width + r.x) * 3;
                std::copy(src, src + size_t{r.width} * 3, crop.data() + size_t{y} * r.width * 3);
            }
            filled = scale_to_fill(crop, r.width, r.height, 3, kArtSide, kArtSide);
        });
    // A failed decode, or a callback that never set filled, gives nothing.
    if (!decoded || !filled) return std::nullopt;

    ArtPixels art(size_t{kArtSide} * kArtSide);
    for (size_t i = 0; i < art.size(); ++i) {
        const uint8_t* p = filled->pixels.data() + i * 3;
        art[i] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
    }
    return art;
}

std::optional<ArtPixels> read_album_art(SessionProperties& properties) {
    auto stream = properties.open_thumbnail();
    if (!stream) return std::nullopt;
    const auto size = stream->size();
    // The declared size must lie in 1..kMaxArtBytes before any byte is read.
    if (!size || *size < 1 || *size > kMaxArtBytes) return std::nullopt;
    auto bytes = stream->read(static_cast<uint32_t>(*size));
    // A short read is refused rather than decoded.
    if (!bytes || bytes->size() != *size) return std::nullopt;
    return decode_album_art(*bytes);
}

}  // namespace halvane::media
