// NotchApp's frame tick (animation, pace, the periodic work) and the paint
// wiring that hands each page its painter.
#include "app/notch_app.h"

#include <algorithm>

#include "app/settings_switches.h"
#include "app/smoke_test.h"
#include "render/panel.h"
#include "render/tab_bar.h"

namespace halvane {

std::array<bool, notch::kKnobCount> NotchApp::knob_states(const Settings& s) {
    std::array<bool, notch::kKnobCount> k{};
    for (const SettingsSwitch& sw : kSettingsSwitches) k[sw.knob] = s.*(sw.field);
    k[notch::KnobAutostart] = false;
    return k;
}

bool NotchApp::notifications_switch_off() const { return notifications_.unavailable() && !state_.smoke_mode; }

void NotchApp::on_tick() {
    const double now = clock_.now();
    const double dt = now - state_.previous_tick;
    state_.previous_tick = now;
    ++state_.ticks;
    // 1. The fullscreen check.
    fullscreen_.check_fullscreen(now, false);
    // 2. The workers' results.
    media_.apply_updates();
    lyrics_.on_tick();
    volume_.tick(now);
    // 3. The focus timer, before the animation, so that a period's end
    // opens the panel within this tick.
    planner_.step_timer(now);
    check_auto_close(now);
    // 4. Banners.
    notifications_.tick(now);

    // Animation.
    notch::AnimationInputs in;
    in.panel_open = state_.panel_open;
    in.playing = state_.media.playing;
    in.reduced_motion = state_.reduced_motion;
    in.current_tab = state_.current_tab;
    in.collapsed_lyrics = state_.settings.collapsed_lyrics;
    in.knob_on = knob_states(state_.settings);
    planner_.fill_animation(in);
    in.knob_on[notch::KnobAutostart] = state_.autostart_enabled;
    if (notifications_switch_off()) in.knob_on[notch::KnobNotifications] = false;
    in.advance_playback = [this](double step_dt) { return media_.advance_playback(step_dt); };
    in.banner_active = notifications_.banner_active();
    in.minimal_active = state_.covering.minimal_active;
    lyrics_.fill_animation_inputs(in);
    const notch::StepReport step = notch::animation_step(state_.anim, in, dt);
    lyrics_.after_step(step);
    if (step.geometry_changed) request_placement();
    if (step.moved) host_.invalidate();
    planner_.after_animation(step, now);
    media_.after_step();

    // Pace of the next frames.
    PaceInputs pace;
    pace.geometry_changed = step.geometry_changed;
    pace.smoke_mode = state_.smoke_mode;
    pace.page_transition_moving = step.transition_moved;
    pace.shelf_drag = shelf_.dragging();
    pace.drag_out = state_.drag_out_in_progress;
    pace.animation_changed = step.moved;
    pace.panel_open = state_.panel_open;
    pace.now_playing_with_music = shows_page(Tab::NowPlaying) &&
                                  state_.media.playing;
    pace.reduced_motion = state_.reduced_motion;
    pace.playing = state_.media.playing;
    const notch::NotchFractions f = state_.anim.fractions();
    pace.collapsed_lyrics_growing = lyrics_growing(f.lyrics_shown, f.lyrics_width, lyrics_.line_width());
    const PaceMode mode = choose_pace_mode(pace);
    state_.pacer->mode.store(static_cast<uint8_t>(mode));
    if (state_.idle_trim.on_tick(mode, state_.panel_open)) host_.trim_working_set();

    if (!input_gated()) {
        const bool had = state_.hover_target != -1 || state_.hover_element != -1;
        state_.hover_target = -1;
        state_.hover_element = -1;
        if (clear_page_hover() || had) host_.invalidate();
        each_page([](Page& p) { p.on_gate_lost(); });
    }

    // A capture of a new shortcut ends when another page shows.
    if (state_.current_tab != Tab::Settings && settings_.cancel_capture()) host_.invalidate();

    // "Display with the pointer" moves the collapsed notch before the
    // covering check samples where it is.
    follow_pointer(now);

    // The covering check, near the end: it samples what this tick placed.
    fullscreen_.check_covering(now);

    shelf_.save_tick(state_.ticks);
    if (state_.ticks % 30 == 0) planner_.save_pending();
    templates_.on_tick();

    // The collapsed notch shows the time. The local time is read about once a
    // second, and every quarter second near the turn of the minute, rather
    // than on every tick: the time-zone lookup behind it is not free.
    if (!(now < state_.next_clock_read)) {
        const LocalTime t = clock_.local_time();
        planner_.on_local_time(t);
        state_.next_clock_read = now + std::clamp(59.0 - double(t.second), 0.25, 1.0);
        if (t.minute != state_.last_minute) {
            state_.last_minute = t.minute;
            if (!state_.panel_open) host_.invalidate();
        }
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
    for (int i = 0; i < kTabCount; ++i) painters.pages[size_t(i)] = pages_[size_t(i)]->painter(Tab(i), ps.tabs);
    painters.collapsed_media = media_.collapsed_painter();
    painters.collapsed_lyric = lyrics_.collapsed_painter();
    painters.collapsed_timer = planner_.collapsed_painter();
    screenshots_.set_visible(shows_page(Tab::Screenshots));
    painters.banner = notifications_.painter();
    render::paint_panel_frame(canvas, ps, painters);
}

}  // namespace halvane
