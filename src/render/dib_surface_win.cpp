/*
 * Creates and moves DibSurface objects. create makes a memory DC and a top-down 32-bit DIB
 * section, then selects the DIB into the DC. Ownership passes to the surface only after every step
 * has succeeded. Moving transfers the DC, bitmap and selection handles, and leaves the source
 * empty with null pixels and zero size.
 */
#include "render/dib_surface_win.h"

#include <utility>

namespace halvane::render {

DibSurface DibSurface::create(HDC compatible_with, int32_t width, int32_t height) {
    DibSurface s;
    if (!dib_size_allowed(width, height)) return s;
    win::UniqueDc dc(CreateCompatibleDC(compatible_with));
    // Each early return leaves s empty, and the local handle owners release whatever was made so
    // far.
    if (!dc) return s;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A negative height asks for a top-down DIB, so row 0 of pixels() is the top row.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    win::UniqueBitmap bitmap(CreateDIBSection(dc.get(), &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) return s;
    win::SelectGuard select(dc.get(), bitmap.get());
    if (!select.selected()) return s;
    s.dc_ = std::move(dc);
    s.bitmap_ = std::move(bitmap);
    s.select_ = std::move(select);
    s.pixels_ = static_cast<uint32_t*>(bits);
    s.width_ = width;
    s.height_ = height;
    return s;
}

DibSurface::DibSurface(DibSurface&& other) noexcept
    : dc_(std::move(other.dc_)),
      bitmap_(std::move(other.bitmap_)),
      select_(std::move(other.select_)),
      pixels_(std::exchange(other.pixels_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

DibSurface& DibSurface::operator=(DibSurface&& other) noexcept {
    if (this != &other) {
        // The surface held so far is released first, in its own order.
        { const DibSurface old(std::move(*this)); }
        dc_ = std::move(other.dc_);
        bitmap_ = std::move(other.bitmap_);
        select_ = std::move(other.select_);
        // exchange leaves the moved-from object with null pixels and zero size.
        pixels_ = std::exchange(other.pixels_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

}  // namespace halvane::render
