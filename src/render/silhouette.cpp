#include "render/silhouette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace halvane::render {

namespace {

constexpr int kSamples = 8;
constexpr double kEarRadius = 6;
// Columns whose alphas are kept while rows repeat; the outline reaches past
// them only at very high scales, where the rest is computed per row.
constexpr int kCachedColumns = 256;

// Inset of the outline from the frame's side at height y (device pixels).
double inset_at(double y, double e, double r, double h) {
    if (y < e) return std::sqrt(std::max(e * e - (y - e) * (y - e), 0.0));
    if (y > h - r) {
        const double dy = y - (h - r);
        return e + r - std::sqrt(std::max(r * r - dy * dy, 0.0));
    }
    return e;
}

}  // namespace

double silhouette_bottom_radius(double open_progress, double banner_progress) {
    const double q = 10 * banner_progress + 10;
    return q + (26 - q) * open_progress;
}

void apply_silhouette(uint32_t* pixels, int width, int height, int stride, double open_progress,
                      double banner_progress, double dpi_scale) {
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < width) return;
    if (!(dpi_scale > 0) || !std::isfinite(dpi_scale)) return;
    const double h = height;
    const double e = kEarRadius * dpi_scale;
    double r = silhouette_bottom_radius(open_progress, banner_progress) * dpi_scale;
    if (!(r > 0)) r = 0;
    r = std::min(r, h / 2);

    const int half = width / 2;
    std::array<double, kSamples> insets{};
    std::array<double, kSamples> previous{};
    std::array<uint8_t, kCachedColumns> alphas{};  // per distance from the side
    auto alpha_at = [&insets](int j) {
        const double d = j + 1;
        double sum = 0;
        for (int k = 0; k < kSamples; ++k) sum += std::clamp(d - insets[k], 0.0, 1.0);
        return static_cast<uint8_t>(std::lround(255 * sum / kSamples));
    };
    int n = 0;
    int cached = 0;
    for (int row = 0; row < height; ++row) {
        double max_inset = 0;
        for (int k = 0; k < kSamples; ++k) {
            insets[k] = inset_at(row + (2 * k + 1) / 16.0, e, r, h);
            max_inset = std::max(max_inset, insets[k]);
        }
        // Rows along the straight sides share their alphas.
        if (row == 0 || insets != previous) {
            previous = insets;
            n = std::min(half, static_cast<int>(std::ceil(max_inset + 1)));
            cached = std::min(n, kCachedColumns);
            for (int j = 0; j < cached; ++j) alphas[static_cast<size_t>(j)] = alpha_at(j);
        }
        uint32_t* line = pixels + static_cast<size_t>(row) * static_cast<size_t>(stride);
        // Column j and its mirror width - 1 - j lie at the same distance
        // j + 1 from their side.
        for (int j = 0; j < n; ++j) {
            const uint32_t a = j < cached ? alphas[static_cast<size_t>(j)] : alpha_at(j);
            for (uint32_t* p : {line + j, line + (width - 1 - j)}) {
                const uint32_t v = *p;
                const uint32_t red = ((v >> 16) & 0xFF) * a / 255;
                const uint32_t green = ((v >> 8) & 0xFF) * a / 255;
                const uint32_t blue = (v & 0xFF) * a / 255;
                *p = (a << 24) | (red << 16) | (green << 8) | blue;
            }
        }
    }
}

}  // namespace halvane::render
