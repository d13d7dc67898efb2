#pragma once
// The notch's size as a continuous function of its animated fractions, and
// where the window goes on its monitor.

#include <cstdint>

#include "base/geometry.h"

namespace halvane::notch {

// Largest panel ever drawn, in layout units.
inline constexpr double PanelMaxWidth = 668;
inline constexpr double PanelMaxHeight = 284;

inline constexpr double kCollapsedWidth = 200;
inline constexpr double kCollapsedHeight = 36;
inline constexpr double kWideExtra = 120;      // music or timer
inline constexpr double kLyricsBaseWidth = 320;
inline constexpr double kMinimalWidth = 120;
inline constexpr double kMinimalHeight = 6;
inline constexpr double kBannerWidth = 380;
inline constexpr double kBannerHeight = 78;
inline constexpr double kOpenWidth = 540;
inline constexpr double kOpenHeight = 244;

// The animated values the size depends on (current values, not targets).
struct NotchFractions {
    double open = 0;            // OpenProgress
    double media = 0;           // MediaShown
    double timer = 0;           // TimerShown
    double lyrics_shown = 0;    // LyricsShown
    double lyrics_width = 320;  // LyricsWidth, layout units
    double banner = 0;          // BannerProgress
    double minimal = 0;         // MinimalProgress
    friend bool operator==(const NotchFractions&, const NotchFractions&) = default;
};

struct NotchSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const NotchSize&, const NotchSize&) = default;
};

// Width and height in layout units.
NotchSize notch_size(const NotchFractions& f);

// The window rectangle in device pixels. Applied with
// SetWindowPos(hwnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE): the
// notch never takes the activation. A failed call is ignored; the next
// placement retries with the values of that moment.
struct Placement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// screen_width: GetSystemMetrics(SM_CXSCREEN) of the primary screen.
Placement compute_placement(const NotchSize& size, double dpi_scale, int32_t screen_width);
// The same at the top centre of one monitor (device pixels of the virtual
// screen); the primary monitor at the origin gives the placement above.
Placement compute_placement(const NotchSize& size, double dpi_scale, const RectI& monitor);

}  // namespace halvane::notch
