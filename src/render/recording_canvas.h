#pragma once
// A Canvas that records every operation, for layout assertions and
// benchmarks; its text metrics are deterministic (see text_width).

#include <optional>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace halvane::render {

enum class OpKind : uint8_t {
    FillRoundRect,
    StrokeRoundRect,
    FillEllipse,
    StrokeEllipse,
    StrokeBezier,
    StrokePolyline,
    FillPolygon,
    FillRingArc,
    ImageRounded,
    CoverArt,
    Text,
    Icon,
    ArgbImage,
    Premultiplied,
};

struct DrawOp {
    OpKind kind{};
    RectF rect{};        // box of shapes, images, text and icons (icon: 18 x 18)
    float radius = 0;    // corner radius, ellipse rx, ring radius
    float radius_y = 0;  // ellipse ry, ring thickness
    float width = 0;     // stroke width
    float start = 0;     // ring start angle
    float sweep = 0;     // ring sweep
    float opacity = 1;   // images
    Colour colour = 0;   // after the opacity fade
    std::vector<PointF> points;
    bool closed = false;
    std::string text;
    FontSlot font{};
    TextAlign align{};
    TextMode mode{};
    int icon = 0;
    int variant = 0;
    uint32_t image_width = 0;   // ArgbImage
    uint32_t image_height = 0;  // ArgbImage
    std::vector<uint32_t> pixels;  // ArgbImage
    // The clip in force when the operation was recorded: the text clip for
    // text, the shape clip for shapes; nothing for images and icons.
    std::optional<RectF> clip;
};

class RecordingCanvas final : public Canvas {
public:
    std::vector<DrawOp> ops;
    bool has_banner_icon = false;

    void clear() { ops.clear(); }
    // Operations of one kind, in drawing order.
    std::vector<DrawOp> of_kind(OpKind kind) const;
    // The first text operation whose text equals s, or nullptr.
    const DrawOp* find_text(std::string_view s) const;

    void fill_round_rect(const RectF& r, float radius, Colour c) override;
    void stroke_round_rect(const RectF& r, float radius, float width, Colour c) override;
    void fill_ellipse(float cx, float cy, float rx, float ry, Colour c) override;
    void stroke_ellipse(float cx, float cy, float rx, float ry, float width, Colour c) override;
    void stroke_bezier(PointF p0, PointF p1, PointF p2, PointF p3, float width,
                       Colour c) override;
    void stroke_polyline(std::span<const PointF> points, bool closed, float width,
                         Colour c) override;
    void fill_polygon(std::span<const PointF> points, Colour c) override;
    void fill_ring_arc(float cx, float cy, float radius, float thickness, float start,
                       float sweep, Colour c) override;
    bool draw_image_rounded(float x, float y, float size, float radius, float opacity) override;
    void draw_cover_art(float x, float y, float size, float radius, float opacity) override;
    void draw_argb_image(std::span<const uint32_t> pixels, uint32_t width, uint32_t height,
                         const RectF& box, float opacity) override;
    // Recorded with rect, radius, opacity and the image's size in points[0].
    void draw_premultiplied(const PremultipliedImage& image, const RectF& dest, float radius,
                            float opacity) override;
    void draw_text(FontSlot font, std::string_view utf8, Colour c, const RectF& box,
                   TextAlign align, TextMode mode) override;
    void draw_icon(int icon, int variant, float x, float y, Colour c) override;

    // Fake metrics: every code point is half the slot's size wide; wrapped
    // text is one line of 1.25 x size per started `width` of text.
    float text_width(FontSlot font, std::string_view utf8) override;
    float wrapped_text_height(FontSlot font, std::string_view utf8, float width) override;

    void set_text_clip(const RectF& r) override;
    void reset_text_clip() override;
    void set_shape_clip(const RectF& r) override;
    void reset_shape_clip() override;
    bool text_clipped = false;
    std::optional<RectF> shape_clip;
    // Calls of text_width and wrapped_text_height so far.
    int measure_calls = 0;
    // Height of one wrapped line as a multiple of the slot's size.
    float wrapped_line_factor = 1.25f;
    RectF text_clip{};
};

// Character height of a font slot in DIP.
float font_slot_size(FontSlot font);

}  // namespace halvane::render
