#include "render/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <span>

namespace halvane::render {

namespace {

constexpr float kPen = 1.6f;

// Shapes in icon coordinates, translated to the origin.
struct IconPen {
    Canvas& c;
    float ox;
    float oy;
    Colour colour;

    PointF at(float x, float y) const { return PointF{ox + x, oy + y}; }
    void line(float x0, float y0, float x1, float y1, float width = kPen) const {
        const std::array<PointF, 2> p{at(x0, y0), at(x1, y1)};
        c.stroke_polyline(p, false, width, colour);
    }
    void polyline(std::initializer_list<PointF> pts, bool closed, float width = kPen) const {
        std::array<PointF, 8> p{};
        size_t n = 0;
        for (const PointF& q : pts) {
            if (n == p.size()) break;
            p[n++] = at(q.x, q.y);
        }
        c.stroke_polyline(std::span<const PointF>(p.data(), n), closed, width, colour);
    }
    void dot(float cx, float cy, float r) const { c.fill_ellipse(ox + cx, oy + cy, r, r, colour); }
    void ring(float cx, float cy, float r, float width = kPen) const {
        c.stroke_ellipse(ox + cx, oy + cy, r, r, width, colour);
    }
    void frame(float x, float y, float w, float h, float r) const {
        c.stroke_round_rect(RectF{ox + x, oy + y, w, h}, r, kPen, colour);
    }
    void bezier(PointF p0, PointF p1, PointF p2, PointF p3, float width = kPen) const {
        c.stroke_bezier(at(p0.x, p0.y), at(p1.x, p1.y), at(p2.x, p2.y), at(p3.x, p3.y), width,
                        colour);
    }
};

void tray(const IconPen& p, float k) {
    auto s = [k](float x, float y) { return PointF{x * k, y * k}; };
    p.polyline({s(1.2f, 9.6f), s(5.6f, 9.6f), s(6.9f, 12), s(11.1f, 12), s(12.4f, 9.6f),
                s(16.8f, 9.6f), s(16.8f, 15.6f), s(1.2f, 15.6f)},
               true, kPen * k);
    p.line(9 * k, 1 * k, 9 * k, 7.6f * k, kPen * k);
    p.polyline({s(6.1f, 4.9f), s(9, 7.8f), s(11.9f, 4.9f)}, false, kPen * k);
}

void speaker(const IconPen& p, int variant) {
    const std::array<PointF, 6> body{p.at(1.4f, 6.6f), p.at(4.6f, 6.6f), p.at(9, 2.8f),
                                     p.at(9, 15.2f),   p.at(4.6f, 11.4f), p.at(1.4f, 11.4f)};
    p.c.fill_polygon(body, p.colour);
    if (variant == kSpeakerMuted) {
        p.line(12.2f, 6.6f, 16.6f, 11.4f);
        p.line(16.6f, 6.6f, 12.2f, 11.4f);
        return;
    }
    if (variant >= 1) p.bezier({11, 6.6f}, {12.4f, 7.7f}, {12.4f, 10.3f}, {11, 11.4f});
    if (variant >= 2) p.bezier({13.2f, 4.6f}, {15.5f, 6.4f}, {15.5f, 11.6f}, {13.2f, 13.4f});
    if (variant >= 3) p.bezier({15.4f, 2.6f}, {18.4f, 5.2f}, {18.4f, 12.8f}, {15.4f, 15.4f});
}

void gear(const IconPen& p) {
    p.ring(9, 9, 5.2f);
    p.ring(9, 9, 2.1f);
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        const auto cx = static_cast<float>(std::cos(a));
        const auto sy = static_cast<float>(std::sin(a));
        p.line(9 + 5.2f * cx, 9 + 5.2f * sy, 9 + 7.7f * cx, 9 + 7.7f * sy, 2.3f);
    }
}

}  // namespace

void draw_icon_shapes(Canvas& c, int icon, int variant, float x, float y, Colour colour) {
    const IconPen p{c, x, y, colour};
    switch (icon) {
        case IconNote:
            p.c.fill_ellipse(x + 6, y + 14.1f, 3.4f, 2.6f, colour);
            p.line(9, 14, 9, 2, 1.7f);
            p.bezier({9, 2}, {11.9f, 2.7f}, {14.6f, 4.3f}, {14.1f, 8}, 1.7f);
            break;
        case IconTray:
            tray(p, 1);
            break;
        case IconTrayLarge:
            tray(p, 1.35f);
            break;
        case IconCalendar:
            p.frame(1.2f, 2.8f, 15.6f, 13.8f, 3.4f);
            p.line(1.2f, 6.9f, 16.8f, 6.9f);
            p.line(5.3f, 1, 5.3f, 4.2f);
            p.line(12.7f, 1, 12.7f, 4.2f);
            for (float row : {10.2f, 13.3f}) {
                for (float col : {5.4f, 9.0f, 12.6f}) p.dot(col, row, 0.95f);
            }
            break;
        case IconList:
            for (float row : {4.0f, 9.0f, 14.0f}) {
                p.dot(2.6f, row, 1.3f);
                p.line(6.4f, row, 16.4f, row);
            }
            break;
        case IconStopwatch:
            p.ring(9, 10.4f, 6.6f);
            p.line(7, 1.2f, 11, 1.2f);
            p.line(9, 1.2f, 9, 3.6f);
            p.line(14.4f, 4.8f, 15.6f, 3.6f);
            p.line(9, 10.4f, 9, 6.8f);
            break;
        case IconSpeaker:
            speaker(p, variant);
            break;
        case IconLyrics:
            p.frame(1, 2, 16, 11.4f, 4.6f);
            p.polyline({{5, 13.4f}, {4.2f, 16.4f}, {8.6f, 13.4f}}, false);
            p.dot(6.4f, 7.2f, 1.5f);
            p.dot(10.8f, 7.2f, 1.5f);
            p.line(7.6f, 7.4f, 6.6f, 9.8f, 1.3f);
            p.line(12, 7.4f, 11, 9.8f, 1.3f);
            break;
        case IconGear:
            gear(p);
            break;
        case IconPicture:
            p.frame(1.5f, 2.7f, 15, 12.6f, 2.8f);
            p.polyline({{2.8f, 13.4f}, {6.3f, 9.5f}, {9.5f, 12.3f}, {12.6f, 8.6f}, {15.2f, 12.2f}},
                       false);
            p.dot(10.8f, 5.4f, 2.1f);
            break;
        case IconClipboard:
            p.frame(3.4f, 3.2f, 11.2f, 13.3f, 2.4f);
            p.frame(6.1f, 1.5f, 5.8f, 3.9f, 1.2f);
            p.line(6.4f, 8.6f, 11.6f, 8.6f);
            p.line(6.4f, 11.9f, 10, 11.9f);
            break;
        case IconDocument:
            p.frame(3.6f, 2.3f, 10.8f, 13.4f, 2.2f);
            p.line(6.4f, 6.2f, 11.6f, 6.2f);
            p.line(6.4f, 9, 11.6f, 9);
            p.line(6.4f, 11.8f, 9.4f, 11.8f);
            break;
        case IconMagnifier:
            p.ring(7.6f, 7.6f, 4.3f);
            p.line(10.9f, 10.9f, 14.8f, 14.8f);
            break;
        default:
            break;
    }
}

int speaker_variant(double level, bool muted) {
    if (muted) return kSpeakerMuted;
    if (!(level > 0.001)) return 0;
    if (level < 0.34) return 1;
    if (level < 0.67) return 2;
    return 3;
}

IconPosition icon_position(float x, float y, double dpi_scale) {
    auto axis = [dpi_scale](float v, int32_t& base, int& phase) {
        const double p = dpi_scale * static_cast<double>(v);
        if (!std::isfinite(p)) {
            base = 0;
            phase = 0;
            return;
        }
        const double fl = std::floor(p);
        phase = static_cast<int>(std::lround((p - fl) * 4));
        base = trunc_sat(fl);
        if (phase == 4) {
            phase = 0;
            if (base < INT32_MAX) ++base;
        }
    };
    IconPosition pos;
    axis(x, pos.base_x, pos.phase_x);
    axis(y, pos.base_y, pos.phase_y);
    return pos;
}

uint32_t icon_key_code(const IconKey& k) {
    return (static_cast<uint32_t>(k.icon & 0xFF) << 16) |
           (static_cast<uint32_t>(k.variant & 0xFF) << 8) |
           (static_cast<uint32_t>(k.phase_x & 0xF) << 4) | static_cast<uint32_t>(k.phase_y & 0xF);
}

PointF icon_raster_origin(int phase_x, int phase_y, double dpi_scale) {
    return PointF{static_cast<float>((phase_x / 4.0 + 4) / dpi_scale),
                  static_cast<float>((phase_y / 4.0 + 4) / dpi_scale)};
}

IconMask extract_icon_mask(const uint32_t* pixels, int width, int height, int stride) {
    IconMask mask;
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < width) return mask;
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] & 0xFF) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return mask;
    mask.offset_x = left - 4;
    mask.offset_y = top - 4;
    mask.width = right - left + 1;
    mask.height = bottom - top + 1;
    mask.coverage.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
    for (int y = 0; y < mask.height; ++y) {
        const uint32_t* row =
            pixels + static_cast<size_t>(top + y) * static_cast<size_t>(stride) + left;
        for (int x = 0; x < mask.width; ++x) {
            mask.coverage[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + x] =
                static_cast<uint8_t>(row[x] & 0xFF);
        }
    }
    return mask;
}

}  // namespace halvane::render
