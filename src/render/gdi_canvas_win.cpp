// The Windows canvas: GDI+ shapes and images, GDI text masks, icon masks.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/handles_win.h"
#include "render/dib_surface_win.h"
#include "render/fallback_text_win.h"
#include "render/fatal.h"
#include "render/gdi_canvas.h"
#include "render/text_cache.h"

namespace halvane::render {

static_assert(text_flags::Centre == DT_CENTER && text_flags::Right == DT_RIGHT &&
              text_flags::VCentre == DT_VCENTER && text_flags::WordBreak == DT_WORDBREAK &&
              text_flags::SingleLine == DT_SINGLELINE && text_flags::CalcRect == DT_CALCRECT &&
              text_flags::NoPrefix == DT_NOPREFIX && text_flags::EndEllipsis == DT_END_ELLIPSIS);

namespace {

gdip::Argb opaque_argb(Colour c) {
    return 0xFF000000u | (static_cast<uint32_t>(red(c)) << 16) |
           (static_cast<uint32_t>(green(c)) << 8) | blue(c);
}

void check(gdip::Status s, const char* what) {
    if (s == gdip::Ok) return;
    std::string m = "GDI+ ";
    m += what;
    m += " failed with status ";
    m += std::to_string(s);
    fatal(m);
}

// Smoothing 8x8 (plain anti-alias when refused), half pixel offset,
// high-quality bicubic interpolation.
void apply_quality(gdip::Graphics* g) {
    if (gdip::SetSmoothingMode(g, gdip::SmoothingModeAntiAlias8x8) != gdip::Ok) {
        gdip::SetSmoothingMode(g, gdip::SmoothingModeAntiAlias);
    }
    gdip::SetPixelOffsetMode(g, gdip::PixelOffsetModeHalf);
    gdip::SetInterpolationMode(g, gdip::InterpolationModeHighQualityBicubic);
}

gdip::ColorMatrix alpha_matrix(float alpha) {
    gdip::ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
    m.m[3][3] = alpha;
    return m;
}

void replay(gdip::Path* path, const PathDesc& d) {
    gdip::ResetPath(path);
    for (const PathElement& e : d.elements()) {
        switch (e.op) {
        case PathOp::Arc:
            gdip::AddPathArc(path, e.x, e.y, e.w, e.h, e.start, e.sweep);
            break;
        case PathOp::Rectangle:
            gdip::AddPathRectangle(path, e.x, e.y, e.w, e.h);
            break;
        case PathOp::Ellipse:
            gdip::AddPathEllipse(path, e.x, e.y, e.w, e.h);
            break;
        case PathOp::Lines:
        case PathOp::Polygon: {
            std::array<gdip::PointF, PathDesc::kMaxPoints> pts{};
            const auto src = d.points(e);
            for (size_t i = 0; i < src.size(); ++i) pts[i] = gdip::PointF{src[i].x, src[i].y};
            const int n = static_cast<int>(src.size());
            if (e.op == PathOp::Lines) {
                gdip::AddPathLine2(path, pts.data(), n);
            } else {
                gdip::AddPathPolygon(path, pts.data(), n);
            }
            break;
        }
        case PathOp::Bezier: {
            const auto p = d.points(e);
            if (p.size() == 4) {
                gdip::AddPathBezier(path, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x,
                                    p[3].y);
            }
            break;
        }
        case PathOp::Close:
            gdip::ClosePathFigure(path);
            break;
        }
    }
}

int32_t add_sat(int32_t a, int32_t b) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

}  // namespace

struct GdiCanvas::IconScratch {
    std::vector<uint32_t> pixels;
    std::unique_ptr<GdiCanvas> canvas;
};

GdiCanvas::GdiCanvas(uint32_t* pixels, int32_t width, int32_t height, float scale)
    : buffer_{pixels, width, height, width}, scale_(scale) {
    check(gdiplus_.start(), "start-up");
    check(gdip::CreateBitmapFromScan0(width, height, 4 * width, gdip::PixelFormat32bppRGB, pixels,
                                      bitmap_.put()),
          "bitmap creation");
    check(gdip::GetImageGraphicsContext(bitmap_.get(), graphics_.put()), "graphics creation");
    apply_quality(graphics_.get());
    gdip::CreatePen1(0xFF000000u, 1.0f, gdip::UnitWorld, pen_.put());
    if (pen_) {
        gdip::SetPenStartCap(pen_.get(), gdip::LineCapRound);
        gdip::SetPenEndCap(pen_.get(), gdip::LineCapRound);
        gdip::SetPenLineJoin(pen_.get(), gdip::LineJoinRound);
    }
    gdip::CreateSolidFill(0xFF000000u, brush_.put());
    gdip::CreatePath(gdip::FillModeAlternate, path_.put());
    check(gdip::CreateImageAttributes(attributes_.put()), "image attributes creation");
    if (!pen_ || !brush_ || !path_) fatal("GDI+ could not create the pen, brush or path");
}

// The icon scratch canvas goes first; the members release the GDI+ objects
// and end GDI+ in the documented order.
GdiCanvas::~GdiCanvas() { icon_scratch_.reset(); }

// --- images -------------------------------------------------------------------

void GdiCanvas::clear_cover_art() {
    art_texture_.reset();
    art_bitmap_.reset();
    // A tile of the old art must not be shown for the new one.
    tile_ = ArtTile{};
}

void GdiCanvas::set_cover_art(std::span<const uint32_t> pixels) {
    clear_cover_art();
    if (pixels.size() != static_cast<size_t>(kCoverArtSide) * kCoverArtSide) return;
    art_pixels_.assign(pixels.begin(), pixels.end());
    if (gdip::CreateBitmapFromScan0(kCoverArtSide, kCoverArtSide, 4 * kCoverArtSide,
                                    gdip::PixelFormat32bppRGB, art_pixels_.data(),
                                    art_bitmap_.put()) != gdip::Ok) {
        art_bitmap_.reset();
        return;
    }
    if (gdip::CreateTexture(art_bitmap_.get(), gdip::WrapModeClamp, art_texture_.put()) !=
        gdip::Ok) {
        art_texture_.reset();
    }
}

void GdiCanvas::clear_banner_icon() {
    banner_bitmap_.reset();
}

void GdiCanvas::set_banner_icon(std::span<const uint32_t> pixels) {
    clear_banner_icon();
    if (pixels.size() != static_cast<size_t>(kBannerIconSide) * kBannerIconSide) return;
    banner_pixels_.assign(pixels.begin(), pixels.end());
    if (gdip::CreateBitmapFromScan0(kBannerIconSide, kBannerIconSide, 4 * kBannerIconSide,
                                    gdip::PixelFormat32bppPARGB, banner_pixels_.data(),
                                    banner_bitmap_.put()) != gdip::Ok) {
        banner_bitmap_.reset();
    }
}

bool GdiCanvas::draw_image_rounded(float x, float y, float size, float radius, float opacity) {
    if (!banner_bitmap_.get() || !attributes_.get() || !(opacity > 0)) return false;
    GdiFlush();
    const gdip::ColorMatrix m = alpha_matrix(std::min(opacity, 1.0f));
    gdip::SetImageAttributesColorMatrix(attributes_.get(), &m);
    if (radius > 0) {
        build_path(round_rect_path(x, y, size, size, radius, scale_));
        gdip::SetClipPath(graphics_.get(), path_.get(), gdip::CombineModeReplace);
    }
    const float s = scale_;
    gdip::DrawImageRectRect(graphics_.get(), banner_bitmap_.get(), x * s, y * s, size * s, size * s, 0, 0,
                            kBannerIconSide, kBannerIconSide, gdip::UnitPixel, attributes_.get());
    gdip::ResetClip(graphics_.get());
    gdip::Flush(graphics_.get(), gdip::FlushIntentionSync);
    return true;
}

void GdiCanvas::draw_argb_image(std::span<const uint32_t> pixels, uint32_t width,
                                uint32_t height, const RectF& box, float opacity) {
    if (!(opacity > 0) || !attributes_.get() || width == 0 || height == 0 || width > 4096 ||
        height > 4096 || pixels.size() < size_t{width} * height || !(box.w > 0) || !(box.h > 0)) {
        return;
    }
    GdiFlush();
    // GDI+ reads the pixels in place and does not write them.
    gdip::OwnedImage bitmap;
    if (gdip::CreateBitmapFromScan0(static_cast<int>(width), static_cast<int>(height),
                                    static_cast<int>(4 * width), gdip::PixelFormat32bppARGB,
                                    const_cast<uint32_t*>(pixels.data()), bitmap.put()) != gdip::Ok ||
        !bitmap) {
        return;
    }
    const gdip::ColorMatrix m = alpha_matrix(std::min(opacity, 1.0f));
    gdip::SetImageAttributesColorMatrix(attributes_.get(), &m);
    gdip::SetInterpolationMode(graphics_.get(), gdip::InterpolationModeNearestNeighbor);
    const float s = scale_;
    gdip::DrawImageRectRect(graphics_.get(), bitmap.get(), box.x * s, box.y * s, box.w * s,
                            box.h * s, 0, 0, static_cast<float>(width), static_cast<float>(height),
                            gdip::UnitPixel, attributes_.get());
    gdip::SetInterpolationMode(graphics_.get(), gdip::InterpolationModeHighQualityBicubic);
    gdip::Flush(graphics_.get(), gdip::FlushIntentionSync);
}

bool GdiCanvas::ensure_art_tile(const ArtTilePlan& plan) {
    ExclusiveUse use(tile_busy_, "cover-art tile");
    if (tile_.valid && tile_.key == plan.key) return true;
    const int32_t n = plan.side;
    std::vector<uint32_t> pixels(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
    gdip::OwnedImage bitmap;
    if (gdip::CreateBitmapFromScan0(n, n, 4 * n, gdip::PixelFormat32bppPARGB, pixels.data(),
                                    bitmap.put()) != gdip::Ok ||
        !bitmap) {
        return false;
    }
    gdip::OwnedGraphics graphics;
    if (gdip::GetImageGraphicsContext(bitmap.get(), graphics.put()) != gdip::Ok || !graphics) {
        return false;
    }
    gdip::Graphics* g = graphics.get();
    apply_quality(g);
    const auto ox = static_cast<float>(plan.offset_x);
    const auto oy = static_cast<float>(plan.offset_y);
    const auto s = static_cast<float>(plan.size);
    build_path(round_rect_path(ox, oy, s, s, static_cast<float>(plan.radius), 1.0f));
    gdip::ResetTextureTransform(art_texture_.get());
    gdip::ScaleTextureTransform(art_texture_.get(), s / kCoverArtSide, s / kCoverArtSide,
                                gdip::MatrixOrderPrepend);
    gdip::TranslateTextureTransform(art_texture_.get(), ox, oy, gdip::MatrixOrderAppend);
    gdip::FillPath(g, art_texture_.get(), path_.get());
    gdip::Flush(g, gdip::FlushIntentionSync);
    graphics.reset();
    bitmap.reset();
    tile_.pixels = std::move(pixels);
    tile_.side = n;
    tile_.key = plan.key;
    tile_.valid = true;
    return true;
}

void GdiCanvas::draw_cover_art(float x, float y, float size, float radius, float opacity) {
    last_art_used_tile_ = false;
    if (!(opacity > 0)) return;
    GdiFlush();
    const float s = scale_;
    if (!art_bitmap_.get()) {
        build_path(round_rect_path(x, y, size, size, radius, s));
        fill_path(fade(hex(0x242428), opacity));
        if (size >= 30) {
            draw_icon(2, 0, x + size / 2 - 9, y + size / 2 - 9, fade(hex(0x98989E), opacity));
        }
        return;
    }
    if (opacity >= 1 && art_texture_.get()) {
        const auto plan = plan_art_tile(x, y, size, radius, s);
        if (plan && ensure_art_tile(*plan)) {
            composite_premultiplied(buffer_, tile_.pixels, tile_.side, add_sat(plan->frame_x, -1),
                                    add_sat(plan->frame_y, -1));
            last_art_used_tile_ = true;
            return;
        }
        build_path(round_rect_path(x, y, size, size, radius, s));
        gdip::ResetTextureTransform(art_texture_.get());
        gdip::ScaleTextureTransform(art_texture_.get(), size * s / kCoverArtSide,
                                    size * s / kCoverArtSide, gdip::MatrixOrderPrepend);
        gdip::TranslateTextureTransform(art_texture_.get(), x * s, y * s, gdip::MatrixOrderAppend);
        gdip::FillPath(graphics_.get(), art_texture_.get(), path_.get());
        gdip::Flush(graphics_.get(), gdip::FlushIntentionSync);
        return;
    }
    const gdip::ColorMatrix m = alpha_matrix(std::min(opacity, 1.0f));
    gdip::SetImageAttributesColorMatrix(attributes_.get(), &m);
    build_path(round_rect_path(x, y, size, size, radius, s));
    gdip::SetClipPath(graphics_.get(), path_.get(), gdip::CombineModeReplace);
    gdip::DrawImageRectRect(graphics_.get(), art_bitmap_.get(), x * s, y * s, size * s, size * s, 0, 0,
                            kCoverArtSide, kCoverArtSide, gdip::UnitPixel, attributes_.get());
    gdip::ResetClip(graphics_.get());
    gdip::Flush(graphics_.get(), gdip::FlushIntentionSync);
}

void GdiCanvas::draw_premultiplied(const PremultipliedImage& image, const RectF& dest,
                                   float radius, float opacity) {
    if (!(opacity > 0)) return;
    // Earlier drawing reaches the buffer before the image is blended in.
    gdip::Flush(graphics_.get(), gdip::FlushIntentionSync);
    GdiFlush();
    draw_premultiplied_image(buffer_, premultiplied_, image, dest, radius, opacity, scale_);
}

// --- shapes -------------------------------------------------------------------

void GdiCanvas::build_path(const PathDesc& d) { replay(path_.get(), d); }

namespace {

// Sets the shape clip on the graphics for one shape and takes it off again,
// so images and the clip paths they set never meet it.
class ShapeClipScope {
public:
    ShapeClipScope(gdip::Graphics* g, const std::optional<RectF>& clip, float scale) : g_(clip ? g : nullptr) {
        if (g_ == nullptr) return;
        gdip::SetClipRect(g_, clip->x * scale, clip->y * scale, clip->w * scale, clip->h * scale,
                          gdip::CombineModeReplace);
    }
    ~ShapeClipScope() {
        if (g_ != nullptr) gdip::ResetClip(g_);
    }
    ShapeClipScope(const ShapeClipScope&) = delete;
    ShapeClipScope& operator=(const ShapeClipScope&) = delete;

private:
    gdip::Graphics* g_;
};

}  // namespace

void GdiCanvas::fill_path(Colour c) {
    const ShapeClipScope clip(graphics_.get(), shape_clip_, scale_);
    gdip::SetSolidFillColor(brush_.get(), opaque_argb(c));
    gdip::FillPath(graphics_.get(), brush_.get(), path_.get());
    gdip::Flush(graphics_.get(), gdip::FlushIntentionSync);
}

void GdiCanvas::stroke_path(float width, Colour c) {
    const ShapeClipScope clip(graphics_.get(), shape_clip_, scale_);
    gdip::SetPenColor(pen_.get(), opaque_argb(c));
    gdip::SetPenWidth(pen_.get(), width * scale_);
    gdip::DrawPath(graphics_.get(), pen_.get(), path_.get());
    gdip::Flush(graphics_.get(), gdip::FlushIntentionSync);
}

void GdiCanvas::fill_round_rect(const RectF& r, float radius, Colour c) {
    if (!(r.w > 0) || !(r.h > 0)) return;
    GdiFlush();
    build_path(round_rect_path(r.x, r.y, r.w, r.h, radius, scale_));
    fill_path(c);
}

void GdiCanvas::stroke_round_rect(const RectF& r, float radius, float width, Colour c) {
    if (!(r.w > 0) || !(r.h > 0)) return;
    GdiFlush();
    build_path(round_rect_path(r.x, r.y, r.w, r.h, radius, scale_));
    stroke_path(width, c);
}

void GdiCanvas::fill_ellipse(float cx, float cy, float rx, float ry, Colour c) {
    GdiFlush();
    build_path(ellipse_path(cx, cy, rx, ry, scale_));
    fill_path(c);
}

void GdiCanvas::stroke_ellipse(float cx, float cy, float rx, float ry, float width, Colour c) {
    GdiFlush();
    build_path(ellipse_path(cx, cy, rx, ry, scale_));
    stroke_path(width, c);
}

void GdiCanvas::stroke_bezier(PointF p0, PointF p1, PointF p2, PointF p3, float width,
                              Colour c) {
    GdiFlush();
    build_path(bezier_path(p0, p1, p2, p3, scale_));
    stroke_path(width, c);
}

void GdiCanvas::stroke_polyline(std::span<const PointF> points, bool closed, float width,
                                Colour c) {
    const PathDesc d = polyline_path(points, closed, scale_);
    if (d.empty()) return;
    GdiFlush();
    build_path(d);
    stroke_path(width, c);
}

void GdiCanvas::fill_polygon(std::span<const PointF> points, Colour c) {
    const PathDesc d = polygon_path(points, scale_);
    if (d.empty()) return;
    GdiFlush();
    build_path(d);
    fill_path(c);
}

void GdiCanvas::fill_ring_arc(float cx, float cy, float radius, float thickness, float start,
                              float sweep, Colour c) {
    const PathDesc d = ring_arc_path(cx, cy, radius, thickness, start, sweep, scale_);
    if (d.empty()) return;
    GdiFlush();
    build_path(d);
    fill_path(c);
}

// --- text ---------------------------------------------------------------------

namespace {

// Coverage of white text on the zeroed scratch: the largest colour byte.
void read_coverage(const DibSurface& scratch, std::vector<uint8_t>& out) {
    GdiFlush();
    const uint32_t* px = scratch.pixels();
    const size_t n = out.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = px[i];
        out[i] = static_cast<uint8_t>(
            std::max({(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu}));
    }
}

}  // namespace

void render_text_mask(HDC__* compatible_with, HFONT__* font, std::u16string_view text,
                      uint32_t flags, int32_t width, int32_t height, std::vector<uint8_t>& out) {
    out.assign(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)),
               0);
    if (width <= 0 || height <= 0) return;
    // A scratch DIB that cannot be made leaves the mask all zeros.
    const DibSurface scratch = DibSurface::create(compatible_with, width, height);
    if (!scratch.valid()) return;
    HDC dc = scratch.dc();
    const win::SelectGuard select_font(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT rc{0, 0, width, height};
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()),
              &rc, flags);
    read_coverage(scratch, out);
}

void render_runs_mask(HDC__* compatible_with, FallbackFonts& fonts, size_t slot,
                      std::u16string_view text, uint32_t flags, int32_t width, int32_t height,
                      std::vector<uint8_t>& out) {
    out.assign(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)),
               0);
    if (width <= 0 || height <= 0) return;
    const DibSurface scratch = DibSurface::create(compatible_with, width, height);
    if (!scratch.valid()) return;
    RunLayout layout;
    layout_runs(scratch.dc(), fonts, slot, text, layout);
    draw_runs(scratch.dc(), fonts, slot, text, layout, flags, width, height);
    read_coverage(scratch, out);
}

bool GdiCanvas::needs_runs(FontSlot slot, std::u16string_view text) {
    return text_.fallback != nullptr && !text.empty() &&
           !text_.fallback->page_covers(static_cast<size_t>(slot), text);
}

HFONT__* GdiCanvas::font_of(FontSlot slot) const {
    const auto i = static_cast<size_t>(slot);
    return i < text_.fonts.size() ? text_.fonts[i] : nullptr;
}

void GdiCanvas::draw_text(FontSlot font, std::string_view utf8, Colour c, const RectF& box,
                          TextAlign align, TextMode mode) {
    HFONT__* f = font_of(font);
    if (text_.dc == nullptr || text_.cache == nullptr || f == nullptr || utf8.empty()) return;
    if (mode == TextMode::Fixed && !(box.w > 0)) return;
    const RectI px = text_box_pixels(box, scale_);
    ExclusiveUse use(scratch_busy_, "text scratch buffer");
    if (mode == TextMode::Line) {
        utf8_to_utf16_into(scratch_, utf8, std::u16string::npos);
    } else {
        fixed_text_to_utf16(scratch_, utf8);
    }
    GdiFlush();
    const uint32_t flags =
        mode == TextMode::Wrapped ? wrapped_format_flags(align) : line_format_flags(align);
    if (!needs_runs(font, scratch_)) {
        draw_cached_run(f, scratch_, flags, px, c);
        return;
    }
    // The key stays the slot font's: which faces draw the runs follows from
    // the slot and the text alone.
    HDC dc = text_.dc;
    FallbackFonts& fonts = *text_.fallback;
    const auto slot = static_cast<size_t>(font);
    const std::u16string_view text = scratch_;
    draw_cached(f, text, flags, px, c,
                [&](int32_t mw, int32_t mh, std::vector<uint8_t>& coverage) {
                    render_runs_mask(dc, fonts, slot, text, flags, mw, mh, coverage);
                });
}

void GdiCanvas::draw_cached_run(HFONT__* font, std::u16string_view text, uint32_t flags,
                                const RectI& box, Colour c) {
    HDC dc = text_.dc;
    draw_cached(font, text, flags, box, c,
                [&](int32_t mw, int32_t mh, std::vector<uint8_t>& coverage) {
                    render_text_mask(dc, font, text, flags, mw, mh, coverage);
                });
}

template <class Render>
void GdiCanvas::draw_cached(HFONT__* font, std::u16string_view text, uint32_t flags,
                            const RectI& box, Colour c, Render&& render) {
    if (text_.dc == nullptr || text_.cache == nullptr || text.empty()) return;
    const int64_t w = int64_t{box.right} - box.left;
    const int64_t h = int64_t{box.bottom} - box.top;
    if (w < 1 || h < 1 || w > kMaxRunWidth || h > kMaxRunHeight) return;
    ExclusiveUse use(cache_busy_, "text cache");
    HDC dc = text_.dc;
    const auto& entry = text_.cache->get(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(font)),
                                         flags, static_cast<int32_t>(w), static_cast<int32_t>(h),
                                         text, render);
    RECT clip_box{};
    const int kind = GetClipBox(dc, &clip_box);
    if (kind == NULLREGION || kind == ERROR) return;
    RectI clip{clip_box.left, clip_box.top, clip_box.right, clip_box.bottom};
    if (text_clip_) clip = intersect(clip, *text_clip_);
    blend_coverage(buffer_, entry.coverage, box, clip, c);
}

float GdiCanvas::text_width(FontSlot font, std::string_view utf8) {
    HFONT__* f = font_of(font);
    if (text_.dc == nullptr || f == nullptr || utf8.empty()) return 0;
    ExclusiveUse use(scratch_busy_, "text scratch buffer");
    utf8_to_utf16_into(scratch_, utf8, std::u16string::npos);
    if (needs_runs(font, scratch_)) {
        RunLayout layout;
        layout_runs(text_.dc, *text_.fallback, static_cast<size_t>(font), scratch_, layout);
        return layout.edges.empty() ? 0 : layout.edges.back().right / scale_;
    }
    // Put back at once: a slot font left selected would be deleted while
    // selected at exit.
    const win::SelectGuard select_font(text_.dc, f);
    SIZE size{};
    if (!GetTextExtentPoint32W(text_.dc, reinterpret_cast<const wchar_t*>(scratch_.data()),
                               static_cast<int>(scratch_.size()), &size)) {
        return 0;
    }
    return static_cast<float>(size.cx) / scale_;
}

float GdiCanvas::wrapped_text_height(FontSlot font, std::string_view utf8, float width) {
    HFONT__* f = font_of(font);
    if (text_.dc == nullptr || f == nullptr || utf8.empty()) return 0;
    ExclusiveUse use(scratch_busy_, "text scratch buffer");
    utf8_to_utf16_into(scratch_, utf8, std::u16string::npos);
    const int32_t px_width = round_sat(static_cast<double>(width) * scale_);
    if (needs_runs(font, scratch_)) {
        RunLayout layout;
        layout_runs(text_.dc, *text_.fallback, static_cast<size_t>(font), scratch_, layout);
        TEXTMETRICW tm{};
        {
            const win::SelectGuard select_font(text_.dc, f);
            GetTextMetricsW(text_.dc, &tm);
        }
        return static_cast<float>(wrapped_runs_height(tm.tmHeight, scratch_, layout, px_width)) /
               scale_;
    }
    // Put back at once: a slot font left selected would be deleted while
    // selected at exit.
    const win::SelectGuard select_font(text_.dc, f);
    RECT rc{0, 0, px_width, 0};
    DrawTextW(text_.dc, reinterpret_cast<const wchar_t*>(scratch_.data()),
              static_cast<int>(scratch_.size()), &rc,
              DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK);
    return static_cast<float>(rc.bottom) / scale_;
}

void GdiCanvas::set_text_clip(const RectF& r) { text_clip_ = text_box_pixels(r, scale_); }

void GdiCanvas::reset_text_clip() { text_clip_.reset(); }

void GdiCanvas::set_shape_clip(const RectF& r) { shape_clip_ = r; }

void GdiCanvas::reset_shape_clip() { shape_clip_.reset(); }

// --- icons --------------------------------------------------------------------

IconMask GdiCanvas::rasterise_icon(const IconKey& key) {
    if (!icon_scratch_) {
        auto scratch = std::make_unique<IconScratch>();
        scratch->pixels.assign(static_cast<size_t>(kIconScratchSide) * kIconScratchSide, 0);
        scratch->canvas = std::make_unique<GdiCanvas>(scratch->pixels.data(), kIconScratchSide,
                                                      kIconScratchSide, scale_);
        icon_scratch_ = std::move(scratch);
    }
    std::fill(icon_scratch_->pixels.begin(), icon_scratch_->pixels.end(), 0xFF000000u);
    const PointF origin = icon_raster_origin(key.phase_x, key.phase_y, scale_);
    draw_icon_shapes(*icon_scratch_->canvas, key.icon, key.variant, origin.x, origin.y,
                     TextPrimary);
    return extract_icon_mask(icon_scratch_->pixels.data(), kIconScratchSide, kIconScratchSide,
                             kIconScratchSide);
}

void GdiCanvas::draw_icon(int icon, int variant, float x, float y, Colour c) {
    if (!icons_enabled_) return;
    ExclusiveUse use(icons_busy_, "icon cache");
    const IconPosition pos = icon_position(x, y, scale_);
    const IconKey key{icon, variant, pos.phase_x, pos.phase_y};
    const uint32_t code = icon_key_code(key);
    auto it = icons_.find(code);
    if (it == icons_.end()) it = icons_.emplace(code, rasterise_icon(key)).first;
    const IconMask& m = it->second;
    if (m.empty()) return;
    const int32_t left = add_sat(pos.base_x, m.offset_x);
    const int32_t top = add_sat(pos.base_y, m.offset_y);
    const RectI place{left, top, add_sat(left, m.width), add_sat(top, m.height)};
    const RectI clip{0, 0, buffer_.width, round_sat(284.0 * scale_)};
    blend_coverage(buffer_, m.coverage, place, clip, c);
}

}  // namespace halvane::render
