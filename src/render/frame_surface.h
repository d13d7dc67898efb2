#pragma once
// The one off-screen frame: a memory device context with a top-down 32-bit
// DIB large enough for the largest panel, reused for every frame.

#include <cstdint>

#include "base/geometry.h"
#include "render/coverage_mask.h"

struct HDC__;
struct HBITMAP__;

namespace halvane::render {

// The largest panel ever drawn, in DIP.
inline constexpr int32_t kPanelMaxWidth = 668;
inline constexpr int32_t kPanelMaxHeight = 284;

// The frame's size in device pixels: ceil(668 x scale) by ceil(284 x scale).
SizeI frame_surface_size(float scale);

#ifdef _WIN32
class FrameSurface {
public:
    // Stops the program when the context or the bitmap cannot be made.
    explicit FrameSurface(float scale);
    // Selects the old bitmap back, deletes the DIB section, then the DC.
    ~FrameSurface();
    FrameSurface(const FrameSurface&) = delete;
    FrameSurface& operator=(const FrameSurface&) = delete;

    HDC__* dc() const { return dc_; }
    const PixelBuffer& pixels() const { return pixels_; }
    SizeI size() const { return SizeI{pixels_.width, pixels_.height}; }

private:
    HDC__* dc_ = nullptr;
    HBITMAP__* bitmap_ = nullptr;
    void* old_ = nullptr;
    PixelBuffer pixels_{};
};
#endif

}  // namespace halvane::render
