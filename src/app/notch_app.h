#pragma once
// The notch's logic behind its window procedure: input routing with gating,
// the private messages, the frame tick, placement and the self-test script.
// The Win32 window procedure only translates messages into these calls.
//
// NotchApp routes: it decides which feature a message goes to and holds none
// of a feature's logic (the File Shelf's is in ShelfFeature and src/shelf).
// Its members are defined by concern: notch_app.cpp (state, panel, saving and
// the window's own messages), notch_app_geometry.cpp, notch_app_input.cpp and
// notch_app_tick.cpp (the frame tick and paint).

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/fullscreen_feature.h"
#include "app/host.h"
#include "app/notifications_feature.h"
#include "app/shelf_feature.h"
#include "base/clock.h"
#include "render/canvas.h"
#include "render/panel.h"

namespace halvane {

class SmokeTest;

// How AppState is built.
struct AppConfig {
    bool smoke_mode = false;
    double dpi_scale = 1.0;
    // The loaded settings and tab set (defaults in smoke-test mode).
    Settings settings;
    TabSet tabs;
    // Reads and writes the data folder; none in smoke-test mode.
    const DataFolder* data = nullptr;
    // Whether the system plays client-area animations (nullopt: unknown).
    std::optional<bool> client_area_animation;
    // Starts the notification reader; empty for the platform's.
    ReaderStarter start_notification_reader;
};

class NotchApp {
public:
    NotchApp(Host& host, Clock& clock, const AppConfig& config);
    ~NotchApp();
    NotchApp(const NotchApp&) = delete;
    NotchApp& operator=(const NotchApp&) = delete;

    AppState& state() { return state_; }
    const AppState& state() const { return state_; }

    // Window messages. Points are window coordinates in device pixels.
    void on_destroy();
    // The session ends (sign-out, shutdown): the process ends after this
    // without on_destroy, so this saves what on_destroy saves.
    void on_end_session();
    void on_kill_focus();
    void on_setting_change(std::optional<bool> client_area_animation);
    void on_display_change();
    void on_escape();
    void on_char(char16_t unit);
    void on_mouse_move(PointF px);
    void on_left_down(PointF px);
    void on_left_up(PointF px);
    void on_right_up(PointF px);
    // Screen coordinates in device pixels; delta in wheel units (120 a notch).
    void on_wheel(PointF screen_px, int delta, bool horizontal);
    void on_mouse_leave();
    void on_capture_changed();
    void on_cancel_mode();
    // WM_DROPFILES with its paths already read.
    void on_drop_files_message(const std::vector<std::string>& paths);

    // The drop target's synchronous messages; true means refuse.
    bool on_drag_enter();
    bool on_drag_leave();
    bool on_drop_files(const std::vector<std::string>& paths);
    bool on_drag_over(PointF screen_px);

    // The frame tick.
    void on_tick();
    // Draws one frame through the canvas (after it was cleared to black).
    void paint(render::Canvas& canvas);

    // After the message loop's drag-out ended.
    void on_drag_out_finished(bool cursor_outside);

    // Geometry shared by painting and input.
    float panel_width() const;
    bool input_gated() const;
    render::TabBarState tab_bar_state() const;
    TabBarGeometry tab_bar_geometry() const;
    // Window layout units to the current page's coordinates.
    PointF to_page(PointF dip) const;
    // The cursor lies outside the window rectangle.
    bool cursor_outside_window();

    // Opens or closes the panel; both go through the placement.
    void open_panel();
    void close_panel();
    void request_placement();
    // The tab the panel shows next.
    void select_tab(Tab tab);

    // Notification banners: the reader's start and stop follow the
    // `notifications` setting (apply_setting); unavailable() tells the
    // settings page to show "Banners unavailable".
    NotificationsFeature& notifications() { return notifications_; }
    const NotificationsFeature& notifications() const { return notifications_; }

    // The fullscreen check in its start-up form, before the window is first
    // shown; true when the notch is to stay hidden.
    bool start_up_fullscreen_check();

    // Loads and saves the tab set (nothing in smoke-test mode).
    void save_edition_if_needed();


private:
    friend class SmokeTest;

    PointF to_dip(PointF px) const {
        const float scale = float(state_.dpi_scale);
        return {px.x / scale, px.y / scale};
    }
    bool keeps_panel_open() const;
    void save_before_exit();
    // Writes edition.txt now (nothing without a data folder).
    void write_edition();
    void clear_hover();
    void close_if_cursor_outside();
    void update_hover(PointF dip);
    void end_tab_drag(bool release_capture);
    static std::array<bool, notch::kKnobCount> knob_states(const Settings& settings);

    Host& host_;
    Clock& clock_;
    const DataFolder* data_;
    AppState state_;
    ShelfFeature shelf_;
    NotificationsFeature notifications_;
    FullscreenFeature fullscreen_;
    std::unique_ptr<SmokeTest> smoke_;
    std::optional<std::array<int32_t, 4>> last_placement_;
};

}  // namespace halvane
