/*
 * Builds two buffers from a 0xAARRGGBB screen image: a dimmed copy, made by per-channel table
 * lookups, and the R, G, B bytes of a rectangle clipped to the image.
 */
#include "capture/crop.h"

#include <array>

namespace halvane::capture {

namespace {

struct DimTable {
    std::array<uint32_t, 256> r{}, g{}, b{};
    DimTable() {
        for (uint32_t c = 0; c < 256; ++c) {
            // Rounded scaling by (255 - 161) / 255 = 94/255. For example, c = 255 gives (23970 +
            // 127) / 255 = 94, and c = 0 gives 0. Each entry is pre-shifted into its channel, so
            // darken only ORs three lookups.
            const uint32_t v = (c * (255 - kDimAlpha) + 127) / 255;
            r[c] = v << 16;
            g[c] = v << 8;
            b[c] = v;
        }
    }
};

const DimTable& dim_table() {
    // A function-local static, built on first use with the initialisation C++ makes thread-safe.
    static const DimTable table;
    return table;
}

}  // namespace

void darken(const uint32_t* src, uint32_t* dst, size_t count) {
    const DimTable& t = dim_table();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        dst[i] = 0xFF000000u | t.r[(p >> 16) & 0xFF] | t.g[(p >> 8) & 0xFF] | t.b[p & 0xFF];
    }
}

std::vector<uint8_t> crop_rgb(const uint32_t* pixels, int32_t width, int32_t height,
                              int32_t stride, RectI area) {
    const RectI r = intersect(area, RectI{0, 0, width, height});
    // An area entirely outside the image, or a null image, gives an empty vector.
    if (r.empty() || pixels == nullptr) return {};
    const size_t w = size_t(r.width());
    const size_t h = size_t(r.height());
    std::vector<uint8_t> out(w * h * 3);
    uint8_t* o = out.data();
    for (size_t y = 0; y < h; ++y) {
        // Rows start stride pixels apart rather than width, and r's left and top are image
        // coordinates.
        const uint32_t* row = pixels + (size_t(r.top) + y) * size_t(stride) + size_t(r.left);
        for (size_t x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            o[0] = uint8_t(p >> 16);
            o[1] = uint8_t(p >> 8);
            o[2] = uint8_t(p);
            o += 3;
        }
    }
    return out;
}

}  // namespace halvane::capture
