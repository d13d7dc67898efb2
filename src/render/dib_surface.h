#pragma once
// The size rule of the scratch 32-bit surfaces (DibSurface in
// dib_surface_win.h) made for work outside the frame: area capture and the
// like.

#include <cstdint>

namespace halvane::render {

// Largest scratch surface made, in pixels.
inline constexpr int64_t kMaxDibPixels = 34'000'000;

// A surface is made only for width > 0, height > 0 and width x height <=
// kMaxDibPixels.
bool dib_size_allowed(int64_t width, int64_t height);

}  // namespace halvane::render
