#pragma once
// Curves derived from the animated values: how far the open panel's content
// has faded in, and how the pages move during a tab switch. The animation
// step reads them to tell what can be seen; the panel frame paints with them.

#include "base/tabs.h"

namespace halvane::notch {

// Elements at or below this opacity are not drawn.
inline constexpr float kInvisible = 0.001f;

// Clamps to 0..1; a value that is not a number gives 0.
float clamp_to_unit(double v);

// t²(3 − 2t).
float smoothstep(float t);

// ContentEase: opacity of the open panel's content for an OpenProgress.
float content_ease(double open_progress);

struct PageMotion {
    float opacity = 0;
    float offset = 0;  // DIP, added to the page's x origin
};
// The page transition for `tab` from `from` to `to` at `progress`; the
// direction follows the tabs' places in `order`.
PageMotion page_motion(Tab tab, Tab from, Tab to, double progress, const TabOrder& order);
// The opacity part of page_motion alone.
float page_opacity(Tab tab, Tab from, Tab to, double progress);

}  // namespace halvane::notch
