#include "app/fullscreen_feature.h"

#include <algorithm>
#include <cmath>

#include "app/notch_app.h"
#include "fullscreen/fullscreen.h"

namespace halvane {

using fullscreen::ScreenHost;
using fullscreen::WindowBrief;
using fullscreen::WindowInfo;

bool FullscreenFeature::check_fullscreen(double now, bool start_up) {
    AppState& s = app_.state();
    if (app_.modes().suspends(Duty::FullscreenCheck)) return s.hidden_by_fullscreen;
    ScreenHost* screen = window_.desktop();
    const std::optional<uint64_t> events = screen ? screen->window_events() : std::nullopt;
    const uint64_t inputs = s.tabs.hide_fullscreen ? 1 : 0;
    if (!start_up && !fullscreen::check_due(s.fullscreen_schedule, events, inputs, now)) {
        return s.hidden_by_fullscreen;
    }
    fullscreen::check_ran(s.fullscreen_schedule, events, inputs, now, false);

    if (!s.tabs.hide_fullscreen) {
        if (s.hidden_by_fullscreen) leave_fullscreen();
        return false;
    }
    if (screen == nullptr) return s.hidden_by_fullscreen;
    bool full = false;
    // The notch, the desktop and any window short of an edge are settled by
    // what the brief holds; only a window that fills the monitor is read whole.
    if (const std::optional<WindowBrief> fg = screen->foreground(); fg && !fg->is_notch && !fg->is_desktop) {
        const std::optional<RectI> monitor = screen->notch_monitor();
        if (monitor && fullscreen::reaches_edges(fg->window_rect, *monitor)) {
            const WindowInfo w = screen->window_info(fg->handle);
            full = fullscreen::is_fullscreen(w, screen->class_name(fg->handle, fullscreen::kForegroundClassChars),
                                             *monitor);
        }
    }
    // While hidden the check watches for the window's end at full pace, with
    // or without events: the notch must come back at once.
    s.fullscreen_schedule.watching = full;
    if (full == s.hidden_by_fullscreen) return full;
    if (full) {
        become_fullscreen();
    } else {
        leave_fullscreen();
    }
    return full;
}

void FullscreenFeature::become_fullscreen() {
    AppState& s = app_.state();
    s.hidden_by_fullscreen = true;
    s.covering.streak = 0;
    // The panel closes at once, without animation.
    app_.close_panel();
    s.anim.open.value = 0;
    s.anim.open.velocity = 0;
    app_.notifications().drop_all();
    app_.planner().drop_focus();
    s.pressed_element = -1;
    if (s.tab_drag.active()) s.tab_drag = TabDrag{};
    window_.release_capture();
    if (ScreenHost* screen = window_.desktop()) screen->hide_notch();
    s.pacer->mode.store(static_cast<uint8_t>(PaceMode::Idle));
}

void FullscreenFeature::leave_fullscreen() {
    AppState& s = app_.state();
    s.hidden_by_fullscreen = false;
    s.covering.streak = 0;
    s.current_tab = first_visible(s.tabs, s.tabs.selected);
    app_.request_placement();
    if (ScreenHost* screen = window_.desktop()) screen->show_notch();
    window_.invalidate();
}

void FullscreenFeature::check_covering(double now) {
    AppState& s = app_.state();
    const Modes modes = app_.modes();
    if (modes.suspends(Duty::CoveringCheck)) return;
    if (modes.suspends(Duty::MinimalMode) || !s.settings.minimal_when_covering) {
        if (s.covering.minimal_active) {
            s.covering.minimal_active = false;
            window_.invalidate();
        }
        return;
    }
    if (now - s.covering_schedule.last < fullscreen::kCheckPeriod) return;

    const notch::NotchFractions f = s.anim.fractions();
    double width = fullscreen::collapsed_width(f.media, f.timer, f.lyrics_width, f.lyrics_shown);
    if (s.covering.minimal_active) width = std::max(width, s.covering.wide_width);
    ScreenHost* screen = window_.desktop();
    const std::optional<uint64_t> events = screen ? screen->window_events() : std::nullopt;
    const bool minimal_full = s.covering.minimal_active && f.minimal > 0.99;
    const bool skipped = s.panel_open || s.banners.shown();
    const notch::Display* display = app_.notch_display();
    // What the check itself looks at: a change of any of them (the notch's
    // display among them) is a reason to look again, with or without window
    // events.
    const uint64_t inputs =
        (uint64_t(uint32_t(display != nullptr ? display->bounds.left : 0)) << 32) |
        (uint64_t(std::llround(width * 64.0 * s.dpi_scale)) << 8) | (uint64_t(minimal_full) << 1) |
        uint64_t(skipped);
    if (!fullscreen::check_due(s.covering_schedule, events, inputs, now)) return;
    fullscreen::check_ran(s.covering_schedule, events, inputs, now, false);
    if (s.covering.minimal_active) s.covering.wide_width = width;
    if (skipped || screen == nullptr) return;

    const fullscreen::CoverArea area =
        display != nullptr ? fullscreen::cover_area(width, s.dpi_scale, display->bounds, minimal_full)
                           : fullscreen::cover_area(width, s.dpi_scale, window_.screen_width(), minimal_full);
    // The first window under the notch's span that shows; the rest of a
    // window's state is read only once its rectangle lies under the span.
    std::optional<WindowInfo> under;
    screen->walk_windows([&](const WindowBrief& b) {
        if (b.is_notch || !fullscreen::under_notch(b.window_rect, area)) return true;
        const WindowInfo w = screen->window_info(b.handle);
        if (!w.visible || w.minimised || w.transparent || w.cloaked) return true;
        under = w;
        return false;
    });
    bool covering = false;
    if (under && !fullscreen::is_desktop_class(
                     screen->class_name(under->handle, fullscreen::kUnderClassChars))) {
        // A window under the notch may change what it shows without any
        // window event: its pixels are sampled at full pace while it is there.
        s.covering_schedule.watching = true;
        for (const RectI& r : area.samples) {
            if (r.width() <= 0 || r.bottom - r.top <= 0) continue;
            const auto pixels = screen->capture(r);
            if (pixels && fullscreen::shows_content(*pixels)) {
                covering = true;
                break;
            }
        }
    }
    if (fullscreen::covering_step(s.covering, covering, now, width)) window_.invalidate();
}

}  // namespace halvane
