#pragma once
// Small images for the media tests, written by hand: uncompressed 24-bit BMP
// files of any content, and the headers of other formats.

#include <cstdint>
#include <functional>
#include <vector>

namespace halvane::media::testing {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

inline void put_le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A bottom-up 24-bit BMP; `pixel(x, y)` with y = 0 the top row.
inline std::vector<uint8_t> make_bmp(uint32_t w, uint32_t h,
                                     const std::function<Rgb(uint32_t, uint32_t)>& pixel) {
    const uint32_t row = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> out;
    out.reserve(54 + size_t{row} * h);
    out.push_back('B');
    out.push_back('M');
    put_le(out, 54 + row * h, 4);
    put_le(out, 0, 4);
    put_le(out, 54, 4);
    put_le(out, 40, 4);
    put_le(out, w, 4);
    put_le(out, h, 4);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    put_le(out, 0, 4);
    put_le(out, row * h, 4);
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    for (uint32_t yy = 0; yy < h; ++yy) {
        const uint32_t y = h - 1 - yy;
        size_t written = 0;
        for (uint32_t x = 0; x < w; ++x) {
            const Rgb p = pixel(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
            written += 3;
        }
        for (; written < row; ++written) out.push_back(0);
    }
    return out;
}

inline std::vector<uint8_t> solid_bmp(uint32_t w, uint32_t h, Rgb c) {
    return make_bmp(w, h, [c](uint32_t, uint32_t) { return c; });
}

}  // namespace halvane::media::testing
