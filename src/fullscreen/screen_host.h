#pragma once
// What the fullscreen and covering checks ask of the desktop: the foreground
// window, the notch's monitor, the top-level windows in z-order, screen
// pixels, and showing or hiding the notch. The Win32 desktop implements it;
// tests use a scripted desktop.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace halvane::fullscreen {

// One top-level window as the checks see it.
struct WindowInfo {
    uintptr_t handle = 0;
    bool is_notch = false;
    bool is_desktop = false;  // the desktop window itself (GetDesktopWindow)
    bool visible = true;
    bool minimised = false;
    bool maximised = false;
    bool caption_or_frame = false;  // WS_CAPTION or WS_THICKFRAME
    bool transparent = false;       // WS_EX_TRANSPARENT
    bool cloaked = false;           // DWM cloaked (false when DWM cannot tell)
    RectI rect;                     // extended frame bounds, else the window rectangle
    RectI window_rect;              // GetWindowRect
};

// What is known of a window before asking for the rest: the checks decide
// most windows from their rectangle alone, and each question about another
// program's window may be a round trip to the window server.
struct WindowBrief {
    uintptr_t handle = 0;
    bool is_notch = false;
    bool is_desktop = false;  // the desktop window itself (GetDesktopWindow)
    RectI window_rect;        // GetWindowRect
};

class ScreenHost {
public:
    virtual ~ScreenHost() = default;
    // The foreground window; nothing when there is none.
    virtual std::optional<WindowBrief> foreground() = 0;
    // The whole state of a window.
    virtual WindowInfo window_info(uintptr_t handle) = 0;
    // The class name of a window, at most max_chars characters (UTF-8).
    virtual std::string class_name(uintptr_t handle, int max_chars) = 0;
    // The full rectangle of the monitor the notch is on (the primary one when
    // it is on none); nothing when it cannot be read.
    virtual std::optional<RectI> notch_monitor() = 0;
    // How many window events (foreground changes, top-level windows shown,
    // hidden, moved, resized, made or destroyed) the desktop has seen so far;
    // nothing when it does not watch for them, and the checks then poll.
    virtual std::optional<uint64_t> window_events() { return std::nullopt; }
    // The displays changed: whatever is kept of them is stale.
    virtual void display_changed() {}
    // Visits the top-level windows, hidden ones too, from the top of the
    // z-order until the visitor returns false.
    virtual void walk_windows(const std::function<bool(const WindowBrief&)>& visit) = 0;
    // The screen pixels of a rectangle as 0x00RRGGBB, row-major; nothing
    // when they cannot be captured.
    virtual std::optional<std::vector<uint32_t>> capture(const RectI& r) = 0;
    virtual void hide_notch() = 0;
    virtual void show_notch() = 0;
};

}  // namespace halvane::fullscreen
