#pragma once
// Scratch 32-bit surfaces with their own memory device context, for work
// outside the frame (area capture and the like). The handle types are the
// system's own, declared here without the system headers.

#include <cstdint>

struct HDC__;
struct HBITMAP__;

namespace halvane::render {

// Largest scratch surface made, in pixels.
inline constexpr int64_t kMaxDibPixels = 34'000'000;

// A surface is made only for width > 0, height > 0 and width x height <=
// kMaxDibPixels.
bool dib_size_allowed(int64_t width, int64_t height);

#ifdef _WIN32
// Memory DC compatible with a given DC, with a top-down 32-bit DIB selected
// into it. Move-only; releasing selects the old object back, deletes the
// bitmap, then the DC.
class DibSurface {
public:
    DibSurface() = default;
    // An empty surface (valid() false) when the size is refused or any step
    // fails; whatever was made so far is released.
    static DibSurface create(HDC__* compatible_with, int32_t width, int32_t height);
    ~DibSurface();
    DibSurface(DibSurface&& other) noexcept;
    DibSurface& operator=(DibSurface&& other) noexcept;
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    bool valid() const { return dc_ != nullptr; }
    HDC__* dc() const { return dc_; }
    HBITMAP__* bitmap() const { return bitmap_; }
    uint32_t* pixels() const { return pixels_; }  // 0xAARRGGBB, rows top-down
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

private:
    void release();

    HDC__* dc_ = nullptr;
    HBITMAP__* bitmap_ = nullptr;
    void* old_ = nullptr;  // the previously selected object
    uint32_t* pixels_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
};
#endif

}  // namespace halvane::render
