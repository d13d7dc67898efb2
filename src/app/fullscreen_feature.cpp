#include "app/fullscreen_feature.h"

#include <algorithm>

#include "app/notch_app.h"
#include "fullscreen/fullscreen.h"

namespace halvane {

using fullscreen::ScreenHost;
using fullscreen::WindowBrief;
using fullscreen::WindowInfo;

bool FullscreenFeature::check_fullscreen(double now, bool start_up) {
    AppState& s = app_.state();
    if (app_.modes().suspends(Duty::FullscreenCheck)) return s.hidden_by_fullscreen;
    if (!start_up) {
        if (now - s.fullscreen_check_time < fullscreen::kCheckPeriod) return s.hidden_by_fullscreen;
    }
    s.fullscreen_check_time = now;

    if (!s.tabs.hide_fullscreen) {
        if (s.hidden_by_fullscreen) leave_fullscreen();
        return false;
    }
    ScreenHost* screen = window_.desktop();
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
    if (now - s.covering_check_time < fullscreen::kCheckPeriod) return;
    s.covering_check_time = now;

    const notch::NotchFractions f = s.anim.fractions();
    double width = fullscreen::collapsed_width(f.media, f.timer, f.lyrics_width, f.lyrics_shown);
    if (s.covering.minimal_active) {
        width = std::max(width, s.covering.wide_width);
        s.covering.wide_width = width;
    }
    if (s.panel_open || s.banners.shown()) return;
    ScreenHost* screen = window_.desktop();
    if (screen == nullptr) return;

    const bool minimal_full = s.covering.minimal_active && f.minimal > 0.99;
    const notch::Display* display = app_.notch_display();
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
