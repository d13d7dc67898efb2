#pragma once
// A screen-like RGB image for the encoder's tests and benchmarks: a desktop
// gradient, flat windows with title bars, rows of "text" and a noisy photo.

#include <cstdint>
#include <vector>

namespace halvane::screenshots::fixture {

inline std::vector<uint8_t> screen_rgb(uint32_t width, uint32_t height) {
    std::vector<uint8_t> px(size_t(width) * height * 3);
    uint32_t seed = 12345;
    auto noise = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 24);
    };
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &px[(size_t(y) * width + x) * 3];
            // Desktop: a diagonal gradient.
            p[0] = uint8_t(20 + (x + y) * 60 / (width + height));
            p[1] = uint8_t(40 + y * 80 / height);
            p[2] = uint8_t(90 + x * 100 / width);
            const bool window = x > width / 10 && x < width * 6 / 10 && y > height / 8 &&
                                y < height * 7 / 8;
            if (window) {
                const bool title = y < height / 8 + 32;
                const uint8_t base = title ? 0xE0 : 0xFF;
                p[0] = p[1] = p[2] = base;
                // Text: short dark runs on every 18th band of 12 rows.
                const uint32_t band = (y - height / 8) % 18;
                if (!title && band < 12 && ((x * 7 + y / 18 * 13) % 23) < 9 &&
                    (x / 160 + y / 18) % 5 != 0) {
                    p[0] = p[1] = p[2] = uint8_t(0x20 + (x * 3 + y) % 16);
                }
            }
            const bool photo = x > width * 65 / 100 && x < width * 95 / 100 && y > height / 5 &&
                               y < height * 3 / 5;
            if (photo) {
                const uint8_t n = noise();
                p[0] = uint8_t((x / 3 + n / 8) & 0xFF);
                p[1] = uint8_t((y / 2 + n / 16) & 0xFF);
                p[2] = uint8_t(((x + y) / 5 + n / 10) & 0xFF);
            }
        }
    }
    return px;
}

}  // namespace halvane::screenshots::fixture
