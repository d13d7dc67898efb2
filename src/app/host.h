#pragma once
// What the notch's logic asks of its window. The Win32 window implements it;
// tests use a fake, so input routing, the frame tick and the self-test run
// natively.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "fullscreen/screen_host.h"
#include "notch/displays.h"

namespace halvane::templates {
class TextMetrics;
}

namespace halvane {

class Host {
public:
    virtual ~Host() = default;

    // Repaint the whole window (no erase).
    virtual void invalidate() = 0;
    // Paint now if anything is invalid.
    virtual void update_window() = 0;
    // Move and size the window: topmost, never activated. Device pixels.
    // False when the window could not be placed.
    virtual bool place_window(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Width of the primary screen in device pixels.
    virtual int32_t screen_width() = 0;
    // The connected displays, each with its device and friendly name, its
    // rectangle on the virtual screen and its DPI. Empty where they are not
    // known: the notch then stays on the primary screen of screen_width().
    virtual std::vector<notch::Display> displays() { return {}; }
    // The pointer on the virtual screen in device pixels; nothing when it is
    // not known.
    struct ScreenPoint {
        int32_t x = 0;
        int32_t y = 0;
    };
    virtual std::optional<ScreenPoint> pointer_on_screen() { return std::nullopt; }
    // The window's scale changed: fonts, text and icon caches and the frame
    // surface are made again at this scale before the next frame is drawn.
    virtual void set_scale(double dpi_scale) { (void)dpi_scale; }
    // The window rectangle on the screen in device pixels.
    virtual RectI window_rect() = 0;
    // The cursor in window device pixels.
    virtual PointF cursor_in_window() = 0;

    virtual void set_capture() = 0;
    virtual void release_capture() = 0;
    // Ask for a mouse-leave notification.
    virtual void track_mouse_leave() = 0;
    // The system drag distance (each at least 1) in device pixels.
    virtual int32_t drag_distance_x() = 0;
    virtual int32_t drag_distance_y() = 0;

    // Run the drag-out that the state's drag-out request describes, from the
    // message loop.
    virtual void post_drag_out() = 0;
    // Send one of the private messages to the window itself, synchronously.
    virtual intptr_t send_to_self(uint32_t message, const std::vector<std::string>* paths) = 0;

    // Shell actions.
    virtual void open_path(std::string_view path) = 0;
    virtual void reveal_path(std::string_view path) = 0;
    virtual std::vector<std::string> choose_files() = 0;
    virtual void warning_box(std::string_view text) = 0;

    // The banner icon the renderer draws: 96 x 96 premultiplied ARGB; empty
    // removes it.
    virtual void set_banner_icon(std::span<const uint32_t> pixels) { (void)pixels; }
    // Opens an app through explorer.exe with the given parameters
    // (ShellExecuteW "open", SW_SHOWNORMAL); failures are ignored.
    virtual void open_app(std::string_view parameters) { (void)parameters; }
    // The user presents (SHQueryUserNotificationState: presentation mode).
    virtual bool presentation_mode() { return false; }
    // The desktop the fullscreen and covering checks look at; none where
    // there is no desktop to look at.
    virtual fullscreen::ScreenHost* desktop() { return nullptr; }

    virtual void trim_working_set() = 0;
    virtual void destroy_window() = 0;
    // Replace ./smoke-result.txt with the line; failures are ignored.
    virtual void write_smoke_result(std::string_view line) = 0;

    // Bring the window to the foreground and give it the keyboard focus
    // (SetForegroundWindow, SetFocus), so that typed characters arrive.
    virtual void take_keyboard_focus() {}
    // MessageBeep(MB_ICONASTERISK).
    virtual void beep_asterisk() {}
    // Place the IME composition window at a point of the window (device
    // pixels).
    virtual void set_ime_position(PointF) {}
    // Measures text in the editor's font; nullptr when there is none.
    virtual templates::TextMetrics* text_metrics() { return nullptr; }
    // Shift is held (for Shift+click in text fields).
    virtual bool shift_down() { return false; }
    // The cover art the frame draws: 136 x 136 0x00RRGGBB pixels, or an
    // empty list to remove it.
    virtual void set_cover_art(std::span<const uint32_t> pixels) { (void)pixels; }
};

}  // namespace halvane
