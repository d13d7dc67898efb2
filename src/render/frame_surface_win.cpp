#include "render/frame_surface_win.h"

#include "render/fatal.h"

namespace halvane::render {

FrameSurface::FrameSurface(float scale) {
    const SizeI size = frame_surface_size(scale);
    if (size.w <= 0 || size.h <= 0) fatal("Frame surface has no size");
    dc_.reset(CreateCompatibleDC(nullptr));
    if (!dc_) fatal("Could not create the frame device context");
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = size.w;
    bmi.bmiHeader.biHeight = -size.h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(dc_.get(), &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap_ || bits == nullptr) fatal("Could not create the frame bitmap");
    select_ = win::SelectGuard(dc_.get(), bitmap_.get());
    pixels_ = PixelBuffer{static_cast<uint32_t*>(bits), size.w, size.h, size.w};
}

}  // namespace halvane::render
