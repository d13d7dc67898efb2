// Album art from arbitrary bytes: decoding, bar removal and the fill to
// 136 x 136; and the bar removal alone on arbitrary pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "media/album_art.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (const auto art = halvane::media::decode_album_art(bytes)) {
        if (art->size() != 136u * 136u) std::abort();
        for (const uint32_t p : *art)
            if (p > 0xFFFFFFu) std::abort();
    }
    // The first two bytes choose a width and height, the rest are pixels.
    if (size >= 2) {
        const uint32_t w = uint32_t(data[0]) + 1;
        const uint32_t h = uint32_t(data[1]) + 1;
        const std::span<const uint8_t> rgb = bytes.subspan(2);
        if (rgb.size() >= size_t{w} * h * 3) {
            const auto r = halvane::media::trim_letterbox(rgb, w, h);
            if (r.width == 0 || r.height == 0 || r.x + r.width > w || r.y + r.height > h) std::abort();
        }
    }
    return 0;
}
