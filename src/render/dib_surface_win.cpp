#include <windows.h>

#include <utility>

#include "render/dib_surface.h"

namespace halvane::render {

DibSurface DibSurface::create(HDC__* compatible_with, int32_t width, int32_t height) {
    DibSurface s;
    if (!dib_size_allowed(width, height)) return s;
    HDC dc = CreateCompatibleDC(compatible_with);
    if (dc == nullptr) return s;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        DeleteDC(dc);
        return s;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    if (old == nullptr || old == HGDI_ERROR) {
        DeleteObject(bitmap);
        DeleteDC(dc);
        return s;
    }
    s.dc_ = dc;
    s.bitmap_ = bitmap;
    s.old_ = old;
    s.pixels_ = static_cast<uint32_t*>(bits);
    s.width_ = width;
    s.height_ = height;
    return s;
}

void DibSurface::release() {
    if (dc_ != nullptr) {
        SelectObject(dc_, static_cast<HGDIOBJ>(old_));
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    dc_ = nullptr;
    bitmap_ = nullptr;
    old_ = nullptr;
    pixels_ = nullptr;
    width_ = height_ = 0;
}

DibSurface::~DibSurface() { release(); }

DibSurface::DibSurface(DibSurface&& other) noexcept { *this = std::move(other); }

DibSurface& DibSurface::operator=(DibSurface&& other) noexcept {
    if (this != &other) {
        release();
        std::swap(dc_, other.dc_);
        std::swap(bitmap_, other.bitmap_);
        std::swap(old_, other.old_);
        std::swap(pixels_, other.pixels_);
        std::swap(width_, other.width_);
        std::swap(height_, other.height_);
    }
    return *this;
}

}  // namespace halvane::render
