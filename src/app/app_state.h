#pragma once
// AppState: every model, setting and piece of view state of the program.
// Owned by the UI thread; workers get copies and answer through channels.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/edition.h"
#include "app/frame_pacer.h"
#include "app/settings.h"
#include "notch/animation.h"
#include "fullscreen/fullscreen.h"
#include "notifications/banner.h"
#include "app/tab_drag.h"
#include "planner/planner_state.h"
#include "media/media_state.h"
#include "lyrics/lyrics_model.h"
#include "shelf/shelf_page.h"
#include "tray/hotkey.h"
#include "clipboard/clipboard_history.h"
#include "templates/templates_page.h"
#include "screenshots/gallery.h"
#include "update/update_page.h"

namespace halvane {

struct DragOutRequest {
    enum class Kind : uint8_t { None, ShelfFiles, Screenshots };
    Kind kind = Kind::None;
    std::vector<std::string> paths;
};

// The media fields of the shown session (src/media).
using MediaState = media::MediaState;

struct AppState {
    // Settings and the tab set.
    Settings settings;
    TabSet tabs;
    Tab saved_selected_tab = Tab::NowPlaying;  // as last written to edition.txt
    TabDrag tab_drag;

    // Panel view state.
    bool panel_open = false;
    Tab current_tab = Tab::NowPlaying;
    int hover_target = -1;   // tab-bar slot or header button
    int hover_element = -1;  // element of the current page
    int pressed_element = -1;

    // Notch animation.
    notch::NotchAnimation anim;
    // DpiScale: device pixels per layout unit on the notch's display.
    double dpi_scale = 1.0;
    // The connected displays (empty: not known), the device of the one that
    // shows the notch (empty: the primary screen) and the pointer follow of
    // "Display with the pointer".
    std::vector<notch::Display> displays;
    std::string display_device;
    notch::PointerFollow pointer_follow;
    bool reduced_motion = false;

    // Frame pacing, shared with the pacer thread.
    std::shared_ptr<PacerShared> pacer = std::make_shared<PacerShared>();
    IdleTrimCounter idle_trim;

    // Models.
    MediaState media;
    shelf::ShelfPage shelf;
    planner::PlannerState planner;
    clipboard::ClipboardHistory clipboard;
    templates::TemplatesPage templates;
    LyricsModel lyrics;
    screenshots::ScreenshotGallery screenshots;
    notify::BannerState banners;
    // The update page, its view and the running update job.
    update::UpdateState update;

    // The notch is hidden because a fullscreen window covers its monitor.
    bool hidden_by_fullscreen = false;
    // Minimal mode over content, and when each check runs.
    fullscreen::CoveringState covering;
    fullscreen::CheckSchedule fullscreen_schedule;
    fullscreen::CheckSchedule covering_schedule;

    // Mode flags of other features that keep the panel open or gate input.
    bool tray_menu_open = false;
    bool shortcut_capturing = false;

    // Tray icon, "Start with Windows", the area-screenshot shortcut and the
    // Settings page's capture notice (an English text, empty for none).
    bool tray_icon_present = false;
    uint32_t taskbar_created_message = 0;
    bool autostart_enabled = false;
    tray::HotkeyRegistration hotkey;
    std::string shortcut_message;
    // Monotonic time at which the panel closes by itself when the pointer is
    // outside and nothing keeps it open.
    std::optional<double> auto_close_at;

    // Drag and drop, self-test.
    DragOutRequest drag_out;
    bool drag_out_in_progress = false;
    bool smoke_mode = false;

    // Tick bookkeeping.
    double start_time = 0;
    double previous_tick = 0;
    uint64_t ticks = 0;
    int last_minute = -1;
    // Monotonic time at which the tick next reads the local time.
    double next_clock_read = 0;
};

}  // namespace halvane
