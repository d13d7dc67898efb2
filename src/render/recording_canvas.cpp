/*
 * Records drawing instead of painting: each Canvas call appends a DrawOp holding its arguments to
 * ops. Shape calls stamp the current shape clip, and text stamps the text clip while one is set.
 * of_kind and find_text read the list back in drawing order. Text metrics come from code-point
 * counts and the sizes in font_slot_size, and each metrics call is counted in measure_calls. Some
 * calls record nothing: a ring arc with sweep under 0.05, empty text, an image with opacity not
 * above 0, and a rounded image when has_banner_icon is false.
 */
#include "render/recording_canvas.h"

#include <cmath>

#include "base/text.h"

namespace halvane::render {

float font_slot_size(FontSlot font) {
    // Indexed by the slot's numeric value. The & 7 keeps any value inside the eight entries, so 9
    // reads entry 1 (14).
    static constexpr float kSizes[kFontSlotCount] = {15, 14, 12, 11, 40, 30, 20, 13};
    return kSizes[static_cast<int>(font) & 7];
}

std::vector<DrawOp> RecordingCanvas::of_kind(OpKind kind) const {
    // Returns copies, so later changes to ops do not alter the result.
    std::vector<DrawOp> out;
    for (const auto& op : ops) {
        if (op.kind == kind) out.push_back(op);
    }
    return out;
}

const DrawOp* RecordingCanvas::find_text(std::string_view s) const {
    for (const auto& op : ops) {
        // An exact match on the whole text. The returned pointer points into ops, so a later
        // push_back that reallocates invalidates it.
        if (op.kind == OpKind::Text && op.text == s) return &op;
    }
    return nullptr;
}

void RecordingCanvas::fill_round_rect(const RectF& r, float radius, Colour c) {
    DrawOp op{OpKind::FillRoundRect};
    op.rect = r, op.radius = radius, op.colour = c;
    // shape_clip is an optional, so with no shape clip set the op records nullopt.
    op.clip = shape_clip;
    ops.push_back(std::move(op));
}

void RecordingCanvas::stroke_round_rect(const RectF& r, float radius, float width, Colour c) {
    DrawOp op{OpKind::StrokeRoundRect};
    op.rect = r, op.radius = radius, op.width = width, op.colour = c;
    op.clip = shape_clip;
    ops.push_back(std::move(op));
}

void RecordingCanvas::fill_ellipse(float cx, float cy, float rx, float ry, Colour c) {
    DrawOp op{OpKind::FillEllipse};
    // Records the bounding box, with radius holding rx and radius_y holding ry.
    op.rect = RectF{cx - rx, cy - ry, 2 * rx, 2 * ry}, op.radius = rx, op.radius_y = ry;
    op.colour = c;
    op.clip = shape_clip;
    ops.push_back(std::move(op));
}

void RecordingCanvas::stroke_ellipse(float cx, float cy, float rx, float ry, float width,
                                     Colour c) {
    DrawOp op{OpKind::StrokeEllipse};
    op.rect = RectF{cx - rx, cy - ry, 2 * rx, 2 * ry}, op.radius = rx, op.radius_y = ry;
    op.width = width, op.colour = c;
    op.clip = shape_clip;
    ops.push_back(std::move(op));
}

void RecordingCanvas::stroke_bezier(PointF p0, PointF p1, PointF p2, PointF p3, float width,
                                    Colour c) {
    DrawOp op{OpKind::StrokeBezier};
    op.points = {p0, p1, p2, p3}, op.width = width, op.colour = c;
    op.clip = shape_clip;
    ops.push_back(std::move(op));
}

void RecordingCanvas::stroke_polyline(std::span<const PointF> points, bool closed, float width,
                                      Colour c) {
    DrawOp op{OpKind::StrokePolyline};
    op.points.assign(points.begin(), points.end());
    op.closed = closed, op.width = width, op.colour = c;
    op.clip = shape_clip;
    ops.push_back(std::move(op));
}

void RecordingCanvas::fill_polygon(std::span<const PointF> points, Colour c) {
    DrawOp op{OpKind::FillPolygon};
    op.points.assign(points.begin(), points.end());
    op.colour = c;
    op.clip = shape_clip;
    ops.push_back(std::move(op));
}

void RecordingCanvas::fill_ring_arc(float cx, float cy, float radius, float thickness,
                                    float start, float sweep, Colour c) {
    // Sweeps smaller than 0.05 in either direction record nothing.
    if (std::fabs(sweep) < 0.05f) return;
    DrawOp op{OpKind::FillRingArc};
    op.rect = RectF{cx - radius, cy - radius, 2 * radius, 2 * radius};
    // radius_y is reused to hold the ring's thickness.
    op.radius = radius, op.radius_y = thickness, op.start = start, op.sweep = sweep;
    op.colour = c;
    op.clip = shape_clip;
    ops.push_back(std::move(op));
}

bool RecordingCanvas::draw_image_rounded(float x, float y, float size, float radius,
                                         float opacity) {
    // Returns false and records nothing without a banner icon or at opacity 0 or below, telling
    // the caller whether an image was recorded.
    if (!has_banner_icon || opacity <= 0) return false;
    DrawOp op{OpKind::ImageRounded};
    op.rect = RectF{x, y, size, size}, op.radius = radius, op.opacity = opacity;
    // Images record no clip, even while a shape clip is set.
    ops.push_back(std::move(op));
    return true;
}

void RecordingCanvas::draw_cover_art(float x, float y, float size, float radius, float opacity) {
    DrawOp op{OpKind::CoverArt};
    op.rect = RectF{x, y, size, size}, op.radius = radius, op.opacity = opacity;
    ops.push_back(std::move(op));
}

void RecordingCanvas::draw_argb_image(std::span<const uint32_t> pixels, uint32_t width,
                                      uint32_t height, const RectF& box, float opacity) {
    // The negated test also drops a NaN opacity.
    if (!(opacity > 0)) return;
    DrawOp op{OpKind::ArgbImage};
    op.rect = box, op.opacity = opacity, op.image_width = width, op.image_height = height;
    // Copies the pixels, so the op outlives the caller's buffer.
    op.pixels.assign(pixels.begin(), pixels.end());
    ops.push_back(std::move(op));
}

void RecordingCanvas::draw_premultiplied(const PremultipliedImage& image, const RectF& dest,
                                         float radius, float opacity) {
    DrawOp op{OpKind::Premultiplied};
    op.rect = dest, op.radius = radius, op.opacity = opacity;
    op.points.push_back(PointF{float(image.width), float(image.height)});
    ops.push_back(std::move(op));
}

void RecordingCanvas::draw_text(FontSlot font, std::string_view utf8, Colour c, const RectF& box,
                                TextAlign align, TextMode mode) {
    // Empty text records nothing, so find_text("") never matches.
    if (utf8.empty()) return;
    DrawOp op{OpKind::Text};
    op.text = std::string(utf8), op.colour = c, op.rect = box, op.font = font;
    op.align = align, op.mode = mode;
    // The text clip is recorded only while text_clipped is set. reset_text_clip leaves the
    // rectangle in text_clip but stops it being recorded.
    if (text_clipped) op.clip = text_clip;
    ops.push_back(std::move(op));
}

void RecordingCanvas::draw_icon(int icon, int variant, float x, float y, Colour c) {
    DrawOp op{OpKind::Icon};
    // Icons get a fixed 18 x 18 box at (x, y), whatever the icon or variant.
    op.icon = icon, op.variant = variant, op.rect = RectF{x, y, 18, 18}, op.colour = c;
    ops.push_back(std::move(op));
}

float RecordingCanvas::text_width(FontSlot font, std::string_view utf8) {
    ++measure_calls;
    size_t count = 0;
    // next_code_point advances i past one code point, so count is code points, not bytes. "héllo"
    // is 6 bytes but 5 code points; in a size-15 slot that gives 5 * 15 * 0.5 = 37.5.
    for (size_t i = 0; i < utf8.size();) {
        next_code_point(utf8, i);
        ++count;
    }
    return static_cast<float>(count) * font_slot_size(font) * 0.5f;
}

float RecordingCanvas::wrapped_text_height(FontSlot font, std::string_view utf8, float width) {
    if (utf8.empty() || width <= 0) return 0;
    const float w = text_width(font, utf8);  // counts this call
    // One line per started width. A text 100 wide in width 40 gives ceil(2.5) = 3 lines, and at
    // size 12 with factor 1.25 that is 3 * 12 * 1.25 = 45.
    const float lines = std::max(1.0f, std::ceil(w / width));
    return lines * font_slot_size(font) * wrapped_line_factor;
}

void RecordingCanvas::set_text_clip(const RectF& r) {
    text_clipped = true;
    text_clip = r;
}

// Only the flag turns off; text_clip keeps its last rectangle until the next set_text_clip.
void RecordingCanvas::reset_text_clip() { text_clipped = false; }

void RecordingCanvas::set_shape_clip(const RectF& r) { shape_clip = r; }

// Clearing the optional makes later shapes record no clip.
void RecordingCanvas::reset_shape_clip() { shape_clip.reset(); }

}  // namespace halvane::render
