/*
 * Implements Renderer on Windows with every resource held in Impl. create builds the slot fonts
 * and then fallback faces from them. It then builds the frame surface and a GdiCanvas that writes
 * into the surface's pixels, with text services pointing at the surface DC, the fonts, the text
 * cache and the fallback faces. A frame runs begin_frame, drawing, end_frame, then present.
 * present compares the frame with the one last handed over and sends only the changed rectangle to
 * UpdateLayeredWindowIndirect. Impl's destructor releases the canvas before the fonts and surface
 * it was given.
 */
#include <windows.h>

#include <algorithm>

#include "render/fallback_text_win.h"
#include "render/fonts.h"
#include "render/frame_diff.h"
#include "render/frame_surface_win.h"
#include "render/gdi_canvas.h"
#include "render/renderer.h"
#include "render/text_cache.h"

namespace halvane::render {

struct Renderer::Impl {
    float scale = 1;
    std::unique_ptr<Fonts> fonts;
    std::unique_ptr<FallbackFonts> fallback;  // faces made at the slots' sizes
    std::unique_ptr<FrameSurface> surface;
    TextCache cache;
    std::unique_ptr<GdiCanvas> canvas;
    int32_t frame_width = 0;  // the area of the frame under way
    int32_t frame_height = 0;
    FrameDiff shown;  // what the window shows now
    PresentCounts counts;

    // An explicit order: canvas, fallback faces, fonts, and the surface last. Reverse declaration
    // order would instead free the surface before the fallback faces and fonts.
    ~Impl() {
        canvas.reset();
        fallback.reset();
        fonts.reset();
        surface.reset();
    }
};

std::unique_ptr<Renderer> Renderer::create(float dpi_scale) {
    auto impl = std::make_unique<Impl>();
    impl->scale = dpi_scale;
    impl->fonts = std::make_unique<Fonts>(dpi_scale);
    // The fallback faces are built from the slot fonts, so the fonts must exist first.
    impl->fallback = std::make_unique<FallbackFonts>(impl->fonts->all());
    impl->surface = std::make_unique<FrameSurface>(dpi_scale);
    const PixelBuffer& px = impl->surface->pixels();
    // The canvas draws straight into the surface's pixel memory at the surface's size.
    impl->canvas = std::make_unique<GdiCanvas>(px.pixels, px.width, px.height, dpi_scale);
    impl->canvas->attach_text(TextServices{impl->surface->dc(), impl->fonts->all(), &impl->cache,
                                           impl->fallback.get()});
    impl->canvas->enable_icons(true);
    // The constructor is private, so make_unique cannot reach it here.
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

float Renderer::scale() const { return impl_->scale; }
Canvas& Renderer::canvas() { return *impl_->canvas; }
const PixelBuffer& Renderer::frame() const { return impl_->surface->pixels(); }
HDC__* Renderer::frame_dc() const { return impl_->surface->dc(); }
HFONT__* Renderer::font(FontSlot slot) const { return impl_->fonts->get(slot); }
bool Renderer::using_inter() const { return impl_->fonts->using_inter(); }
FallbackFonts& Renderer::fallback_fonts() { return *impl_->fallback; }
TextCache& Renderer::text_cache() { return impl_->cache; }
void Renderer::set_tick(uint64_t tick) { impl_->cache.set_tick(tick); }

void Renderer::begin_frame(int32_t width, int32_t height) {
    // Flushes batched GDI drawing before the pixels are written directly, so pending GDI output
    // cannot land after the clear.
    GdiFlush();
    // Remembered so that end_frame makes the same area opaque.
    impl_->frame_width = width;
    impl_->frame_height = height;
    fill_pixels(impl_->surface->pixels(), width, height, 0xFF000000u);
    SetBkMode(impl_->surface->dc(), TRANSPARENT);
}

void Renderer::end_frame() {
    GdiFlush();
    make_opaque(impl_->surface->pixels(), impl_->frame_width, impl_->frame_height);
}

bool Renderer::present(HWND__* window, int32_t width, int32_t height) {
    // The primary screen stands in as a monitor with left 0 and top 0, its width taken from
    // SM_CXSCREEN.
    return present(window, RectI{0, 0, GetSystemMetrics(SM_CXSCREEN), 0}, width, height);
}

bool Renderer::present(HWND__* window, const RectI& monitor, int32_t width, int32_t height) {
    const SizeI max = impl_->surface->size();
    // Clamping to the surface keeps the window from reading past the bitmap; a negative size
    // becomes 0.
    width = std::clamp(width, 0, max.w);
    height = std::clamp(height, 0, max.h);
    // Centring example: a 1920-wide monitor and width 668 give x = left + (1920 - 668) / 2 = left
    // + 626.
    POINT pos{monitor.left + (monitor.width() - width) / 2, monitor.top};
    ++impl_->counts.frames;
    // Only what changed since the frame the window shows goes to it, and
    // nothing when nothing did: under Wine each present is a copy into the
    // window's surface and on to the X server.
    const RectI dirty = impl_->shown.changed(impl_->surface->pixels(), width, height, pos.x);
    // With no change, the call counts as a frame but not a present, and still reports success.
    if (dirty.empty()) return true;
    SIZE size{width, height};
    POINT src{0, 0};
    // Source-over with constant alpha 255, so the frame's per-pixel premultiplied alpha alone
    // decides transparency.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const RECT dirty_rect{dirty.left, dirty.top, dirty.right, dirty.bottom};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof info;
    info.pptDst = &pos;
    info.psize = &size;
    info.hdcSrc = impl_->surface->dc();
    info.pptSrc = &src;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    // The dirty rectangle limits what is copied, while size and pos still describe the whole
    // window.
    info.prcDirty = &dirty_rect;
    if (!UpdateLayeredWindowIndirect(window, &info)) {
        impl_->shown.reset();  // shown as a whole next time
        return false;
    }
    ++impl_->counts.presents;
    // Only the dirty area is counted: a 100 x 20 change adds 2000.
    impl_->counts.pixels += uint64_t(dirty.width()) * uint64_t(dirty.height());
    return true;
}

void Renderer::forget_shown_frame() { impl_->shown.reset(); }

const Renderer::PresentCounts& Renderer::counts() const { return impl_->counts; }

void Renderer::set_cover_art(std::span<const uint32_t> pixels) {
    if (pixels.empty()) {
        // An empty span clears the art rather than passing an empty image to the canvas.
        impl_->canvas->clear_cover_art();
    } else {
        impl_->canvas->set_cover_art(pixels);
    }
}

void Renderer::set_banner_icon(std::span<const uint32_t> pixels) {
    if (pixels.empty()) {
        // An empty span clears the icon, so a later draw_image_rounded has nothing to draw.
        impl_->canvas->clear_banner_icon();
    } else {
        impl_->canvas->set_banner_icon(pixels);
    }
}

float Renderer::measure_text(std::string_view utf8) {
    return impl_->canvas->text_width(FontSlot::Font13m, utf8);
}

}  // namespace halvane::render
