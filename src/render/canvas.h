#pragma once
// The drawing seam. Page painters and the panel frame draw through Canvas; on
// Windows it is GDI+ over the frame surface with GDI-rasterised text, in the
// tests a recording canvas that captures every operation.
//
// Canvas takes final values: positions and sizes in layout units (DIP) after
// the content slide and horizontal offset were applied, and opaque colours
// after the opacity fade. The content-level helpers in render/paint.h apply
// slide, offset, fade and the "nothing at opacity <= 0" rules, then call it.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/geometry.h"
#include "render/colour.h"

namespace halvane::render {

// The eight font slots; the size is the character height in DIP.
enum class FontSlot : uint8_t {
    Font15m = 0,  // 15, medium
    Font14 = 1,   // 14, regular
    Font12 = 2,   // 12, regular
    Font11m = 3,  // 11, medium
    Font40 = 4,   // 40, regular
    Font30m = 5,  // 30, medium
    Font20m = 6,  // 20, medium
    Font13m = 7,  // 13, medium
};
inline constexpr int kFontSlotCount = 8;

// A premultiplied 0xAARRGGBB image owned by the caller (a screenshot
// thumbnail). `key` identifies the pixels while they live, so an
// implementation may keep a device-size copy between frames.
struct PremultipliedImage {
    const uint32_t* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    const void* key = nullptr;
};

enum class TextAlign : uint8_t { Left = 0, Centre = 1, Right = 2 };

// How a text run is laid out in its box.
enum class TextMode : uint8_t {
    Line,   // single line, vertically centred, end ellipsis (draw_text_line)
    Fixed,  // the same, cut to 400 UTF-16 units first (draw_text_fixed)
    Wrapped,  // word-wrapped from the box's top, cut to 400 UTF-16 units first
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Shapes. Radii are clamped by the implementation to half the smaller
    // side; a radius <= 0 is a sharp rectangle.
    virtual void fill_round_rect(const RectF& r, float radius, Colour c) = 0;
    virtual void stroke_round_rect(const RectF& r, float radius, float width, Colour c) = 0;
    virtual void fill_ellipse(float cx, float cy, float rx, float ry, Colour c) = 0;
    virtual void stroke_ellipse(float cx, float cy, float rx, float ry, float width, Colour c) = 0;
    virtual void stroke_bezier(PointF p0, PointF p1, PointF p2, PointF p3, float width,
                               Colour c) = 0;
    // 2 to 8 points.
    virtual void stroke_polyline(std::span<const PointF> points, bool closed, float width,
                                 Colour c) = 0;
    // 3, 4 or 6 points.
    virtual void fill_polygon(std::span<const PointF> points, Colour c) = 0;
    // Angles in degrees, 0 pointing right, positive clockwise on screen.
    virtual void fill_ring_arc(float cx, float cy, float radius, float thickness, float start,
                               float sweep, Colour c) = 0;

    // Images. The banner icon (false when there is none) and the cover art
    // (with its placeholder when there is none); both blend by opacity.
    virtual bool draw_image_rounded(float x, float y, float size, float radius,
                                    float opacity) = 0;
    virtual void draw_cover_art(float x, float y, float size, float radius, float opacity) = 0;
    // Straight-alpha 0xAARRGGBB pixels (width x height, top row first) scaled
    // into the box with nearest-neighbour sampling and blended over the frame
    // at the opacity. A canvas without images draws nothing.
    virtual void draw_argb_image(std::span<const uint32_t> pixels, uint32_t width,
                                 uint32_t height, const RectF& box, float opacity) {
        (void)pixels, (void)width, (void)height, (void)box, (void)opacity;
    }
    // A premultiplied image scaled into dest, clipped to a rounded rectangle
    // of the given radius and blended at the opacity.
    virtual void draw_premultiplied(const PremultipliedImage& image, const RectF& dest,
                                    float radius, float opacity) {
        (void)image, (void)dest, (void)radius, (void)opacity;
    }

    // One run of text in a box (DIP), already faded. Empty text draws nothing.
    virtual void draw_text(FontSlot font, std::string_view utf8, Colour c, const RectF& box,
                           TextAlign align, TextMode mode) = 0;
    // Icon id of the shared icon set with its variant, its 18 x 18 box at
    // (x, y), in a faded colour.
    virtual void draw_icon(int icon, int variant, float x, float y, Colour c) = 0;

    // Text measuring (DIP).
    virtual float text_width(FontSlot font, std::string_view utf8) = 0;
    virtual float wrapped_text_height(FontSlot font, std::string_view utf8, float width) = 0;

    // Narrows text drawing to a rectangle (DIP) until reset_text_clip.
    virtual void set_text_clip(const RectF& r) = 0;
    virtual void reset_text_clip() = 0;
    // Narrows the shapes above (fills and strokes, not images or icons) to a
    // rectangle (DIP) until reset_shape_clip.
    virtual void set_shape_clip(const RectF& r) = 0;
    virtual void reset_shape_clip() = 0;
};

}  // namespace halvane::render
