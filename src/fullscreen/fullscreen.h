#pragma once
// The decisions of fullscreen hiding and minimal mode, as pure functions:
// which foreground window counts as fullscreen, which screen areas the
// covering test samples, whether a sample shows content, and the hysteresis
// that turns raw covering results into minimal mode.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "fullscreen/screen_host.h"

namespace halvane::fullscreen {

inline constexpr double kCheckPeriod = 0.25;  // seconds between checks of each kind
inline constexpr int32_t kEdgeTolerance = 2;  // pixels
inline constexpr int kForegroundClassChars = 32;
inline constexpr int kUnderClassChars = 64;
inline constexpr double kMinimalHold = 3.0;   // seconds between switches
inline constexpr uint8_t kStreakOn = 2;
inline constexpr uint8_t kStreakOff = 8;

// Shell windows that never count as fullscreen.
bool is_shell_class(std::string_view class_name);
// The desktop (under the notch it never counts as content).
bool is_desktop_class(std::string_view class_name);

// The foreground window (with its class name) counts as fullscreen on the
// monitor: visible, not minimised, not a shell window, not cloaked, not a
// maximised window with a caption or sizing border, and reaching every edge
// of the monitor within 2 pixels.
bool is_fullscreen(const WindowInfo& window, std::string_view class_name, const RectI& monitor);
// The rectangle reaches every edge of the monitor within 2 pixels. A window
// whose rectangle does not is no fullscreen window: its frame bounds lie
// within that rectangle.
bool reaches_edges(const RectI& r, const RectI& monitor);

// The collapsed width the covering test uses (layout units).
double collapsed_width(double media, double timer, double lyrics_width, double lyrics_shown);

// The notch's span and the sample rectangles in screen pixels.
struct CoverArea {
    int32_t left = 0;    // L
    int32_t right = 0;   // R
    int32_t top = 0;     // the monitor's top (0 on the primary one)
    int32_t height = 0;  // h
    std::vector<RectI> samples;
};
// minimal_full: minimal mode is on and MinimalProgress > 0.99 (the areas the
// bar leaves free are sampled too).
CoverArea cover_area(double width, double dpi_scale, int32_t screen_width, bool minimal_full);
// The same on the monitor that shows the notch (device pixels of the virtual
// screen): every rectangle moved by the monitor's origin.
CoverArea cover_area(double width, double dpi_scale, const RectI& monitor, bool minimal_full);

// The window lies under the notch's span.
bool under_notch(const RectI& r, const CoverArea& area);

// Fewer than 97 % of the pixels lie near the most frequent colour (top four
// bits per channel, a summed channel difference below 49).
bool shows_content(std::span<const uint32_t> pixels);

struct CoveringState {
    bool minimal_active = false;
    bool last = false;     // covering_last
    uint8_t streak = 0;    // covering_streak
    double switch_time = -1e9;  // minimal_switch_time
    double wide_width = 0;      // minimal_wide_width
};

// Feeds one raw result; true when minimal_active changed.
bool covering_step(CoveringState& s, bool covering, double now, double width);

// When a check of the other programs' windows runs. The desktop may report
// the window events it has seen (foreground changes, windows shown, hidden,
// moved or resized); while it does, a check runs only when events arrived
// since the last one, when its own inputs changed, when the last one asked to
// keep watching (a window under the notch may change its pixels without any
// event), or as a safety net every kSafetyPeriod. Never more often than every
// kCheckPeriod. Without events every check runs at that pace.
inline constexpr double kSafetyPeriod = 2.0;  // seconds

struct CheckSchedule {
    double last = -1e9;      // when the check last ran
    uint64_t events = 0;     // the desktop's event count then
    uint64_t inputs = 0;     // the check's own inputs then (a digest)
    bool watching = false;   // the last check asked to run again at full pace
};

// events: the desktop's count of window events so far; nothing when it
// reports none.
bool check_due(const CheckSchedule& s, std::optional<uint64_t> events, uint64_t inputs, double now);
void check_ran(CheckSchedule& s, std::optional<uint64_t> events, uint64_t inputs, double now,
               bool watching);

}  // namespace halvane::fullscreen
