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
#include "app/modes.h"
#include "app/page.h"
#include "app/settings_tab.h"
#include "app/planner_feature.h"
#include "app/settings_feature.h"
#include "app/media_feature.h"
#include "app/lyrics_feature.h"
#include "app/notifications_feature.h"
#include "app/shelf_feature.h"
#include "app/tray_feature.h"
#include "app/clipboard_feature.h"
#include "app/templates_feature.h"
#include "app/screenshots_feature.h"
#include "app/capture_feature.h"
#include "app/volume_feature.h"
#include "app/update_feature.h"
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
    // The tray icon, Run key and shortcut registrar; none in smoke-test mode.
    tray::TraySystem* tray_system = nullptr;
    // The system clipboard for the clipboard history (none: history stays off).
    clipboard::ClipboardSystem* clipboard = nullptr;
    // The media-session broker the media worker polls (none: no worker).
    // Never used in smoke-test mode.
    std::shared_ptr<media::MediaBroker> media_broker;
    // The Screenshots page's system pieces; none starts no workers.
    std::shared_ptr<screenshots::ScreenshotsSystem> screenshots_system;
    // Starts the notification reader; empty for the platform's.
    ReaderStarter start_notification_reader;
    // The lyrics services (the test build of the program points them at a
    // loopback server) and the lyrics worker's start (empty: the real worker).
    LyricsServices lyrics_services = default_lyrics_services();
    LyricsWorkerStarter start_lyrics_worker;
    // Opens the area-selection window (empty: every capture fails to start).
    capture::AreaCaptureStarter start_area_capture;
    // Core Audio sessions and the companion player for the shown player's
    // volume (none: the volume stays unknown). Never used in smoke-test mode.
    VolumeConfig volume;
    // Starts the update jobs and the installer (none: a check fails at once).
    std::shared_ptr<update::UpdateSystem> update_system;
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
    // WM_DISPLAYCHANGE and the arrival or removal of a monitor: the displays
    // are read again, the choice resolved again and the notch placed again.
    void on_display_change();
    // WM_DPICHANGED: the window's display now has this DPI.
    void on_dpi_changed(uint32_t dpi);
    // The `display` setting changed (the tray's "Display" submenu): stored,
    // resolved and the notch placed on the display it names.
    void set_display_choice(const notch::DisplayChoice& choice);
    void on_escape();
    // WM_CHAR for a focused text field; false when no field has the focus.
    bool on_char(char16_t unit);
    // WM_KEYDOWN and WM_CHAR for the page that takes keys first (Templates,
    // while it is current); true when it took the message.
    bool on_key_down(uint32_t virtual_key, KeyMods mods);
    bool on_page_char(char16_t unit);
    void on_mouse_move(PointF px);
    void on_left_down(PointF px, bool ctrl = false, bool shift = false);
    void on_left_up(PointF px);
    void on_right_up(PointF px);
    // Screen coordinates in device pixels; delta in wheel units (120 a notch).
    void on_wheel(PointF screen_px, int delta, bool horizontal);
    void on_mouse_leave();
    void on_capture_changed();
    void on_cancel_mode();
    // WM_DROPFILES with its paths already read.
    void on_drop_files_message(const std::vector<std::string>& paths);
    // WM_CLIPBOARDUPDATE (false) and WM_APP_CLIPBOARD_DONE (true).
    void on_clipboard_message(bool job_done);
    // WM_APP_TEMPLATE_CLIPBOARD_DONE (false) and WM_APP_TEMPLATE_SEARCH_PASTE (true).
    void on_template_clipboard_message(bool search_paste);

    // The drop target's synchronous messages; true means refuse.
    bool on_drag_enter();
    bool on_drag_leave();
    bool on_drop_files(const std::vector<std::string>& paths);
    bool on_drag_over(PointF screen_px);

    // The frame tick.
    void on_tick();
    // Draws one frame through the canvas (after it was cleared to black).
    void paint(render::Canvas& canvas);

    // WM_APP_SCREENSHOTS_SCANNED and WM_APP_SCREENSHOT_SAVED.
    void on_screenshots_scanned() { screenshots_.on_scanned(); }
    void on_screenshot_saved() { screenshots_.on_saved(); }
    // Ctrl+A; true when the current page took it.
    bool on_select_all();
    // The tray's "Screenshot settings…".
    void show_screenshot_options() { screenshots_.show_options(); }
    ScreenshotsFeature& screenshots() { return screenshots_; }
    CaptureFeature& capture() { return capture_; }

    // After the message loop's drag-out ended.
    void on_drag_out_finished(bool cursor_outside);

    // The modes in force now; every part that stands down in a mode asks
    // this (see modes.h for what each suspends).
    Modes modes() const;
    // The page of a tab, and of the current one.
    Page& page(Tab tab) { return *pages_[tab_id(tab)]; }
    Page& current_page() { return page(state_.current_tab); }
    // The tab is the current one; the panel is open on it.
    bool is_current(Tab tab) const { return state_.current_tab == tab; }
    bool shows_page(Tab tab) const { return state_.panel_open && is_current(tab); }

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
    // The display that shows the notch now; nullptr when the displays are
    // not known.
    const notch::Display* notch_display() const;
    // The tab the panel shows next.
    void select_tab(Tab tab);

    // The clipboard history's writer, also for the Templates page.
    ClipboardFeature& clipboard() { return clipboard_; }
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
    // Writes edition.txt now (after the tab set changed).
    void store_edition() { write_edition(); }

    // The tray icon, its menu and the area-screenshot shortcut.
    TrayFeature& tray() { return tray_; }
    // The Settings page.
    SettingsFeature& settings() { return settings_; }
    // WM_APP_TRAY (the mouse message), the "TaskbarCreated" message, WM_HOTKEY.
    void on_tray(uint32_t mouse_message) { tray_.on_tray_message(mouse_message); }
    void on_taskbar_created() { tray_.on_taskbar_created(); }
    void on_hotkey(int id) { tray_.on_hotkey(id); }
    // WM_KEYDOWN / WM_SYSKEYDOWN while a shortcut is being captured.
    void on_capture_key(const settings_page::CaptureKey& key) {
        settings_.on_capture_key(key);
    }

    // The panel closes by itself this many seconds from now, when the
    // pointer is outside the window and nothing holds it open then.
    void schedule_auto_close(double seconds_from_now);
    // The Calendar, To-do and Focus Timer pages.
    PlannerFeature& planner() { return planner_; }

    TemplatesFeature& templates() { return templates_; }
    // Online lyrics: the worker, the lyrics view and the collapsed lyric line.
    LyricsFeature& lyrics() { return lyrics_; }
    // The shown player's volume on the Now Playing page.
    VolumeFeature& volume() { return volume_; }
    // The update page (a sub-page of Settings) and WM_APP_UPDATE_PROGRESS.
    UpdateFeature& update() { return update_; }
    void on_update_progress() { update_.on_progress(); }

private:
    friend class SmokeTest;

    PointF to_dip(PointF px) const {
        const float scale = float(state_.dpi_scale);
        return {px.x / scale, px.y / scale};
    }
    bool keeps_panel_open() const { return modes().suspends(Duty::LeaveClose); }
    // The page whose press, drag or selection owns the pointer, if any.
    Page* pointer_holder() const;
    // Pages in registration order, each once (the planner serves three tabs).
    template <typename F>
    void each_page(F&& f) const {
        for (Page* p : page_list_) f(*p);
    }
    void register_page(Tab tab, Page& page);
    void save_before_exit();
    // Writes edition.txt now (nothing without a data folder).
    void write_edition();
    void clear_hover();
    void close_if_cursor_outside();
    void update_hover(PointF dip);
    bool clear_page_hover();
    void end_tab_drag(bool release_capture);
    void check_auto_close(double now);
    // Resolves the display choice against the known displays and puts the
    // notch there, at that display's scale.
    void place_on_display();
    // A new DpiScale: the window's drawing resources follow on the next
    // frame; the layout and every animation stay in layout units.
    void apply_scale(double dpi_scale);
    // "Display with the pointer", once a tick.
    void follow_pointer(double now);
    // The display under the pointer now (empty when none or unknown).
    std::string pointer_display();
    // Fills the tray's and the Settings page's entries into other features.
    void connect_features();
    static std::array<bool, notch::kKnobCount> knob_states(const Settings& settings);
    // The Notifications switch shows what takes effect: off while banners
    // are unavailable (the setting on, the reader not running).
    bool notifications_switch_off() const;

    Host& host_;
    Clock& clock_;
    const DataFolder* data_;
    AppState state_;
    ShelfFeature shelf_;
    PlannerFeature planner_;
    TrayFeature tray_;
    SettingsFeature settings_;
    ClipboardFeature clipboard_;
    TemplatesFeature templates_;
    LyricsFeature lyrics_;
    MediaFeature media_;
    ScreenshotsFeature screenshots_;
    NotificationsFeature notifications_;
    FullscreenFeature fullscreen_;
    CaptureFeature capture_;
    VolumeFeature volume_;
    UpdateFeature update_;
    SettingsTab settings_tab_;
    std::array<Page*, kTabCount> pages_{};
    std::vector<Page*> page_list_;
    std::unique_ptr<SmokeTest> smoke_;
    std::optional<std::array<int32_t, 4>> last_placement_;
};

}  // namespace halvane
