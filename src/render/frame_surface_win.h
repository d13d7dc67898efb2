#pragma once
// The one off-screen frame: a memory device context with a top-down 32-bit
// DIB large enough for the largest panel, reused for every frame. Only
// *_win.cpp files include this header.

#include "base/handles_win.h"
#include "render/coverage_mask.h"
#include "render/frame_surface.h"

namespace halvane::render {

class FrameSurface {
public:
    // Stops the program when the context or the bitmap cannot be made.
    explicit FrameSurface(float scale);
    FrameSurface(const FrameSurface&) = delete;
    FrameSurface& operator=(const FrameSurface&) = delete;

    HDC dc() const { return dc_.get(); }
    const PixelBuffer& pixels() const { return pixels_; }
    SizeI size() const { return SizeI{pixels_.width, pixels_.height}; }

private:
    // Ends in reverse order: the old bitmap is selected back, the DIB
    // section deleted, then the DC.
    win::UniqueDc dc_;
    win::UniqueBitmap bitmap_;
    win::SelectGuard select_;
    PixelBuffer pixels_{};
};

}  // namespace halvane::render
