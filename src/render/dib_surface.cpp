/*
 * Checks a scratch surface size: both sides must be positive and the area must stay within
 * kMaxDibPixels. Each side is bounded first, so the product cannot overflow.
 */
#include "render/dib_surface.h"

namespace halvane::render {

bool dib_size_allowed(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return false;
    if (width > kMaxDibPixels || height > kMaxDibPixels) return false;
    return width * height <= kMaxDibPixels;
}

}  // namespace halvane::render
