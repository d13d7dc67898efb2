#pragma once
// The shared icon set, drawn as vector shapes into an 18 x 18 DIP box, and
// the pieces of the icon cache that do not need the platform: where an icon
// lands in device pixels (whole pixel plus quarter-pixel phase), the cache
// key, and cutting a rasterised icon out of its scratch buffer as a mask.

#include <cstdint>
#include <vector>

#include "render/canvas.h"

namespace halvane::render {

enum IconId : int {
    IconNone = 0,
    IconNote = 2,
    IconTray = 3,
    IconTrayLarge = 4,
    IconCalendar = 5,
    IconList = 6,
    IconStopwatch = 7,
    IconSpeaker = 8,
    IconLyrics = 9,
    IconGear = 10,
    IconPicture = 11,
    IconClipboard = 12,
    IconDocument = 13,
    IconMagnifier = 14,
};

inline constexpr int kSpeakerMuted = 4;

// Draws icon `icon` with its origin at (x, y) DIP. Unknown ids (and 0, 1)
// draw nothing.
void draw_icon_shapes(Canvas& c, int icon, int variant, float x, float y, Colour colour);

// The speaker's variant: 4 muted, 0 silent (level <= 0.001 or unknown), 1
// below 0.34, 2 below 0.67, else 3.
int speaker_variant(double level, bool muted);

// Where an icon drawn at (x, y) DIP (slide and offset already applied) lands:
// whole device pixel and quarter-pixel phase 0..3 on each axis.
struct IconPosition {
    int32_t base_x = 0;
    int32_t base_y = 0;
    int phase_x = 0;
    int phase_y = 0;
    friend bool operator==(const IconPosition&, const IconPosition&) = default;
};
IconPosition icon_position(float x, float y, double dpi_scale);

struct IconKey {
    int icon = 0;
    int variant = 0;
    int phase_x = 0;
    int phase_y = 0;
    friend bool operator==(const IconKey&, const IconKey&) = default;
};
// A compact code for hashing: unique for ids and variants below 256.
uint32_t icon_key_code(const IconKey& k);

// Origin (DIP) at which an icon is drawn into the scratch canvas for a phase:
// 4 pixels of margin plus the phase.
PointF icon_raster_origin(int phase_x, int phase_y, double dpi_scale);

// Side of the square scratch buffer, in pixels.
inline constexpr int kIconScratchSide = 96;

// An icon's coverage, cut from the scratch buffer: the blue bytes of the
// bounding box of non-zero blue, positioned relative to the icon's device
// origin (box position minus the 4-pixel margin). Empty when nothing was
// drawn.
struct IconMask {
    int32_t offset_x = 0;
    int32_t offset_y = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> coverage;  // width x height, row-major
    bool empty() const { return width == 0 || height == 0; }
};
// pixels: 0xAARRGGBB words, stride in pixels.
IconMask extract_icon_mask(const uint32_t* pixels, int width, int height, int stride);

}  // namespace halvane::render
