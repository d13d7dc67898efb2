/*
 * Computes the notch's layout size by blending the animated fractions in a fixed order (base
 * width, then minimal, banner and open), and turns that size into a top-centred window rectangle
 * in device pixels.
 */
#include "notch/geometry.h"

#include <algorithm>
#include <cmath>

#include "base/geometry.h"

namespace halvane::notch {

NotchSize notch_size(const NotchFractions& f) {
    // A NaN timer counts as not shown, leaving only the media fraction.
    const double wide = std::isnan(f.timer) ? f.media : std::max(f.media, f.timer);
    const double base = kCollapsedWidth + kWideExtra * wide +
                        std::max(0.0, f.lyrics_width - kLyricsBaseWidth) * f.lyrics_shown;
    double width = base + (kMinimalWidth - base) * f.minimal;
    double height = kCollapsedHeight - (kCollapsedHeight - kMinimalHeight) * f.minimal;
    const double b = std::max(f.banner, 0.0);
    // Each blend starts from the previous result, so open overrides banner, which overrides
    // minimal: at open = 1 the size is 540 x 244 whatever else is set.
    width += (kBannerWidth - width) * b;
    height += (kBannerHeight - height) * b;
    width += (kOpenWidth - width) * f.open;
    height += (kOpenHeight - height) * f.open;
    return NotchSize{std::min(width, PanelMaxWidth), std::min(height, PanelMaxHeight)};
}

Placement compute_placement(const NotchSize& size, double dpi_scale, int32_t screen_width) {
    // A size can never be negative; a spring overshooting past a bound must
    // not turn into a huge unsigned window size.
    const int32_t w = std::max<int32_t>(0, round_sat(size.width * dpi_scale));
    const int32_t h = std::max<int32_t>(0, round_sat(size.height * dpi_scale));
    const int64_t x = (static_cast<int64_t>(screen_width) - w) / 2;
    return Placement{static_cast<int32_t>(x), 0, w, h};
}

Placement compute_placement(const NotchSize& size, double dpi_scale, const RectI& monitor) {
    Placement p = compute_placement(size, dpi_scale, monitor.width());
    // A 1920-wide monitor at left −1920 puts a 400-pixel notch at x = (1920 − 400) / 2 − 1920 =
    // −1160.
    p.x = round_sat(double(p.x) + monitor.left);
    p.y = monitor.top;
    return p;
}

}  // namespace halvane::notch
