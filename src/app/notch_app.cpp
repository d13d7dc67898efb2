// NotchApp's state: construction, opening and closing the panel, saving, and
// the window's own messages (destroy, focus, settings, display, drops).
#include "app/notch_app.h"

#include "app/data_folder.h"
#include "app/smoke_test.h"

#include <algorithm>

namespace halvane {

// Features are built before this body runs and get references into state_, which is declared
// before them. So state_ already exists, but its settings, tabs and scale still hold defaults
// until the lines below fill them. In smoke mode, data_, the tray system and the volume setup are
// withheld, so no feature reads or writes the data folder.
NotchApp::NotchApp(Host& host, Clock& clock, const AppConfig& config)
    : host_(host),
      clock_(clock),
      data_(config.smoke_mode ? nullptr : config.data),
      shelf_(*this, host, state_.shelf, data_),
      planner_(*this, host, clock, state_, data_),
      tray_(*this, host, config.smoke_mode ? nullptr : config.tray_system),
      settings_(*this, host, config.smoke_mode ? nullptr : config.tray_system, data_),
      clipboard_(*this, host, state_.clipboard, config.clipboard, data_),
      templates_(*this, host, state_.templates, data_),
      lyrics_(state_, host,
              LyricsFeatureConfig{config.lyrics_services,
                                  data_ ? data_->root() : std::nullopt,
                                  config.start_lyrics_worker}),
      media_(*this, host, state_.media),
      screenshots_(*this, host, state_.screenshots, config.screenshots_system, data_),
      notifications_(*this, host, config.start_notification_reader),
      fullscreen_(*this, host),
      capture_(*this, host, screenshots_, config.start_area_capture),
      volume_(*this, host, clock, config.smoke_mode ? VolumeConfig{} : config.volume),
      update_(*this, host, config.update_system),
      settings_tab_(settings_, update_) {
    // The pages, a line each.
    register_page(Tab::NowPlaying, media_);
    // The planner serves three tabs. register_page adds it to page_list_ only once, so each_page
    // visits it once.
    register_page(Tab::Calendar, planner_);
    register_page(Tab::Todo, planner_);
    register_page(Tab::FocusTimer, planner_);
    register_page(Tab::FileShelf, shelf_);
    register_page(Tab::Settings, settings_tab_);
    register_page(Tab::Screenshots, screenshots_);
    register_page(Tab::Clipboard, clipboard_);
    register_page(Tab::Templates, templates_);

    // smoke_mode must be set before modes() is first asked (the notifications start below),
    // because the SmokeTest row suspends BannerReader.
    state_.smoke_mode = config.smoke_mode;
    state_.settings = config.settings;
    state_.tabs = config.tabs;
    state_.saved_selected_tab = state_.tabs.selected;
    // A non-positive scale from the config falls back to 1.0.
    state_.dpi_scale = config.dpi_scale > 0 ? config.dpi_scale : 1.0;
    // Motion is reduced only when the setting follows the system and the system reported
    // animations off. An unknown (nullopt) answer leaves full motion.
    state_.reduced_motion = state_.settings.follow_windows_animations &&
                            config.client_area_animation.has_value() &&
                            !*config.client_area_animation;
    clamp_timer_lengths(state_.settings);
    // The display the choice names, and its scale in place of the window's.
    state_.displays = host_.displays();
    // resolve_display always receives pointer_follow.shown; only the Pointer choice fills it here,
    // from the display under the pointer.
    if (state_.settings.display.kind == notch::DisplayChoice::Kind::Pointer) {
        state_.pointer_follow.shown = pointer_display();
    }
    // When no display resolves, display_device is left as it is and the config's scale stays.
    if (const notch::Display* d = notch::resolve_display(state_.displays, state_.settings.display,
                                                         state_.pointer_follow.shown)) {
        state_.display_device = d->device;
        const double scale = notch::display_scale(d, state_.dpi_scale);
        // The host is told only on a real change. For example, a config scale of 1.0 on a display
        // resolved at 1.5 sets both state and host to 1.5.
        if (scale != state_.dpi_scale) {
            state_.dpi_scale = scale;
            host_.set_scale(scale);
        }
    }
    state_.current_tab = state_.tabs.selected;
    // The animation is made after current_tab is set, so it starts on the selected tab with the
    // knobs from the settings.
    state_.anim = notch::make_notch_animation(state_.current_tab, knob_states(state_.settings));
    shelf_.load();
    planner_.load();
    clipboard_.start();
    templates_.connect(templates_.clipboard_connections(clipboard_));
    screenshots_.load();
    state_.start_time = clock_.now();
    // previous_tick starts at start_time, so the first tick's step is measured from construction.
    state_.previous_tick = state_.start_time;
    state_.last_minute = clock_.local_time().minute;
    if (state_.smoke_mode) smoke_ = std::make_unique<SmokeTest>(*this, host_);
    tray_.start();
    // The knob is set directly to 1 or 0 instead of being left to travel there.
    state_.anim.knobs[notch::KnobAutostart] = notch::Spring{state_.autostart_enabled ? 1.0 : 0.0, 0};
    // The self-test drives the playing flag itself.
    if (!state_.smoke_mode) media_.start(config.media_broker);
    // The edition is written only when set_online reports true.
    tray_.hooks.set_online_lyrics = [this](bool on) {
        if (lyrics_.set_online(on)) write_edition();
    };
    if (!state_.smoke_mode) lyrics_.start();
    // The reader starts only with the setting on and BannerReader allowed. In smoke mode it never
    // starts.
    if (state_.settings.notifications && modes().allows(Duty::BannerReader)) notifications_.start();
    if (notifications_switch_off()) state_.anim.knobs[notch::KnobNotifications] = notch::Spring{0, 0};
    // This runs last, after every feature is built and started. The hooks capture this, and
    // NotchApp can be neither copied nor moved.
    connect_features();
}

// pages_ is indexed by tab id and may hold one page several times. page_list_ holds each page
// once, compared by address, in registration order.
void NotchApp::register_page(Tab tab, Page& page) {
    pages_[tab_id(tab)] = &page;
    if (std::find(page_list_.begin(), page_list_.end(), &page) == page_list_.end()) {
        page_list_.push_back(&page);
    }
}

// Modes are recomputed from live state on every call, not cached. TextFocus means any page's
// keeps_panel_open is true, and PointerHeld means some page holds the pointer.
Modes NotchApp::modes() const {
    bool text_focus = false;
    each_page([&](const Page& p) { text_focus = text_focus || p.keeps_panel_open(); });
    Modes m;
    m.set(Mode::SmokeTest, state_.smoke_mode)
        .set(Mode::AreaCapture, capture_.running())
        .set(Mode::TrayMenu, state_.tray_menu_open)
        .set(Mode::DragOut, state_.drag_out_in_progress)
        .set(Mode::ShelfDrag, shelf_.dragging())
        .set(Mode::HiddenFullscreen, state_.hidden_by_fullscreen)
        .set(Mode::TextFocus, text_focus)
        .set(Mode::ShortcutCapture, state_.shortcut_capturing)
        .set(Mode::TemplateEditor, state_.templates.editor.has_value())
        .set(Mode::TabDrag, state_.tab_drag.active())
        .set(Mode::PointerHeld, pointer_holder() != nullptr);
    return m;
}

// The first page in registration order that holds the pointer wins.
Page* NotchApp::pointer_holder() const {
    for (Page* p : page_list_) {
        if (p->holds_pointer()) return p;
    }
    return nullptr;
}

void NotchApp::connect_features() {
    TrayHooks& tray = tray_.hooks;
    tray.fullscreen_hidden = [this] { return state_.hidden_by_fullscreen; };
    tray.check_fullscreen = [this] { fullscreen_.check_fullscreen(clock_.now(), false); };
    tray.show_screenshot_options = [this] { screenshots_.show_options(); };
    tray.start_area_capture = [this] { capture_.start(); };
    tray.modes = [this] { return modes(); };
    SettingsHooks& settings = settings_.hooks;
    settings.timer_lengths_changed = [this] { planner_.take_timer_lengths(state_.settings); };
    // Like the constructor, turning banners on starts the reader only when BannerReader is allowed
    // at that moment.
    settings.notifications_switched = [this](bool on) {
        notifications_.apply_setting(on && modes().allows(Duty::BannerReader));
    };
    settings.notification_reader_running = [this] { return !notifications_.unavailable(); };
    settings.open_update_page = [this] { update_.open_page(); };
}

NotchApp::~NotchApp() = default;

bool NotchApp::start_up_fullscreen_check() {
    return fullscreen_.check_fullscreen(clock_.now(), true);
}

// --- panel state -----------------------------------------------------------------

void NotchApp::open_panel() {
    // Opening an already open panel is a no-op. Reopening while the collapse animation is still
    // running keeps the current tab.
    if (state_.panel_open) return;
    shelf_.reset_transient();
    if (state_.anim.open.value <= 0) {
        // From the fully collapsed notch the panel opens on the selected tab.
        state_.current_tab = first_visible(state_.tabs, state_.tabs.selected);
    }
    state_.panel_open = true;
    request_placement();
    host_.invalidate();
}

// Closing is unconditional and also drops hover, the pressed element and the shelf's transient
// state before placement.
void NotchApp::close_panel() {
    state_.panel_open = false;
    clear_hover();
    state_.pressed_element = -1;
    shelf_.reset_transient();
    request_placement();
    host_.invalidate();
}

void NotchApp::select_tab(Tab tab) {
    // Selecting Templates keeps its transient state. Any other tab ends it first.
    if (tab != Tab::Templates) templates_.end_transient();
    halvane::select_tab(state_.tabs, state_.current_tab, tab);
}

void NotchApp::clear_hover() {
    state_.hover_target = -1;
    state_.hover_element = -1;
    clear_page_hover();
}

bool NotchApp::clear_page_hover() {
    bool changed = false;
    // The call comes before || so every page's clear_hover runs. The reversed order would stop at
    // the first page that reported a change.
    each_page([&](Page& p) { changed = p.clear_hover() || changed; });
    return changed;
}

void NotchApp::close_if_cursor_outside() {
    // The panel stays open while any mode suspends LeaveClose, such as text focus or a held
    // pointer.
    if (cursor_outside_window() && !keeps_panel_open()) close_panel();
}

// --- saving ----------------------------------------------------------------------

void NotchApp::save_edition_if_needed() {
    // Writes only when the selected tab differs from the last one saved.
    if (state_.tabs.selected != state_.saved_selected_tab) write_edition();
}

void NotchApp::write_edition() {
    if (data_ == nullptr) return;
    const bool written = save_edition(state_.tabs, [this](std::string_view n, std::string_view b) {
        return data_->write(n, b);
    });
    // saved_selected_tab moves only on a successful write, so a failed write is retried by the
    // next save_edition_if_needed.
    if (written) state_.saved_selected_tab = state_.tabs.selected;
}

void NotchApp::save_before_exit() {
    save_edition_if_needed();
    // Whatever the periodic save has not written yet.
    shelf_.save_tick(0);
    planner_.save_pending();
}

void NotchApp::schedule_auto_close(double seconds_from_now) {
    // The deadline is absolute clock time. For example, scheduling 3 s at now = 10 sets it to 13.
    state_.auto_close_at = clock_.now() + seconds_from_now;
}

void NotchApp::check_auto_close(double now) {
    if (!state_.auto_close_at || now < *state_.auto_close_at) return;
    // A reached deadline is consumed even when the panel does not close. The pointer being inside
    // at 13 ends that schedule without rescheduling.
    state_.auto_close_at.reset();
    if (!state_.panel_open || modes().suspends(Duty::AutoClose)) return;
    if (cursor_outside_window()) close_panel();
}

// --- the window's own messages -----------------------------------------------------

void NotchApp::on_destroy() {
    // Saving comes before the tray, clipboard and screenshots are torn down.
    save_before_exit();
    tray_.on_destroy();
    clipboard_.shutdown();
    screenshots_.on_destroy();
}

void NotchApp::on_end_session() { save_before_exit(); }

void NotchApp::on_kill_focus() {
    // Losing focus also ends any shortcut capture and clears its message.
    state_.shortcut_capturing = false;
    state_.shortcut_message.clear();
    // Each page gives up its text focus and says whether it had one; the
    // panel then closes as it would have when the pointer left.
    bool had_focus = false;
    // The call comes before || so every page gives up its focus, not just the first that had one.
    each_page([&](Page& p) { had_focus = p.on_kill_focus() || had_focus; });
    if (had_focus) close_if_cursor_outside();
    host_.invalidate();
}

void NotchApp::on_setting_change(std::optional<bool> client_area_animation) {
    // Same rule as at construction, with the newly reported system value.
    state_.reduced_motion = state_.settings.follow_windows_animations &&
                            client_area_animation.has_value() && !*client_area_animation;
    tray_.on_setting_change();
}


void NotchApp::on_clipboard_message(bool job_done) {
    clipboard_.on_message(job_done);
    // The template copy state is taken only when a clipboard job has finished.
    if (job_done) templates_.on_template_copy_state(templates::CopyState(clipboard_.take_template_copy_state()));
}

void NotchApp::on_template_clipboard_message(bool search_paste) {
    if (search_paste) {
        templates_.on_search_paste_message();
    } else {
        templates_.on_editor_clipboard_message();
    }
}

// --- drops -----------------------------------------------------------------------

void NotchApp::on_drop_files_message(const std::vector<std::string>& paths) {
    // Files dropped while this window's own drag-out runs are ignored.
    if (state_.drag_out_in_progress) return;
    shelf_.add_paths(paths);
    host_.invalidate();
}

bool NotchApp::on_drag_enter() {
    // True refuses, so the window does not accept its own outgoing drag.
    if (state_.drag_out_in_progress) return true;
    shelf_.on_drag_enter();
    return false;
}

bool NotchApp::on_drag_leave() {
    if (state_.drag_out_in_progress) return false;
    // A drag leaving closes the panel; the answer is false either way.
    close_panel();
    return false;
}

bool NotchApp::on_drop_files(const std::vector<std::string>& paths) {
    if (state_.drag_out_in_progress) return true;
    shelf_.on_drop(paths);
    return false;
}

bool NotchApp::on_drag_over(PointF screen_px) {
    if (state_.drag_out_in_progress) return true;
    const RectI r = host_.window_rect();
    // Screen pixels become window pixels by subtracting the window origin, then layout units by
    // dividing by the scale. For example, x 1300, left 1000 and scale 1.5 give 200.
    shelf_.on_drag_over(to_dip(PointF{screen_px.x - float(r.left), screen_px.y - float(r.top)}));
    return false;
}

void NotchApp::on_drag_out_finished(bool cursor_outside) {
    // The flag is cleared first so the drop handlers accept drags again.
    state_.drag_out_in_progress = false;
    screenshots_.on_drag_out_finished();
    if (cursor_outside) {
        // The files went elsewhere: close at once, without animation.
        state_.panel_open = false;
        clear_hover();
        request_placement();
    }
    host_.invalidate();
}

}  // namespace halvane
