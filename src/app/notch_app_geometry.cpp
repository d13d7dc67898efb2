// NotchApp's geometry, shared by painting and input: the panel width, input
// gating, the tab bar, page coordinates and the window's placement.
#include <array>

#include "app/notch_app.h"
#include "notch/geometry.h"
#include "render/panel.h"
#include "render/tab_bar.h"

namespace halvane {

// The panel's width follows the animation's current fractions, so the tab bar, page centring and
// hit tests all use the width being drawn this frame, even mid-animation.
float NotchApp::panel_width() const { return render::panel_width(state_.anim.fractions()); }

// Input reaches a page only once the panel is almost fully open (open above 0.94) and any tab
// switch is heading to the current tab and is past 92 percent. For example, a switch at progress
// 0.5, or a panel at 0.9 open, refuses all page input.
bool NotchApp::input_gated() const {
    const auto& sw = state_.anim.tab_switch;
    return state_.panel_open && state_.anim.open.value > 0.94 && sw.to == state_.current_tab &&
           sw.progress.value > 0.92;
}

// The common fields come from app state first; the shelf and the planner then add their own parts
// to the same state.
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
    shelf_.fill_tab_bar(t);
    planner_.fill_tab_bar(t);
    return t;
}

// The layout is built from the same tab bar state that painting uses, so hit slots match the tabs
// as drawn.
TabBarGeometry NotchApp::tab_bar_geometry() const {
    const render::TabBarState t = tab_bar_state();
    const render::TabBarLayout layout = render::layout_tab_bar(t);
    TabBarGeometry g;
    g.panel_open = state_.panel_open;
    g.panel_width = t.panel_width;
    g.slots = layout.slots;
    return g;
}

// Undoes the page's horizontal centring (for example a 400-wide panel and a 300-wide page remove
// 50), the tab-switch slide offset, and the vertical content slide.
PointF NotchApp::to_page(PointF dip) const {
    const Tab tab = state_.current_tab;
    const auto& sw = state_.anim.tab_switch;
    const notch::PageMotion motion =
        notch::page_motion(tab, sw.from, sw.to, sw.progress.value, state_.tabs.order);
    const float ease = notch::content_ease(state_.anim.open.value);
    // The page's slide is undone: content drawn ContentSlide lower.
    return PointF{dip.x - (panel_width() - render::page_width(tab)) / 2 - motion.offset,
                  dip.y - render::content_slide(ease)};
}

bool NotchApp::cursor_outside_window() {
    const RectI r = host_.window_rect();
    const PointF c = host_.cursor_in_window();
    // Bounds are half-open: a cursor at x equal to the width is outside.
    return c.x < 0 || c.y < 0 || c.x >= float(r.width()) || c.y >= float(r.height());
}

const notch::Display* NotchApp::notch_display() const {
    return notch::find_display(state_.displays, state_.display_device);
}

void NotchApp::request_placement() {
    const notch::NotchSize size = notch::notch_size(state_.anim.fractions());
    const notch::Display* display = notch_display();
    // With no known notch display, the placement falls back to the host's screen width.
    const notch::Placement p =
        display != nullptr ? notch::compute_placement(size, state_.dpi_scale, display->bounds)
                           : notch::compute_placement(size, state_.dpi_scale, host_.screen_width());
    const std::array<int32_t, 4> key{p.x, p.y, p.width, p.height};
    // The four values act as a key, so repeated requests with an unchanged placement never reach
    // the host.
    if (last_placement_ && *last_placement_ == key) return;
    // Only a placement that took effect is remembered, so a failed one is
    // tried again by the next request.
    if (host_.place_window(p.x, p.y, p.width, p.height)) {
        last_placement_ = key;
    } else {
        last_placement_.reset();
    }
}

}  // namespace halvane
