/*
 * Converts a DIP placement into device pixels and splits the position into a whole pixel plus a
 * quarter-pixel phase. A tile drawn once per key can then be reused wherever the position falls on
 * the same phase. For example, x = 10.3 at scale 1.5 gives px 15.45, frame_x 15, phase_x
 * round(1.8) = 2 and offset_x 1.5. Size 56 gives s 84, size4 336 and side 87.
 */
#include "render/cover_art.h"

#include <algorithm>
#include <cmath>

#include "base/geometry.h"

namespace halvane::render {

std::optional<ArtTilePlan> plan_art_tile(float x, float y, float size, float radius,
                                         float scale) {
    const double s = static_cast<double>(size) * scale;
    // Written as a negation, so a size that is not a number is also refused.
    if (!(s > 0 && s <= kMaxArtTileSize)) return std::nullopt;
    const double px = static_cast<double>(x) * scale;
    const double py = static_cast<double>(y) * scale;
    const double r = static_cast<double>(radius) * scale;
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(r)) return std::nullopt;
    const double fx = std::floor(px);
    const double fy = std::floor(py);
    ArtTilePlan p;
    p.frame_x = round_sat(fx);
    p.frame_y = round_sat(fy);
    // A fraction of 0.9 rounds to 4 quarters, which is held at 3 to keep the phase in 0..3.
    p.key.phase_x = std::min(round_sat((px - fx) * 4), 3);
    p.key.phase_y = std::min(round_sat((py - fy) * 4), 3);
    p.key.size4 = round_sat(s * 4);
    p.key.radius4 = round_sat(r * 4);
    p.size = s;
    p.radius = r;
    // The square starts at most 1.75 pixels in, so ceil(s) + 3 leaves room for it.
    p.side = static_cast<int32_t>(std::ceil(s)) + 3;
    p.offset_x = p.key.phase_x / 4.0 + 1;
    p.offset_y = p.key.phase_y / 4.0 + 1;
    return p;
}

}  // namespace halvane::render
