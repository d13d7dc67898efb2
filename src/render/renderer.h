#pragma once
// The renderer the notch window paints with: fonts, the frame surface, its
// canvas and the text cache, made once for the window's scale and released
// together. A frame is begin_frame, drawing through canvas(), end_frame (the
// silhouette pass then works on frame()), present.
//
// The system handle types are declared here without the system headers; the
// implementation is Windows-only (renderer_win.cpp).

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "base/geometry.h"
#include "render/canvas.h"
#include "render/coverage_mask.h"

struct HWND__;
struct HDC__;
struct HFONT__;

namespace halvane::render {

class TextCache;
class FallbackFonts;

class Renderer {
public:
    // Fonts first (the embedded Inter faces, else "Segoe UI"), then the frame
    // surface and its canvas. Stops the program when GDI+ cannot be used.
    static std::unique_ptr<Renderer> create(float dpi_scale);
    // Shutdown: the canvas and its GDI+ objects, GDI+ itself, the cover-art
    // tile, the eight fonts, then the frame surface.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    float scale() const;
    Canvas& canvas();
    // The whole frame surface (ceil(668 x scale) by ceil(284 x scale)).
    const PixelBuffer& frame() const;
    HDC__* frame_dc() const;
    HFONT__* font(FontSlot slot) const;
    bool using_inter() const;
    // The system faces for what the slot fonts lack.
    FallbackFonts& fallback_fonts();
    TextCache& text_cache();

    // The tick counter that stamps text-cache entries (advanced once per
    // animation tick).
    void set_tick(uint64_t tick);

    // Flushes GDI, sets the top-left w x h pixels (clamped to the surface) to
    // opaque black, and makes text backgrounds transparent.
    void begin_frame(int32_t width, int32_t height);
    // Flushes GDI and makes every pixel of the frame's area opaque (GDI+
    // does not promise the alpha byte of pixels it draws into an RGB bitmap;
    // Wine's leaves it 0), so that the silhouette pass starts from an opaque
    // frame and may then work on frame().
    void end_frame();
    // Hands the top-left w x h pixels to the layered window, centred on the
    // primary screen's width at y = 0, with per-pixel alpha: only the
    // rectangle that differs from the frame the window shows, and nothing
    // when the two are the same.
    bool present(HWND__* window, int32_t width, int32_t height);
    // The same centred on a monitor's width at its top (device pixels of the
    // virtual screen).
    bool present(HWND__* window, const RectI& monitor, int32_t width, int32_t height);
    // The next present hands over the whole frame (the window no longer
    // shows the last one, or a measurement wants the full cost).
    void forget_shown_frame();

    // Frames drawn and handed over so far.
    struct PresentCounts {
        uint64_t frames = 0;    // present() calls
        uint64_t presents = 0;  // of them, handed to the window
        uint64_t pixels = 0;    // pixels handed over
    };
    const PresentCounts& counts() const;

    // Cover art: 136 x 136 0x00RRGGBB pixels (empty span removes it).
    void set_cover_art(std::span<const uint32_t> pixels);
    // Banner icon: 96 x 96 premultiplied ARGB pixels (empty span removes it).
    void set_banner_icon(std::span<const uint32_t> pixels);

    // Width in DIP of a text in font13m (the collapsed lyrics line).
    float measure_text(std::string_view utf8);

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace halvane::render
