#include "render/frame_diff.h"

#include <algorithm>
#include <cstring>

namespace halvane::render {

namespace {

// A digest of n pixels: two words at a time through a multiply and a rotate.
// Not for adversaries, only to tell frames apart; a colliding change is
// shown by the next frame that differs anywhere else in its band.
uint64_t digest(const uint32_t* p, int32_t n) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ uint64_t(n);
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        uint64_t v;
        std::memcpy(&v, p + i, sizeof v);
        h = (h ^ v) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    if (i < n) h = (h ^ p[i]) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
}

}  // namespace

RectI FrameDiff::changed(const PixelBuffer& frame, int32_t width, int32_t height, int64_t placement) {
    width = std::clamp(width, 0, frame.width);
    height = std::clamp(height, 0, frame.height);
    const bool whole = width != width_ || height != height_ || placement != placement_;
    const int32_t bands = (width + kDiffBand - 1) / kDiffBand;
    if (whole) digests_.assign(size_t(bands) * size_t(height), 0);
    width_ = width;
    height_ = height;
    placement_ = placement;
    RectI out{width, height, 0, 0};
    uint64_t* d = digests_.data();
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = frame.row(y);
        for (int32_t b = 0; b < bands; ++b, ++d) {
            const int32_t x = b * kDiffBand;
            const uint64_t h = digest(row + x, std::min(kDiffBand, width - x));
            if (h == *d && !whole) continue;
            *d = h;
            out.left = std::min(out.left, x);
            out.right = std::max(out.right, std::min(width, x + kDiffBand));
            out.top = std::min(out.top, y);
            out.bottom = y + 1;
        }
    }
    if (whole) return RectI{0, 0, width, height};
    if (out.empty()) return RectI{};
    return out;
}

}  // namespace halvane::render
