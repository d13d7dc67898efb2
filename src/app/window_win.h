#pragma once
// The notch window: its class, procedure and the Win32 side of the host.

#include <windows.h>

#include <memory>

#include "app/drop_target_win.h"
#include "app/frame_pacer.h"
#include "app/host.h"
#include "app/notch_app.h"
#include "base/handles_win.h"
#include "clipboard/clipboard_history.h"
#include "render/renderer.h"
#include "tray/tray_win.h"
#include "templates/text_metrics.h"

namespace halvane {

inline constexpr wchar_t kNotchClassName[] = L"HalvaneTirrelEdition.Notch";
inline constexpr wchar_t kWindowTitle[] = L"Halvane Tirrel Edition";

struct NotchWindow;

class Win32Host final : public Host {
public:
    explicit Win32Host(HWND hwnd) : hwnd_(hwnd) {}

    void invalidate() override;
    void update_window() override;
    bool place_window(int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t screen_width() override;
    void display_changed();  // forgets what it keeps of the displays
    std::vector<notch::Display> displays() override;
    std::optional<ScreenPoint> pointer_on_screen() override;
    void set_scale(double dpi_scale) override;
    // Before a frame is drawn: a renderer at the scale set_scale asked for,
    // with the cover art and banner icon it held.
    void rebuild_renderer(NotchWindow& w);
    RectI window_rect() override;
    PointF cursor_in_window() override;
    void set_capture() override;
    void release_capture() override;
    void track_mouse_leave() override;
    int32_t drag_distance_x() override;
    int32_t drag_distance_y() override;
    void post_drag_out() override;
    intptr_t send_to_self(uint32_t message, const std::vector<std::string>* paths) override;
    void open_path(std::string_view path) override;
    void reveal_path(std::string_view path) override;
    std::vector<std::string> choose_files() override;
    void warning_box(std::string_view text) override;
    void set_banner_icon(std::span<const uint32_t> pixels) override;
    void open_app(std::string_view parameters) override;
    bool presentation_mode() override;
    fullscreen::ScreenHost* desktop() override;
    void trim_working_set() override;
    void destroy_window() override;
    void write_smoke_result(std::string_view line) override;
    void take_keyboard_focus() override;
    void beep_asterisk() override;
    void set_ime_position(PointF px) override;
    templates::TextMetrics* text_metrics() override;
    bool shift_down() override { return GetKeyState(VK_SHIFT) < 0; }
    void set_cover_art(std::span<const uint32_t> pixels) override;

    // A frame was asked for and not yet drawn.
    bool frame_pending = true;

private:
    HWND hwnd_;
    std::unique_ptr<templates::TextMetrics> text_metrics_;
    std::unique_ptr<fullscreen::ScreenHost> desktop_;
    int32_t screen_width_ = 0;  // 0 until read
    std::optional<double> pending_scale_;
    // What the renderer draws from outside, kept for a renderer made anew.
    std::vector<uint32_t> cover_art_;
    std::vector<uint32_t> banner_icon_;
};

// Everything the window procedure reaches through GWLP_USERDATA.
struct NotchWindow {
    // Monitor arrivals and removals (none when the system refused).
    HDEVNOTIFY monitor_notify = nullptr;
    HWND hwnd = nullptr;
    win::ComPtr<NotchDropTarget> drop_target;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<Win32Host> host;
    // The tray icon, Run value and shortcut (none in smoke-test mode); it
    // outlives the app, and removes an icon still shown when it ends.
    std::unique_ptr<tray::Win32TraySystem> tray;
    // The system clipboard of the history; outlives the app that uses it.
    std::unique_ptr<clipboard::ClipboardSystem> clipboard;
    std::unique_ptr<NotchApp> app;
};

// Never lets a C++ exception out: one that reaches it ends the program
// through the fatal-error hook.
LRESULT CALLBACK notch_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;

// Registers the class (nullptr instance: this module).
bool register_notch_class(HINSTANCE instance);
// The layered, topmost tool window at (0, 0), 248 x 42, not yet shown.
HWND create_notch_window(HINSTANCE instance);

// SPI_GETCLIENTAREAANIMATION, when the system answers.
std::optional<bool> client_area_animation();

// Starts the frame pacer thread (detached); false when it cannot be created.
bool start_frame_pacer(NotchWindow& w);

// The drag-out hand-off, run by the message loop for WM_APP_DRAG_OUT.
void run_drag_out(HWND hwnd);

// Told after each frame the window draws, with the renderer's running counts,
// when set. halvane.exe sets none; the fake-broker test build hands them to
// the cost harness.
using FrameCountsObserver = void (*)(const render::Renderer::PresentCounts& counts);
extern FrameCountsObserver frame_counts_observer;

}  // namespace halvane
