#pragma once
// Scratch 32-bit surfaces with their own memory device context, for work
// outside the frame (area capture and the like). Only *_win.cpp files
// include this header.

#include <cstdint>

#include "base/handles_win.h"
#include "render/dib_surface.h"

namespace halvane::render {

// Memory DC compatible with a given DC, with a top-down 32-bit DIB selected
// into it. Move-only; releasing selects the old object back, deletes the
// bitmap, then the DC.
class DibSurface {
public:
    DibSurface() = default;
    // An empty surface (valid() false) when the size is refused or any step
    // fails; whatever was made so far is released.
    static DibSurface create(HDC compatible_with, int32_t width, int32_t height);
    DibSurface(DibSurface&& other) noexcept;
    DibSurface& operator=(DibSurface&& other) noexcept;
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    bool valid() const { return static_cast<bool>(dc_); }
    HDC dc() const { return dc_.get(); }
    HBITMAP bitmap() const { return bitmap_.get(); }
    uint32_t* pixels() const { return pixels_; }  // 0xAARRGGBB, rows top-down
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

private:
    // Ends in reverse order: the old object back, the bitmap, the DC.
    win::UniqueDc dc_;
    win::UniqueBitmap bitmap_;
    win::SelectGuard select_;
    uint32_t* pixels_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace halvane::render
