/*
 * Blends coverage masks and premultiplied tiles into a 32-bit 0xAARRGGBB frame, and fills or makes
 * opaque its top-left area. Each drawing function first cuts its placement to the clip and the
 * buffer through visible_part. It then walks the visible rows through PixelBuffer::row. Source
 * offsets are taken from the visible corner relative to the placement, so a partly clipped mask or
 * tile still reads the right bytes. Pixels written by blending or compositing always end with
 * alpha 0xFF.
 */
#include "render/coverage_mask.h"

#include <algorithm>

namespace halvane::render {

namespace {

// The drawable part of a placement: inside the clip and the buffer.
RectI visible_part(const PixelBuffer& frame, const RectI& place, const RectI& clip) {
    // A buffer without pixels or area gives the default RectI, which callers test with empty() and
    // then draw nothing.
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return RectI{};
    // The width is also limited by the stride, so a row write never runs past its stride even when
    // width is larger.
    return intersect(intersect(place, clip), RectI{0, 0, std::min(frame.width, frame.stride),
                                                   frame.height});
}

// Rounded integer blend of one channel: adding 127 rounds to nearest. For example, old 0, colour
// 255 and u 128 give (0 + 32640 + 127) / 255 = 128.
inline uint32_t mix(uint32_t old, uint32_t colour, uint32_t u) {
    return (old * (255 - u) + colour * u + 127) / 255;
}

}  // namespace

bool CoverageMask::consistent() const {
    // The sizes are computed in 64 bits, so a wide rectangle cannot overflow while it is compared
    // with the byte count.
    if (rect.empty()) return coverage.empty();
    const auto w = static_cast<int64_t>(rect.right) - rect.left;
    const auto h = static_cast<int64_t>(rect.bottom) - rect.top;
    return static_cast<int64_t>(coverage.size()) == w * h;
}

void blend_mask(const PixelBuffer& frame, const CoverageMask& mask, const RectI& clip,
                Colour colour) {
    blend_coverage(frame, mask.coverage, mask.rect, clip, colour);
}

void blend_coverage(const PixelBuffer& frame, std::span<const uint8_t> coverage,
                    const RectI& place, const RectI& clip, Colour colour) {
    if (place.empty()) return;
    const int64_t mask_w = static_cast<int64_t>(place.right) - place.left;
    const int64_t mask_h = static_cast<int64_t>(place.bottom) - place.top;
    // A mismatch draws nothing rather than read past the span; for example, a 3x2 placement needs
    // exactly 6 bytes.
    if (static_cast<int64_t>(coverage.size()) != mask_w * mask_h) return;
    const RectI r = visible_part(frame, place, clip);
    if (r.empty()) return;

    const uint32_t cr = red(colour);
    const uint32_t cg = green(colour);
    const uint32_t cb = blue(colour);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        // The row start is the mask row for y plus the columns clipped off on the left. For
        // example, place.left 10, r.left 14, mask_w 20 and y - top 2 give offset 2*20 + 4 = 44.
        const uint8_t* src = coverage.data() + (static_cast<int64_t>(y) - place.top) * mask_w +
                             (static_cast<int64_t>(r.left) - place.left);
        uint32_t* dst = frame.row(y) + r.left;
        for (int32_t x = r.left; x < r.right; ++x, ++src, ++dst) {
            const uint32_t u = *src;
            // Zero coverage leaves the destination word untouched, including its alpha.
            if (u == 0) continue;
            const uint32_t p = *dst;
            // The destination alpha is ignored here; only the colour channels are mixed.
            const uint32_t nr = mix((p >> 16) & 0xFF, cr, u);
            const uint32_t ng = mix((p >> 8) & 0xFF, cg, u);
            const uint32_t nb = mix(p & 0xFF, cb, u);
            *dst = 0xFF000000u | (nr << 16) | (ng << 8) | nb;
        }
    }
}

void composite_premultiplied(const PixelBuffer& frame, std::span<const uint32_t> tile,
                             int32_t side, int32_t x, int32_t y) {
    // A non-positive side, or a span whose size is not side x side, is refused before any read.
    if (side <= 0 || static_cast<int64_t>(tile.size()) != static_cast<int64_t>(side) * side) {
        return;
    }
    // The right and bottom edges are summed in 64 bits and capped at INT32_MAX, so a tile near the
    // coordinate limit cannot wrap to a negative edge.
    const RectI place{x, y, static_cast<int32_t>(std::min<int64_t>(int64_t{x} + side, INT32_MAX)),
                      static_cast<int32_t>(std::min<int64_t>(int64_t{y} + side, INT32_MAX))};
    const RectI r = visible_part(frame, place, frame.bounds());
    if (r.empty()) return;
    for (int32_t ty = r.top; ty < r.bottom; ++ty) {
        const uint32_t* src = tile.data() + (static_cast<int64_t>(ty) - y) * side +
                              (static_cast<int64_t>(r.left) - x);
        uint32_t* dst = frame.row(ty) + r.left;
        for (int32_t tx = r.left; tx < r.right; ++tx, ++src, ++dst) {
            const uint32_t s = *src;
            const uint32_t a = s >> 24;
            if (a == 0) continue;
            // The source word is copied whole, and its alpha of 255 keeps the pixel opaque.
            if (a == 255) {
                *dst = s;
                continue;
            }
            const uint32_t d = *dst;
            auto over = [&](int shift) {
                const uint32_t sc = (s >> shift) & 0xFF;
                const uint32_t dc = (d >> shift) & 0xFF;
                // The source channel already carries its alpha, so only the destination is scaled.
                // For example, sc 100, a 128 and dc 200 give 100 + (25400 + 127) / 255 = 200. min
                // caps the sum at 255.
                return std::min<uint32_t>(255, sc + (dc * (255 - a) + 127) / 255);
            };
            *dst = 0xFF000000u | (over(16) << 16) | (over(8) << 8) | over(0);
        }
    }
}

void fill_pixels(const PixelBuffer& frame, int32_t w, int32_t h, uint32_t value) {
    if (frame.pixels == nullptr) return;
    // A negative size clamps to zero and fills nothing; an oversized one is cut to the drawable
    // width and the height.
    const int32_t cw = std::clamp(w, 0, std::min(frame.width, frame.stride));
    const int32_t ch = std::clamp(h, 0, frame.height);
    for (int32_t y = 0; y < ch; ++y) std::fill_n(frame.row(y), cw, value);
}

void make_opaque(const PixelBuffer& frame, int32_t w, int32_t h) {
    if (frame.pixels == nullptr) return;
    const int32_t cw = std::clamp(w, 0, std::min(frame.width, frame.stride));
    const int32_t ch = std::clamp(h, 0, frame.height);
    for (int32_t y = 0; y < ch; ++y) {
        uint32_t* row = frame.row(y);
        // Only the alpha byte is set; the colour bits are kept.
        for (int32_t x = 0; x < cw; ++x) row[x] |= 0xFF000000u;
    }
}

}  // namespace halvane::render
