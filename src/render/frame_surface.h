#pragma once
// The size of the one off-screen frame (FrameSurface in
// frame_surface_win.h), large enough for the largest panel.

#include <cstdint>

#include "base/geometry.h"

namespace halvane::render {

// The largest panel ever drawn, in DIP.
inline constexpr int32_t kPanelMaxWidth = 668;
inline constexpr int32_t kPanelMaxHeight = 284;

// The frame's size in device pixels: ceil(668 x scale) by ceil(284 x scale).
SizeI frame_surface_size(float scale);

}  // namespace halvane::render
