#pragma once
// Value types for layout (in layout units, 1/96 inch) and device pixels.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace halvane {

struct PointF {
    float x = 0;
    float y = 0;
    friend bool operator==(const PointF&, const PointF&) = default;
};

struct RectF {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    float right() const { return x + w; }
    float bottom() const { return y + h; }
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    bool contains(PointF p) const { return contains(p.x, p.y); }
    friend bool operator==(const RectF&, const RectF&) = default;
};

// Device-pixel rectangle, right and bottom exclusive.
struct RectI {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const RectI&, const RectI&) = default;
};

inline RectI intersect(const RectI& a, const RectI& b) {
    RectI r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    if (r.empty()) return RectI{};
    return r;
}

struct SizeI {
    int32_t w = 0;
    int32_t h = 0;
    friend bool operator==(const SizeI&, const SizeI&) = default;
};

// Rounds to the nearest integer (halves away from zero) and saturates to the
// 32-bit range; NaN becomes 0.
inline int32_t round_sat(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// Truncates toward zero and saturates to the 32-bit range; NaN becomes 0.
inline int32_t trunc_sat(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace halvane
