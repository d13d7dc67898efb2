#pragma once
// Where a cover-art tile goes and which cached tile fits, for the full-opacity
// cover art drawn once per size, radius and quarter-pixel phase.

#include <cstdint>
#include <optional>

namespace halvane::render {

// Side of the cover-art bitmap in pixels.
inline constexpr int32_t kCoverArtSide = 136;
// Largest device size of a cached tile.
inline constexpr double kMaxArtTileSize = 1024;

struct ArtTileKey {
    int32_t size4 = 0;    // round(device size x 4)
    int32_t radius4 = 0;  // round(device radius x 4)
    int32_t phase_x = 0;  // 0..3
    int32_t phase_y = 0;
    friend bool operator==(const ArtTileKey&, const ArtTileKey&) = default;
};

struct ArtTilePlan {
    ArtTileKey key;
    int32_t frame_x = 0;  // whole device pixel of the art's left edge
    int32_t frame_y = 0;
    double size = 0;      // device size s
    double radius = 0;    // device radius
    int32_t side = 0;     // tile side ceil(s) + 3
    double offset_x = 0;  // where the square starts inside the tile: phase / 4 + 1
    double offset_y = 0;
};

// The tile for art at (x, y) of `size` DIP with corner `radius` DIP, or
// nothing when the device size is outside (0, 1024] or a value is not finite.
std::optional<ArtTilePlan> plan_art_tile(float x, float y, float size, float radius,
                                         float scale);

}  // namespace halvane::render
