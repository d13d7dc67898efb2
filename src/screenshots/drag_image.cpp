/*
 * Paints the drag image in software into a buffer of W x H 0xAARRGGBB pixels that starts fully
 * transparent. draw_drag_image stacks up to three cards from back to front, drawing each card's
 * shadow before the card, and adds a count badge when more than one item is dragged. fill and
 * shadow decide rounded-box coverage through each_inside, which tests the centre of each pixel.
 * card fits a thumbnail into the card with nearest-neighbour sampling. Every pixel write is
 * clipped to the image.
 */
#include "screenshots/drag_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace halvane::screenshots {

namespace {

constexpr int W = kDragImageWidth;
constexpr int H = kDragImageHeight;

// 3 x 5 digits, one row per entry, the left pixel in bit 2.
constexpr std::array<std::array<uint8_t, 5>, 10> kDigits{{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 2, 2, 2},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};

// The pixel centred at (px + 0.5, py + 0.5) lies inside the rounded box.
bool inside(int px, int py, int x, int y, int w, int h, int r) {
    // The pixel centre is clamped into the box shrunk by r on each side; the pixel is inside if it
    // lies within r of that clamped point. With box (0, 0, 10, 10) and r = 3, pixel (0, 0) gives
    // d² = 12.5 > 9, so the corner is cut, while pixel (1, 1) gives 4.5 and is inside.
    const double cx = px + 0.5, cy = py + 0.5;
    if (cx < x || cy < y || cx >= x + w || cy >= y + h) return false;
    const double rx = std::clamp(cx, double(x + r), double(x + w - r));
    const double ry = std::clamp(cy, double(y + r), double(y + h - r));
    const double dx = cx - rx, dy = cy - ry;
    return dx * dx + dy * dy <= double(r) * r;
}

template <class F>
void each_inside(int x, int y, int w, int h, int r, F&& f) {
    // The loop bounds clip to the image, so f only ever sees pixel indices that are in range.
    for (int py = std::max(0, y); py < std::min(H, y + h); ++py)
        for (int px = std::max(0, x); px < std::min(W, x + w); ++px)
            if (inside(px, py, x, y, w, h, r)) f(px, py);
}

void fill(std::vector<uint32_t>& img, int x, int y, int w, int h, int r, uint32_t colour) {
    each_inside(x, y, w, h, r, [&](int px, int py) { img[size_t(py) * W + px] = colour; });
}

// Four passes, from the largest ring (k = 4) to the smallest. Each pass scales all four channels,
// alpha included, and then raises alpha. k = 4 gives factor (40 - 61) & 0xFF = 235 and lift 20; k
// = 1 gives 205 and 50. A transparent pixel that only the largest ring covers ends with alpha 20,
// and pixels nearer the centre build up more.
void shadow(std::vector<uint32_t>& img, int sx, int sy) {
    for (int k = 4; k >= 1; --k) {
        const uint32_t factor = uint32_t((10 * k - 61) & 0xFF);
        const uint32_t lift = uint32_t(60 - 10 * k);
        // Each larger k starts one pixel further up and left and is two pixels wider and taller,
        // so the rings grow outward by one pixel per step.
        each_inside(sx + 6 + 4 - k, sy + 12 + 4 - k, 102 + 2 * k, 64 + 2 * k, 10 + k,
                    [&](int px, int py) {
                        uint32_t& p = img[size_t(py) * W + px];
                        uint32_t out = 0;
                        for (int c = 0; c < 4; ++c) {
                            const uint32_t v = (p >> (8 * c)) & 0xFF;
                            out |= (v * factor / 255) << (8 * c);
                        }
                        const uint32_t a = std::min<uint32_t>(255, (out >> 24) + lift);
                        p = (out & 0x00FFFFFF) | a << 24;
                    });
    }
}

void card(std::vector<uint32_t>& img, int cx, int cy, const Thumbnail* t) {
    // The outer fill with the inner fill 1 pixel inside it leaves a 1-pixel border around the
    // card.
    fill(img, cx, cy, 98, 64, 9, 0xFF55555E);
    fill(img, cx + 1, cy + 1, 96, 62, 8, 0xFF212126);
    if (t == nullptr || t->width == 0 || t->height == 0) return;
    // Fits the thumbnail into 86 x 52 and keeps its aspect ratio. A 1920 x 1080 thumbnail gives
    // scale 0.0448, tw = 86 and th = 48, centred at (cx + 6, cy + 8).
    const double scale = std::min(86.0 / t->width, 52.0 / t->height);
    const int tw = std::max(1, int(std::lround(t->width * scale)));
    const int th = std::max(1, int(std::lround(t->height * scale)));
    const int ox = cx + (98 - tw) / 2, oy = cy + (64 - th) / 2;
    for (int y = 0; y < th; ++y) {
        // Nearest-neighbour sampling: the source row is taken at the centre of the destination row
        // and clamped to the last row; columns are sampled the same way.
        const uint32_t sy = std::min<uint32_t>(t->height - 1, uint32_t((y + 0.5) * t->height / th));
        for (int x = 0; x < tw; ++x) {
            const int px = ox + x, py = oy + y;
            if (px < 0 || py < 0 || px >= W || py >= H) continue;
            const uint32_t sx = std::min<uint32_t>(t->width - 1, uint32_t((x + 0.5) * t->width / tw));
            const uint32_t s = t->pixels[size_t(sy) * t->width + sx];
            const uint32_t a = s >> 24;
            // The channels of the inner card colour (33, 33, 38) are added, weighted by
            // transparency, and each sum is capped at 255. A black pixel with alpha 0 thus shows
            // the card's inner colour, and every pixel is written opaque.
            const uint32_t r = std::min<uint32_t>(255, ((s >> 16) & 0xFF) + 33 * (255 - a) / 255);
            const uint32_t g = std::min<uint32_t>(255, ((s >> 8) & 0xFF) + 33 * (255 - a) / 255);
            const uint32_t b = std::min<uint32_t>(255, (s & 0xFF) + 38 * (255 - a) / 255);
            img[size_t(py) * W + px] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
}

// A pill at (101, 11), 31 x 24. Each digit is a 3 x 5 glyph drawn at twice the size (6 x 10), with
// an 8-pixel advance. Two digits give width 14, x0 = 108 and y0 = 18.
void badge(std::vector<uint32_t>& img, size_t count) {
    fill(img, 101, 11, 31, 24, 12, 0xFFEEEEEF);
    const std::string digits = std::to_string(count);
    const int n = int(digits.size());
    const int width = 8 * (n - 1) + 6;
    const int x0 = 101 + (31 - width) / 2, y0 = 11 + (24 - 10) / 2;
    for (int i = 0; i < n; ++i) {
        const auto& glyph = kDigits[size_t(digits[size_t(i)] - '0')];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                // 4 >> col gives the masks 4, 2 and 1, so bit 2 is the left column.
                if (!(glyph[size_t(row)] & (4 >> col))) continue;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int px = x0 + 8 * i + col * 2 + dx, py = y0 + row * 2 + dy;
                        // Long counts run past the pill. With 7 digits, width 54 gives x0 = 101 -
                        // 11 = 90, so the last pixels fall past x = 141 and are skipped.
                        if (px >= 0 && py >= 0 && px < W && py < H)
                            img[size_t(py) * W + px] = 0xFF202025;
                    }
            }
    }
}

}  // namespace

std::vector<uint32_t> draw_drag_image(const std::vector<const Thumbnail*>& thumbnails,
                                      size_t count) {
    std::vector<uint32_t> img(size_t(W) * H, 0);
    // The number of cards is the thumbnail count, raised to 1 when count is positive and capped at
    // 3. Zero thumbnails with count 0 draw nothing; five thumbnails draw three cards.
    const int cards = int(std::min<size_t>(3, std::max(thumbnails.size(), count > 0 ? size_t(1) : 0)));
    // Back to front: the third item at the back.
    for (int i = cards - 1; i >= 0; --i) {
        // Each card further back sits 9 right and 7 down. The back card i = 2 is at (28, 27), and
        // its 98 x 64 body ends at (126, 91), inside the 142 x 100 image.
        const int sx = 9 * i, sy = 7 * i;
        shadow(img, sx, sy);
        card(img, sx + 10, sy + 13, size_t(i) < thumbnails.size() ? thumbnails[size_t(i)] : nullptr);
    }
    // A single item gets no badge.
    if (count > 1) badge(img, count);
    return img;
}

}  // namespace halvane::screenshots
