#include "app/notch_app.h"

#include <algorithm>
#include <cmath>

#include "app/data_folder.h"
#include "app/messages.h"
#include "app/smoke_test.h"
#include "notch/geometry.h"
#include "render/panel.h"
#include "render/tab_bar.h"

namespace halvane {

namespace {

constexpr float kTabBand = 40;  // y below this belongs to the tab bar

std::array<bool, notch::kKnobCount> knob_states(const Settings& s) {
    std::array<bool, notch::kKnobCount> k{};
    k[notch::KnobOpenOnHover] = s.open_on_hover;
    k[notch::KnobMinimalWhenCovering] = s.minimal_when_covering;
    k[notch::KnobCollapsedLyrics] = s.collapsed_lyrics;
    k[notch::KnobNotifications] = s.notifications;
    k[notch::KnobClock24h] = s.clock_24h;
    k[notch::KnobFollowWindowsAnimations] = s.follow_windows_animations;
    k[notch::KnobAutostart] = false;
    return k;
}

}  // namespace

// The File Shelf page's view of the window.
class AppShelfHost final : public shelf::ShelfHost {
public:
    AppShelfHost(NotchApp& app, Host& host) : app_(app), host_(host) {}

    void set_capture() override { host_.set_capture(); }
    void release_capture() override { host_.release_capture(); }
    bool cursor_outside_window() override {
        const RectI r = host_.window_rect();
        const PointF c = host_.cursor_in_window();
        return c.x < 0 || c.y < 0 || c.x >= float(r.width()) || c.y >= float(r.height());
    }
    void close_panel() override { app_.close_panel(); }
    void request_drag_out(std::vector<std::string> paths) override {
        auto& s = app_.state();
        s.drag_out.kind = DragOutRequest::Kind::ShelfFiles;
        s.drag_out.paths = std::move(paths);
        host_.post_drag_out();
    }
    void open_path(const std::string& path) override { host_.open_path(path); }
    void reveal_path(const std::string& path) override { host_.reveal_path(path); }
    std::vector<std::string> choose_files() override { return host_.choose_files(); }
    void invalidate() override { host_.invalidate(); }
    bool shelf_tab_current() override { return app_.state().current_tab == Tab::FileShelf; }
    std::optional<PointF> cursor_page_position() override {
        // The self-test's drops must not depend on where the real pointer is.
        if (app_.state().smoke_mode) return std::nullopt;
        const PointF c = host_.cursor_in_window();
        const float s = float(app_.state().dpi_scale);
        return app_.to_page(PointF{c.x / s, c.y / s});
    }
    void show_shelf_tab() override {
        app_.open_panel();
        app_.select_tab(Tab::FileShelf);
        host_.invalidate();
    }

private:
    NotchApp& app_;
    Host& host_;
};

NotchApp::NotchApp(Host& host, Clock& clock, const AppConfig& config)
    : host_(host), clock_(clock), data_(config.smoke_mode ? nullptr : config.data) {
    state_.smoke_mode = config.smoke_mode;
    state_.settings = config.settings;
    state_.tabs = config.tabs;
    state_.saved_selected_tab = state_.tabs.selected;
    state_.dpi_scale = config.dpi_scale > 0 ? config.dpi_scale : 1.0;
    state_.reduced_motion = state_.settings.follow_windows_animations &&
                            config.client_area_animation.has_value() &&
                            !*config.client_area_animation;
    clamp_timer_lengths(state_.settings);
    state_.current_tab = state_.tabs.selected;
    state_.anim = notch::make_notch_animation(state_.current_tab, knob_states(state_.settings));
    if (data_ != nullptr) {
        state_.shelf.load([this](std::string_view name) { return data_->read(name); });
    }
    state_.start_time = clock_.now();
    state_.previous_tick = state_.start_time;
    state_.last_minute = clock_.local_time().minute;
    shelf_host_ = std::make_unique<AppShelfHost>(*this, host_);
    if (state_.smoke_mode) smoke_ = std::make_unique<SmokeTest>(*this, host_);
}

NotchApp::~NotchApp() = default;

shelf::ShelfHost& NotchApp::shelf_host() { return *shelf_host_; }

// --- geometry --------------------------------------------------------------------

float NotchApp::panel_width() const { return render::panel_width(state_.anim.fractions()); }

bool NotchApp::input_gated() const {
    const auto& sw = state_.anim.tab_switch;
    return state_.panel_open && state_.anim.open.value > 0.94 && sw.to == state_.current_tab &&
           sw.progress.value > 0.92;
}

render::TabBarState NotchApp::tab_bar_state() const {
    render::TabBarState t;
    t.panel_width = panel_width();
    t.order = state_.tabs.order;
    t.visible = state_.tabs.visible;
    t.current_tab = state_.current_tab;
    t.switch_from = state_.anim.tab_switch.from;
    t.switch_to = state_.anim.tab_switch.to;
    t.switch_progress = state_.anim.tab_switch.progress.value;
    t.hover_target = state_.hover_target;
    t.drag = state_.tab_drag;
    t.shelf_file_count = static_cast<uint32_t>(state_.shelf.count());
    t.shelf_folder_open = state_.shelf.open_group() != nullptr;
    return t;
}

TabBarGeometry NotchApp::tab_bar_geometry() const {
    const render::TabBarState t = tab_bar_state();
    const render::TabBarLayout layout = render::layout_tab_bar(t);
    TabBarGeometry g;
    g.panel_open = state_.panel_open;
    g.panel_width = t.panel_width;
    g.slots = layout.slots;
    return g;
}

PointF NotchApp::to_page(PointF dip) const {
    const Tab tab = state_.current_tab;
    const auto& sw = state_.anim.tab_switch;
    const notch::PageMotion motion =
        notch::page_motion(tab, sw.from, sw.to, sw.progress.value, state_.tabs.order);
    const float ease = notch::content_ease(state_.anim.open.value);
    return PointF{dip.x - (panel_width() - render::page_width(tab)) / 2 - motion.offset,
                  dip.y + 18.0f * (1.0f - ease)};
}

void NotchApp::request_placement() {
    const notch::NotchSize size = notch::notch_size(state_.anim.fractions());
    const notch::Placement p =
        notch::compute_placement(size, state_.dpi_scale, host_.screen_width());
    const std::array<int32_t, 4> key{p.x, p.y, p.width, p.height};
    if (last_placement_ && *last_placement_ == key) return;
    // Only a placement that took effect is remembered, so a failed one is
    // tried again by the next request.
    if (host_.place_window(p.x, p.y, p.width, p.height)) {
        last_placement_ = key;
    } else {
        last_placement_.reset();
    }
}

// --- panel state -----------------------------------------------------------------

void NotchApp::open_panel() {
    if (state_.panel_open) return;
    state_.shelf.reset_transient(*shelf_host_);
    if (state_.anim.open.value <= 0) {
        // From the fully collapsed notch the panel opens on the selected tab.
        state_.current_tab = first_visible(state_.tabs, state_.tabs.selected);
    }
    state_.panel_open = true;
    request_placement();
    host_.invalidate();
}

void NotchApp::close_panel() {
    state_.panel_open = false;
    clear_hover();
    state_.pressed_element = -1;
    state_.shelf.reset_transient(*shelf_host_);
    request_placement();
    host_.invalidate();
}

void NotchApp::select_tab(Tab tab) { halvane::select_tab(state_.tabs, state_.current_tab, tab); }

void NotchApp::clear_hover() {
    state_.hover_target = -1;
    state_.hover_element = -1;
    state_.shelf.clear_hover();
}

bool NotchApp::keeps_panel_open() const {
    return state_.smoke_mode || state_.tray_menu_open || state_.todo_input_focused ||
           state_.event_input_focused || state_.shortcut_capturing || state_.shelf.holds_pointer();
}

bool NotchApp::cursor_outside_window() { return shelf_host_->cursor_outside_window(); }

void NotchApp::close_if_cursor_outside() {
    if (cursor_outside_window() && !keeps_panel_open()) close_panel();
}

void NotchApp::save_edition_if_needed() {
    if (data_ == nullptr || state_.tabs.selected == state_.saved_selected_tab) return;
    save_edition(state_.tabs, [this](std::string_view n, std::string_view b) {
        return data_->write(n, b);
    });
    state_.saved_selected_tab = state_.tabs.selected;
}

void NotchApp::add_paths(const std::vector<std::string>& paths) {
    state_.shelf.add_paths(paths, *shelf_host_);
}

// --- messages --------------------------------------------------------------------

void NotchApp::save_before_exit() {
    save_edition_if_needed();
    if (data_ != nullptr) {
        // Whatever the periodic save has not written yet.
        state_.shelf.save_tick(0, [this](std::string_view n, std::string_view b) {
            return data_->write(n, b);
        });
    }
}

void NotchApp::on_destroy() { save_before_exit(); }

void NotchApp::on_end_session() { save_before_exit(); }

void NotchApp::on_kill_focus() {
    state_.shortcut_capturing = false;
    const bool had_focus = state_.todo_input_focused || state_.event_input_focused;
    if (had_focus) {
        state_.todo_input_focused = false;
        state_.event_input_focused = false;
        state_.pending_high_surrogate = 0;
        if (!state_.smoke_mode && cursor_outside_window()) close_if_cursor_outside();
    }
    host_.invalidate();
}

void NotchApp::on_setting_change(std::optional<bool> client_area_animation) {
    state_.reduced_motion = state_.settings.follow_windows_animations &&
                            client_area_animation.has_value() && !*client_area_animation;
}

void NotchApp::on_display_change() {
    last_placement_.reset();
    request_placement();
}

void NotchApp::on_escape() {
    if (state_.tab_drag.active()) {
        end_tab_drag(tab_drag_cancel(state_.tab_drag, TabDragCancel::Escape).release_capture);
        return;
    }
    if (state_.todo_input_focused) {
        state_.todo_input_focused = false;
    } else if (state_.event_input_focused) {
        state_.event_input_focused = false;
    } else if (state_.current_tab == Tab::FileShelf && state_.shelf.open_group() != nullptr) {
        state_.shelf.close_folder();
    } else {
        close_panel();
    }
    host_.invalidate();
}

void NotchApp::on_char(char16_t) {
    // The planner's text fields take characters; nothing else does.
}

void NotchApp::update_hover(PointF dip) {
    const int old_target = state_.hover_target;
    const int old_element = state_.hover_element;
    if (dip.y < kTabBand) {
        state_.hover_target = render::hit_test_tab_bar(tab_bar_state(), dip.x, dip.y);
        state_.hover_element = -1;
        if (state_.current_tab == Tab::FileShelf && state_.shelf.clear_hover()) host_.invalidate();
    } else {
        state_.hover_target = -1;
        state_.hover_element = -1;
    }
    if (state_.current_tab == Tab::FileShelf &&
        (dip.y >= kTabBand || state_.shelf.holds_pointer())) {
        const bool inside = dip.x >= 0 && dip.x < panel_width() && dip.y >= 0 &&
                            dip.y <= float(notch::kOpenHeight);
        state_.shelf.on_move(to_page(dip), inside, *shelf_host_);
    }
    if (old_target != state_.hover_target || old_element != state_.hover_element) {
        host_.invalidate();
    }
}

void NotchApp::on_mouse_move(PointF px) {
    const PointF dip = to_dip(px);
    if (state_.tab_drag.active()) {
        const auto distance = drag_distance_from_metrics(
            host_.drag_distance_x(), host_.drag_distance_y(), float(state_.dpi_scale));
        const TabDragEffect e =
            tab_drag_move(state_.tab_drag, state_.tabs, dip, distance, tab_bar_geometry());
        if (e.repaint) host_.invalidate();
        return;
    }
    host_.track_mouse_leave();
    if (!state_.panel_open) {
        if (!state_.smoke_mode && state_.settings.open_on_hover) open_panel();
        return;
    }
    if (!input_gated()) {
        const bool had = state_.hover_target != -1 || state_.hover_element != -1;
        clear_hover();
        if (had) host_.invalidate();
        return;
    }
    update_hover(dip);
}

void NotchApp::on_left_down(PointF px) {
    if (!state_.panel_open || !input_gated()) return;
    const PointF dip = to_dip(px);
    const int old_pressed = state_.pressed_element;
    if (dip.y < kTabBand) {
        const int hit = render::hit_test_tab_bar(tab_bar_state(), dip.x, dip.y);
        state_.pressed_element = -1;
        if (hit >= 0 && hit < kTabCount) {
            const TabDragEffect e = tab_drag_press(state_.tab_drag, state_.tabs, Tab(hit), dip);
            if (e.capture) host_.set_capture();
            state_.pressed_element = 100 + hit;
        } else if (hit == render::kHitHeaderButton) {
            state_.pressed_element = 110;
        } else if (hit == render::kHitBreadcrumb) {
            state_.pressed_element = 112;
        }
    } else if (state_.current_tab == Tab::FileShelf) {
        state_.shelf.on_press(to_page(dip), *shelf_host_);
        state_.pressed_element = -1;
    }
    if (old_pressed != state_.pressed_element) host_.invalidate();
}

void NotchApp::end_tab_drag(bool release_capture) {
    if (release_capture) host_.release_capture();
    const PointF c = host_.cursor_in_window();
    if (!cursor_outside_window()) {
        update_hover(to_dip(c));
        host_.track_mouse_leave();
    } else {
        clear_hover();
        if (!keeps_panel_open()) close_panel();
    }
    host_.invalidate();
}

void NotchApp::on_left_up(PointF px) {
    const PointF dip = to_dip(px);
    if (state_.tab_drag.active()) {
        std::optional<Tab> clicked;
        if (input_gated() && dip.y < kTabBand) {
            const int hit = render::hit_test_tab_bar(tab_bar_state(), dip.x, dip.y);
            if (hit >= 0 && hit < kTabCount) clicked = Tab(hit);
        }
        const TabDragEffect e =
            tab_drag_release(state_.tab_drag, state_.tabs, dip, clicked, tab_bar_geometry());
        state_.pressed_element = -1;
        if (e.select) select_tab(*e.select);
        if (e.save_edition && data_ != nullptr) {
            save_edition(state_.tabs, [this](std::string_view n, std::string_view b) {
                return data_->write(n, b);
            });
            state_.saved_selected_tab = state_.tabs.selected;
        }
        end_tab_drag(e.release_capture);
        return;
    }
    if (!state_.panel_open) {
        // A click on the collapsed notch opens it.
        open_panel();
        return;
    }
    const int pressed = state_.pressed_element;
    if (state_.pressed_element != -1) {
        state_.pressed_element = -1;
        host_.invalidate();
    }
    if (state_.shelf.holds_pointer()) {
        state_.shelf.on_release(to_page(dip), *shelf_host_);
        host_.release_capture();
        if (cursor_outside_window()) close_panel();
        return;
    }
    if (!input_gated()) return;
    if (dip.y < kTabBand) {
        const int hit = render::hit_test_tab_bar(tab_bar_state(), dip.x, dip.y);
        if (hit == render::kHitBreadcrumb && pressed == 112) {
            state_.shelf.close_folder();
        } else if (hit == render::kHitHeaderButton && pressed == 110) {
            if (state_.current_tab == Tab::FileShelf) state_.shelf.clear();
        } else if (hit >= 0 && hit < kTabCount && pressed == 100 + hit &&
                   state_.tabs.is_visible(Tab(hit))) {
            // A tab the tab drag does not take (Settings) is selected here.
            select_tab(Tab(hit));
        }
        host_.invalidate();
        return;
    }
    if (state_.current_tab == Tab::FileShelf) {
        state_.shelf.on_release(to_page(dip), *shelf_host_);
        host_.invalidate();
    }
}

void NotchApp::on_right_up(PointF px) {
    const PointF dip = to_dip(px);
    if (!input_gated() || state_.current_tab != Tab::FileShelf || dip.y < 50) return;
    state_.shelf.on_right_click(to_page(dip), *shelf_host_);
}

void NotchApp::on_wheel(PointF screen_px, int delta, bool horizontal) {
    if (state_.tab_drag.active()) return;  // swallowed while a tab is pressed or dragged
    const RectI r = host_.window_rect();
    const PointF dip = to_dip(PointF{screen_px.x - float(r.left), screen_px.y - float(r.top)});
    if (!input_gated() || dip.y < kTabBand) return;
    if (state_.current_tab == Tab::FileShelf) {
        // The strip moves half a unit per wheel unit: rolling the wheel toward
        // the user or tilting it right moves on to later cards.
        state_.shelf.on_wheel(to_page(dip), horizontal ? -float(delta) : float(delta),
                              *shelf_host_);
    }
}

void NotchApp::on_mouse_leave() {
    if (state_.tab_drag.active()) return;
    if (keeps_panel_open()) return;
    if (state_.panel_open) close_panel();
}

void NotchApp::on_capture_changed() {
    if (state_.tab_drag.active()) {
        const TabDragEffect e = tab_drag_cancel(state_.tab_drag, TabDragCancel::CaptureChanged);
        end_tab_drag(e.release_capture);
        return;
    }
    if (state_.shelf.holds_pointer()) {
        state_.shelf.cancel_press(*shelf_host_);
        host_.invalidate();
    }
}

void NotchApp::on_cancel_mode() {
    if (state_.tab_drag.active()) {
        end_tab_drag(tab_drag_cancel(state_.tab_drag, TabDragCancel::CancelMode).release_capture);
    }
}

void NotchApp::on_drop_files_message(const std::vector<std::string>& paths) {
    if (state_.drag_out_in_progress) return;
    add_paths(paths);
    host_.invalidate();
}

bool NotchApp::on_drag_enter() {
    if (state_.drag_out_in_progress) return true;
    open_panel();
    select_tab(Tab::FileShelf);
    host_.invalidate();
    return false;
}

bool NotchApp::on_drag_leave() {
    if (state_.drag_out_in_progress) return false;
    close_panel();
    return false;
}

bool NotchApp::on_drop_files(const std::vector<std::string>& paths) {
    if (state_.drag_out_in_progress) return true;
    add_paths(paths);
    open_panel();
    select_tab(Tab::FileShelf);
    host_.invalidate();
    return false;
}

bool NotchApp::on_drag_over(PointF screen_px) {
    if (state_.drag_out_in_progress) return true;
    const RectI r = host_.window_rect();
    const PointF dip = to_dip(PointF{screen_px.x - float(r.left), screen_px.y - float(r.top)});
    state_.shelf.on_drag_over(to_page(dip), *shelf_host_);
    return false;
}

void NotchApp::on_drag_out_finished(bool cursor_outside) {
    state_.drag_out_in_progress = false;
    if (cursor_outside) {
        // The files went elsewhere: close at once, without animation.
        state_.panel_open = false;
        clear_hover();
        request_placement();
    }
    host_.invalidate();
}

// --- the frame tick --------------------------------------------------------------

void NotchApp::on_tick() {
    const double now = clock_.now();
    const double dt = now - state_.previous_tick;
    state_.previous_tick = now;
    ++state_.ticks;

    // Animation.
    notch::AnimationInputs in;
    in.panel_open = state_.panel_open;
    in.playing = state_.media.playing;
    in.reduced_motion = state_.reduced_motion;
    in.current_tab = state_.current_tab;
    in.collapsed_lyrics = state_.settings.collapsed_lyrics;
    in.knob_on = knob_states(state_.settings);
    const notch::StepReport step = notch::animation_step(state_.anim, in, dt);
    if (step.geometry_changed) request_placement();
    if (step.moved) host_.invalidate();

    // Pace of the next frames.
    PaceInputs pace;
    pace.geometry_changed = step.geometry_changed;
    pace.smoke_mode = state_.smoke_mode;
    pace.page_transition_moving = step.transition_moved;
    pace.shelf_drag = state_.shelf.dragging;
    pace.drag_out = state_.drag_out_in_progress;
    pace.animation_changed = step.moved;
    pace.panel_open = state_.panel_open;
    pace.now_playing_with_music = state_.panel_open && state_.current_tab == Tab::NowPlaying &&
                                  state_.media.playing;
    pace.reduced_motion = state_.reduced_motion;
    pace.playing = state_.media.playing;
    const PaceMode mode = choose_pace_mode(pace);
    state_.pacer->mode.store(static_cast<uint8_t>(mode));
    if (state_.idle_trim.on_tick(mode, state_.panel_open)) host_.trim_working_set();

    if (!input_gated()) {
        if (state_.hover_target != -1 || state_.hover_element != -1) {
            clear_hover();
            host_.invalidate();
        }
        if (state_.shelf.press.pressed) state_.shelf.cancel_press(*shelf_host_);
    }

    // The shelf is saved every 30th tick when it changed.
    if (data_ != nullptr) {
        state_.shelf.save_tick(state_.ticks, [this](std::string_view n, std::string_view b) {
            return data_->write(n, b);
        });
    }

    // The collapsed notch shows the time.
    const int minute = clock_.local_time().minute;
    if (minute != state_.last_minute) {
        state_.last_minute = minute;
        if (!state_.panel_open) host_.invalidate();
    }

    if (smoke_) {
        smoke_->on_tick(now - state_.start_time);
    } else {
        host_.update_window();
    }
}

void NotchApp::paint(render::Canvas& canvas) {
    render::PanelState ps;
    ps.fractions = state_.anim.fractions();
    ps.reduced_motion = state_.reduced_motion;
    ps.anim_seconds = clock_.now() - state_.start_time;
    ps.tabs = tab_bar_state();
    const LocalTime t = clock_.local_time();
    ps.clock_hour = t.hour;
    ps.clock_minute = t.minute;
    ps.clock_24h = state_.settings.clock_24h;

    render::PanelPainters painters;
    const float strip_end = render::layout_tab_bar(ps.tabs).strip_end;
    auto shelf_page = [this, strip_end, &ps](render::PaintContext& ctx, float opacity, float dx) {
        shelf::paint_shelf(ctx, state_.shelf, opacity, dx);
        // The opened group's breadcrumb sits in the tab bar.
        shelf::paint_shelf_breadcrumb(ctx, state_.shelf, strip_end, ps.tabs.panel_width,
                                      state_.hover_target == render::kHitBreadcrumb,
                                      state_.pressed_element == shelf::kPressedBreadcrumb, opacity);
    };
    painters.pages[tab_id(Tab::FileShelf)] = render::PagePainter::of(shelf_page);
    render::paint_panel_frame(canvas, ps, painters);
}

}  // namespace halvane
