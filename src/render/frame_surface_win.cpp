#include <windows.h>

#include "render/fatal.h"
#include "render/frame_surface.h"

namespace halvane::render {

FrameSurface::FrameSurface(float scale) {
    const SizeI size = frame_surface_size(scale);
    if (size.w <= 0 || size.h <= 0) fatal("Frame surface has no size");
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ == nullptr) fatal("Could not create the frame device context");
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = size.w;
    bmi.bmiHeader.biHeight = -size.h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_ == nullptr || bits == nullptr) fatal("Could not create the frame bitmap");
    old_ = SelectObject(dc_, bitmap_);
    pixels_ = PixelBuffer{static_cast<uint32_t*>(bits), size.w, size.h, size.w};
}

FrameSurface::~FrameSurface() {
    if (dc_ != nullptr && old_ != nullptr) SelectObject(dc_, static_cast<HGDIOBJ>(old_));
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
}

}  // namespace halvane::render
