#pragma once
// The Windows canvas: GDI+ over a caller's 32-bit pixel buffer for shapes and
// images, GDI-rasterised text masks from the TextCache, and icons from the
// IconCache rasterised on a second canvas over a 96 x 96 scratch buffer. The
// system handle types are declared here without the system headers; the
// implementation lives in gdi_canvas_win.cpp.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/premultiplied_image.h"
#include "render/canvas.h"
#include "render/cover_art.h"
#include "render/coverage_mask.h"
#include "render/gdiplus_flat.h"
#include "render/icons.h"
#include "render/path.h"

struct HDC__;
struct HFONT__;

namespace halvane::render {

class TextCache;
class FallbackFonts;

// Side of the banner icon in pixels.
inline constexpr int32_t kBannerIconSide = 96;

// What a canvas over the frame needs for text: the frame's device context
// (for measuring and its clip box), the eight fonts, the run cache and the
// system faces for what the eight lack (without them such text shows the
// fonts' missing glyph).
struct TextServices {
    HDC__* dc = nullptr;
    std::array<HFONT__*, kFontSlotCount> fonts{};
    TextCache* cache = nullptr;
    FallbackFonts* fallback = nullptr;
};

// Rasterises one run white on black into a box of width x height pixels with
// the given layout flags; coverage is the largest colour byte of each pixel.
// All zeros when the scratch surface cannot be made. `out` receives
// width x height bytes.
void render_text_mask(HDC__* compatible_with, HFONT__* font, std::u16string_view text,
                      uint32_t flags, int32_t width, int32_t height, std::vector<uint8_t>& out);

// The same for a text the slot's font lacks characters of: laid out as runs
// of the slot font and the fallback faces, measured and cut as one text.
void render_runs_mask(HDC__* compatible_with, FallbackFonts& fonts, size_t slot,
                      std::u16string_view text, uint32_t flags, int32_t width, int32_t height,
                      std::vector<uint8_t>& out);

class GdiCanvas final : public Canvas {
public:
    // Wraps the buffer (width x height pixels, stride = width) for GDI+ at the
    // given scale. Stops the program when GDI+ refuses to start, to wrap the
    // buffer, to give a graphics object or image attributes.
    GdiCanvas(uint32_t* pixels, int32_t width, int32_t height, float scale);
    // Releases the image attributes, texture brush, cover art, banner icon,
    // path, pen, brush, graphics and bitmap, ends GDI+, then drops the tile.
    ~GdiCanvas() override;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    // Text drawing and measuring need these; without them text draws nothing
    // and measures 0.
    void attach_text(const TextServices& services) { text_ = services; }
    // Icons are drawn only by a canvas that is allowed to (the frame's); the
    // icon scratch canvas is made on the first icon.
    void enable_icons(bool on) { icons_enabled_ = on; }

    float scale() const { return scale_; }
    const PixelBuffer& buffer() const { return buffer_; }

    // Cover art: 136 x 136 pixels, 0x00RRGGBB rows top-down (alpha ignored).
    // A wrong size removes the art. Replacing the art drops the cached tile.
    void set_cover_art(std::span<const uint32_t> pixels);
    void clear_cover_art();
    bool has_cover_art() const { return static_cast<bool>(art_bitmap_); }
    // Banner icon: 96 x 96 premultiplied ARGB pixels. A wrong size removes it.
    void set_banner_icon(std::span<const uint32_t> pixels);
    void clear_banner_icon();

    // Canvas.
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
    void draw_premultiplied(const PremultipliedImage& image, const RectF& dest, float radius,
                            float opacity) override;
    void draw_text(FontSlot font, std::string_view utf8, Colour c, const RectF& box,
                   TextAlign align, TextMode mode) override;
    void draw_icon(int icon, int variant, float x, float y, Colour c) override;
    float text_width(FontSlot font, std::string_view utf8) override;
    float wrapped_text_height(FontSlot font, std::string_view utf8, float width) override;
    void set_text_clip(const RectF& r) override;
    void reset_text_clip() override;
    void set_shape_clip(const RectF& r) override;
    void reset_shape_clip() override;

    // Blends a prepared run (box in device pixels) in a colour, through the
    // cache, inside the device context's clip box and the text clip.
    void draw_cached_run(HFONT__* font, std::u16string_view text, uint32_t flags,
                         const RectI& box, Colour c);

    // Whether a text in a slot is drawn as runs of several fonts.
    bool needs_runs(FontSlot slot, std::u16string_view text);

    // Whether the last full-opacity cover art came from the cached tile.
    bool last_art_used_tile() const { return last_art_used_tile_; }
    size_t icon_cache_size() const { return icons_.size(); }

private:
    struct ArtTile {
        std::vector<uint32_t> pixels;
        int32_t side = 0;
        ArtTileKey key{};
        bool valid = false;
    };
    struct IconScratch;

    void build_path(const PathDesc& d);
    // Fill and stroke the path, inside the shape clip when one is set.
    void fill_path(Colour c);
    void stroke_path(float width, Colour c);
    bool ensure_art_tile(const ArtTilePlan& plan);
    IconMask rasterise_icon(const IconKey& key);
    HFONT__* font_of(FontSlot slot) const;
    // The body of draw_cached_run with the mask made by render(w, h, coverage).
    template <class Render>
    void draw_cached(HFONT__* font, std::u16string_view text, uint32_t flags, const RectI& box,
                     Colour c, Render&& render);

    PixelBuffer buffer_{};
    PremultipliedImageCache premultiplied_;
    float scale_ = 1;
    // Members end in reverse order: the image attributes, texture brush,
    // cover art, banner icon, path, pen, brush, graphics and bitmap, then
    // GDI+ itself, and the pixel buffers only after the bitmaps over them.
    std::vector<uint32_t> art_pixels_;
    std::vector<uint32_t> banner_pixels_;
    ArtTile tile_;
    gdip::Session gdiplus_;
    gdip::OwnedImage bitmap_;
    gdip::OwnedGraphics graphics_;
    gdip::OwnedBrush brush_;
    gdip::OwnedPen pen_;
    gdip::OwnedPath path_;
    gdip::OwnedImage banner_bitmap_;
    gdip::OwnedImage art_bitmap_;
    gdip::OwnedBrush art_texture_;
    gdip::OwnedImageAttributes attributes_;

    bool tile_busy_ = false;
    bool last_art_used_tile_ = false;

    TextServices text_{};
    std::u16string scratch_;
    bool scratch_busy_ = false;
    bool cache_busy_ = false;
    std::optional<RectI> text_clip_;
    std::optional<RectF> shape_clip_;  // DIP

    bool icons_enabled_ = false;
    std::unordered_map<uint32_t, IconMask> icons_;  // by icon_key_code; never evicted
    bool icons_busy_ = false;
    std::unique_ptr<IconScratch> icon_scratch_;
};

}  // namespace halvane::render
