/*
 * Draws premultiplied 0xAARRGGBB images into a software frame. draw_premultiplied_image converts
 * the destination rectangle to device pixels and asks PremultipliedImageCache::scaled for a copy
 * of exactly that size. It then blends the copy source-over into the frame, weighting each pixel
 * by opacity and, near the corners, by rounded_coverage. The cache keys each copy by the image's
 * key, a fingerprint of its size and sampled pixels, and the target size. It keeps entries most
 * recently used first and drops the oldest once it holds more than its capacity. Every failure
 * returns the shared empty vector.
 */
#include "render/premultiplied_image.h"

#include <algorithm>
#include <cmath>

#include "base/image_scale.h"

namespace halvane::render {

namespace {

// The image's size and a sample of its pixels: a freed image whose address
// is reused by another is not mistaken for it.
uint64_t fingerprint(const PremultipliedImage& image) {
    // Seeds an FNV-1a style hash with width in the high 32 bits and height in the low 32 bits, so
    // the same pixels at another size hash differently.
    uint64_t h = 1469598103934665603ull ^ (uint64_t(image.width) << 32 | image.height);
    const size_t n = size_t(image.width) * image.height;
    // About 61 evenly spaced pixels are hashed. For 96 x 96, n = 9216 and step = 151, giving
    // indices 0, 151, … 9211 (62 samples). Images under 61 pixels use step 1 and hash every pixel.
    const size_t step = std::max<size_t>(1, n / 61);
    for (size_t i = 0; i < n; i += step) {
        h ^= image.pixels[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Coverage of the pixel centred at (x, y) by a rounded rectangle.
float rounded_coverage(float x, float y, const RectF& r, float radius) {
    // The nearest point of the rectangle shrunk by radius on every side; the pixel centre's
    // distance from it decides coverage, both in the corners and along the straight edges.
    const float cx = std::clamp(x, r.x + radius, r.x + r.w - radius);
    const float cy = std::clamp(y, r.y + radius, r.y + r.h - radius);
    const float dx = x - cx, dy = y - cy;
    // Inside the shrunk rectangle the pixel is fully covered.
    if (dx == 0 && dy == 0) return 1;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Coverage falls from 1 to 0 across one pixel around the arc. With radius 8, a distance of 7.5
    // gives 1, 8 gives 0.5 and 8.5 gives 0.
    return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

}  // namespace

const std::vector<uint32_t>& PremultipliedImageCache::scaled(const PremultipliedImage& image,
                                                            uint32_t width, uint32_t height) {
    if (image.pixels == nullptr || image.width == 0 || image.height == 0 || width == 0 ||
        height == 0)
        return empty_;
    const uint64_t fp = fingerprint(image);
    // A linear search over a list of at most capacity entries (48 by default). A hit is moved to
    // the front so it is evicted last.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key == image.key && it->fingerprint == fp && it->width == width &&
            it->height == height) {
            // splice relinks the node without copying it, so the returned reference points at the
            // moved entry.
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().pixels;
        }
    }
    Entry e{image.key, fp, width, height, {}};
    // Unpacks each 0xAARRGGBB word into R, G, B, A bytes, the four-channel order passed to
    // scale_image.
    std::vector<uint8_t> bytes(size_t(image.width) * image.height * 4);
    for (size_t i = 0; i < size_t(image.width) * image.height; ++i) {
        const uint32_t p = image.pixels[i];
        bytes[i * 4 + 0] = uint8_t(p >> 16);
        bytes[i * 4 + 1] = uint8_t(p >> 8);
        bytes[i * 4 + 2] = uint8_t(p);
        bytes[i * 4 + 3] = uint8_t(p >> 24);
    }
    std::vector<uint8_t> out;
    // The same size skips scaling. A failed scale returns empty without caching anything, so the
    // next call tries again.
    if (width == image.width && height == image.height) {
        out = std::move(bytes);
    } else if (auto s = scale_image(bytes, image.width, image.height, 4, width, height)) {
        out = std::move(s->pixels);
    } else {
        return empty_;
    }
    e.pixels.resize(size_t(width) * height);
    for (size_t i = 0; i < e.pixels.size(); ++i) {
        const uint32_t a = out[i * 4 + 3];
        // Clamping each colour channel to alpha keeps the result premultiplied, whatever scaling
        // produced: r 200 with a 190 becomes 190.
        const uint32_t r = std::min<uint32_t>(out[i * 4], a), g = std::min<uint32_t>(out[i * 4 + 1], a),
                       b = std::min<uint32_t>(out[i * 4 + 2], a);
        e.pixels[i] = a << 24 | r << 16 | g << 8 | b;
    }
    entries_.push_front(std::move(e));
    // Each call adds one entry, so dropping the single oldest keeps the count at capacity.
    if (entries_.size() > capacity_) entries_.pop_back();
    return entries_.front().pixels;
}

void draw_premultiplied_image(const PixelBuffer& frame, PremultipliedImageCache& cache,
                              const PremultipliedImage& image, const RectF& dest, float radius,
                              float opacity, float scale) {
    if (!(opacity > 0) || !(scale > 0) || frame.pixels == nullptr) return;
    const RectF d{dest.x * scale, dest.y * scale, dest.w * scale, dest.h * scale};
    // Rejects non-finite positions and sizes that are NaN, under half a device pixel (which would
    // round to 0) or over 16384.
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !(d.w >= 0.5f) || !(d.h >= 0.5f) ||
        d.w > 16384 || d.h > 16384)
        return;
    const int32_t x0 = int32_t(std::lround(d.x)), y0 = int32_t(std::lround(d.y));
    const uint32_t w = uint32_t(std::max(1L, std::lround(d.w))),
                   h = uint32_t(std::max(1L, std::lround(d.h)));
    const std::vector<uint32_t>& px = cache.scaled(image, w, h);
    if (px.empty()) return;
    // The radius in device pixels is capped at half the shorter side, so opposite corner arcs
    // cannot overlap.
    const float rad = std::clamp(radius * scale, 0.0f, std::min(float(w), float(h)) / 2);
    const RectF box{float(x0), float(y0), float(w), float(h)};
    // Opacity becomes a 0..256 weight. 1.0 gives 256, and (x * 256) >> 8 == x leaves pixels
    // unchanged; 0.5 gives 128.
    const uint32_t op = uint32_t(std::lround(std::min(opacity, 1.0f) * 256));
    for (uint32_t y = 0; y < h; ++y) {
        const int32_t fy = y0 + int32_t(y);
        if (fy < 0 || fy >= frame.height) continue;
        uint32_t* row = frame.row(fy);
        for (uint32_t x = 0; x < w; ++x) {
            const int32_t fx = x0 + int32_t(x);
            if (fx < 0 || fx >= frame.width) continue;
            uint32_t s = px[size_t(y) * w + x];
            uint32_t k = op;
            // Only pixels within rad + 1 of an edge can fall in a corner, so coverage is computed
            // only there. With w = 100 and rad 8, that is columns 0-8 and 91-99.
            if (rad > 0 && (x < uint32_t(rad) + 1 || y < uint32_t(rad) + 1 || x + uint32_t(rad) + 1 >= w ||
                            y + uint32_t(rad) + 1 >= h)) {
                // Frame coordinates are used because box was placed at (x0, y0) in the frame.
                const float c = rounded_coverage(float(fx) + 0.5f, float(fy) + 0.5f, box, rad);
                k = uint32_t(std::lround(float(op) * c));
            }
            if (k == 0 || s == 0) continue;
            // s' = s x k / 256 per channel; d = s' + d x (255 - a') / 255.
            uint32_t sa = ((s >> 24) * k) >> 8, sr = (((s >> 16) & 0xFF) * k) >> 8,
                     sg = (((s >> 8) & 0xFF) * k) >> 8, sb = ((s & 0xFF) * k) >> 8;
            const uint32_t dv = row[fx];
            const uint32_t inv = 255 - sa;
            // Rounded scaling of the destination. With sa 128 over a destination of 200, inv is
            // 127, and 128 + (200 * 127 + 127) / 255 = 128 + 100 = 228.
            const uint32_t da = sa + ((dv >> 24) * inv + 127) / 255;
            const uint32_t dr = sr + (((dv >> 16) & 0xFF) * inv + 127) / 255;
            const uint32_t dg = sg + (((dv >> 8) & 0xFF) * inv + 127) / 255;
            const uint32_t db = sb + ((dv & 0xFF) * inv + 127) / 255;
            // min keeps every sum within a byte before packing.
            row[fx] = std::min(da, 255u) << 24 | std::min(dr, 255u) << 16 |
                      std::min(dg, 255u) << 8 | std::min(db, 255u);
        }
    }
}

}  // namespace halvane::render
