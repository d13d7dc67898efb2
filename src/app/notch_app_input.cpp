// NotchApp's input routing: keyboard and pointer messages go to the tab drag,
// the tab bar or the current page, while the page is gated. Pages answer
// through the Page interface; this file knows none of them.
#include <optional>

#include "app/data_folder.h"
#include "app/notch_app.h"
#include "render/tab_bar.h"

namespace halvane {

using render::kTabBarBand;

void NotchApp::on_escape() {
    // The tab drag takes Escape first.
    if (state_.tab_drag.active()) {
        // Cancelling returns whether capture must be released; end_tab_drag then rechecks hover or
        // closes the panel.
        end_tab_drag(tab_drag_cancel(state_.tab_drag, TabDragCancel::Escape).release_capture);
        return;
    }
    // Then the current page (the update page, a focused field, the gallery's
    // selection, an opened shelf group); else the panel closes.
    if (!current_page().on_escape()) close_panel();
    host_.invalidate();
}

// Characters go straight to the page with no gate or drag check, unlike on_page_char below.
bool NotchApp::on_char(char16_t unit) { return current_page().on_char(unit); }

bool NotchApp::on_key_down(uint32_t virtual_key, KeyMods mods) {
    // False means the key was not taken: during a tab drag or while input is gated off.
    if (state_.tab_drag.active() || !input_gated()) return false;
    return current_page().on_key(virtual_key, mods);
}

bool NotchApp::on_page_char(char16_t unit) {
    if (state_.tab_drag.active() || !input_gated()) return false;
    return current_page().on_page_char(unit);
}

void NotchApp::update_hover(PointF dip) {
    const int old_target = state_.hover_target;
    const int old_element = state_.hover_element;
    const bool in_content = dip.y >= kTabBarBand;
    // Only the tab bar band is hit tested; in the content area no tab is hovered.
    state_.hover_target = in_content ? -1 : render::hit_test_tab_bar(tab_bar_state(), dip.x, dip.y);
    // Pages other than the current one keep no hover.
    for (Page* p : page_list_) {
        if (p != &current_page()) p->clear_hover();
    }
    // The page still sees a move in the tab bar band (in_content false), but its answer is
    // discarded there.
    state_.hover_element = current_page().on_move(dip, in_content);
    if (!in_content) state_.hover_element = -1;
    // Repaints only when the hovered tab or element actually changed.
    if (old_target != state_.hover_target || old_element != state_.hover_element) {
        host_.invalidate();
    }
}

void NotchApp::on_mouse_move(PointF px) {
    const PointF dip = to_dip(px);
    // A tab drag takes every move; nothing else sees the pointer until it ends.
    if (state_.tab_drag.active()) {
        // The drag threshold comes from the host's drag metrics, scaled by the DPI scale.
        const auto distance = drag_distance_from_metrics(
            host_.drag_distance_x(), host_.drag_distance_y(), float(state_.dpi_scale));
        const TabDragEffect e =
            tab_drag_move(state_.tab_drag, state_.tabs, dip, distance, tab_bar_geometry());
        if (e.repaint) host_.invalidate();
        return;
    }
    // A page holding the pointer gets the move before any panel or gate check, so a held drag
    // follows even outside gated input.
    if (Page* holder = pointer_holder()) holder->on_held_move(dip);
    // Re-armed on each move so on_mouse_leave keeps arriving.
    host_.track_mouse_leave();
    if (!state_.panel_open && state_.banners.shown()) {
        notifications_.on_move();
        return;
    }
    if (!state_.panel_open) {
        if (state_.settings.open_on_hover && modes().allows(Duty::HoverOpen)) open_panel();
        return;
    }
    if (!input_gated()) {
        const bool had = state_.hover_target != -1 || state_.hover_element != -1;
        const bool pages = clear_page_hover();
        state_.hover_target = -1;
        state_.hover_element = -1;
        if (had || pages) host_.invalidate();
        return;
    }
    update_hover(dip);
}

void NotchApp::on_left_down(PointF px, bool ctrl, bool shift) {
    const PointF dip = to_dip(px);
    if (!state_.panel_open && state_.banners.shown()) {
        notifications_.on_press(dip);
        return;
    }
    // Presses are ignored while collapsed without a banner, or while input is gated off.
    if (!state_.panel_open || !input_gated()) return;
    const int old_pressed = state_.pressed_element;
    if (dip.y < kTabBarBand) {
        const int hit = render::hit_test_tab_bar(tab_bar_state(), dip.x, dip.y);
        // Only a tab, the header button or the breadcrumb leaves a pressed element; other hits in
        // the band leave -1.
        state_.pressed_element = -1;
        if (hit >= 0 && hit < kTabCount) {
            // A tab press starts the tab drag state, which may ask for capture.
            const TabDragEffect e = tab_drag_press(state_.tab_drag, state_.tabs, Tab(hit), dip);
            if (e.capture) host_.set_capture();
            state_.pressed_element = render::pressed_tab(hit);
        } else if (hit == render::kHitHeaderButton) {
            state_.pressed_element = render::kPressedHeaderButton;
        } else if (hit == render::kHitBreadcrumb) {
            state_.pressed_element = render::kPressedBreadcrumb;
        }
    } else {
        // The page returns the element it marks as pressed.
        state_.pressed_element = current_page().on_press(dip, KeyMods{ctrl, shift, false});
    }
    if (old_pressed != state_.pressed_element) host_.invalidate();
}

void NotchApp::end_tab_drag(bool release_capture) {
    if (release_capture) host_.release_capture();
    // If the pointer is still inside, hover is recomputed at it and leave tracking re-armed;
    // otherwise hover is cleared and the panel closes unless something keeps it open, as on a
    // mouse leave.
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
        // A tab counts as clicked only when input is gated on and the release lands on a tab in
        // the band.
        if (input_gated() && dip.y < kTabBarBand) {
            const int hit = render::hit_test_tab_bar(tab_bar_state(), dip.x, dip.y);
            if (hit >= 0 && hit < kTabCount) clicked = Tab(hit);
        }
        const TabDragEffect e =
            tab_drag_release(state_.tab_drag, state_.tabs, dip, clicked, tab_bar_geometry());
        state_.pressed_element = -1;
        if (e.select) select_tab(*e.select);
        if (e.save_edition) write_edition();
        end_tab_drag(e.release_capture);
        return;
    }
    if (!state_.panel_open && state_.banners.shown()) {
        notifications_.on_release(dip);
        return;
    }
    if (!state_.panel_open) {
        // A click on the collapsed notch opens it.
        open_panel();
        return;
    }
    // Kept before the reset: the click matching below compares the release with this press.
    const int pressed = state_.pressed_element;
    if (state_.pressed_element != -1) {
        state_.pressed_element = -1;
        host_.invalidate();
    }
    // A page's press, drag or selection ends wherever the button goes up.
    if (Page* holder = pointer_holder()) {
        // A release that returns true closes the panel if the pointer has already left the window.
        if (holder->on_release_held(dip)) close_if_cursor_outside();
        return;
    }
    if (!input_gated()) return;
    if (dip.y < kTabBarBand) {
        const int hit = render::hit_test_tab_bar(tab_bar_state(), dip.x, dip.y);
        // A click acts only when the release hits the element that was pressed: a press on the
        // breadcrumb released over the header button does nothing.
        if (hit == render::kHitBreadcrumb && pressed == render::kPressedBreadcrumb) {
            current_page().on_breadcrumb();
        } else if (hit == render::kHitHeaderButton && pressed == render::kPressedHeaderButton) {
            current_page().on_header_button();
        } else if (hit >= 0 && hit < kTabCount && pressed == render::pressed_tab(hit) &&
                   state_.tabs.is_visible(Tab(hit))) {
            // A tab the tab drag does not take (Settings) is selected here.
            select_tab(Tab(hit));
        }
        host_.invalidate();
        return;
    }
    current_page().on_click(dip);
}

void NotchApp::on_right_up(PointF px) {
    if (!input_gated()) return;
    current_page().on_right_click(to_dip(px));
}

void NotchApp::on_wheel(PointF screen_px, int delta, bool horizontal) {
    if (state_.tab_drag.active()) return;  // swallowed while a tab is pressed or dragged
    const RectI r = host_.window_rect();
    // Wheel positions arrive in screen pixels, so the window's origin is subtracted before
    // converting to layout units.
    const PointF dip = to_dip(PointF{screen_px.x - float(r.left), screen_px.y - float(r.top)});
    // The wheel does nothing over the tab bar band or while input is gated off.
    if (!input_gated() || dip.y < kTabBarBand) return;
    current_page().on_wheel(dip, delta, horizontal);
}

void NotchApp::on_mouse_leave() {
    // The pages' own hover goes with the pointer.
    if (clear_page_hover()) host_.invalidate();
    // Page hover is cleared even during a tab drag; the drag keeps the rest of the leave from
    // running.
    if (state_.tab_drag.active()) return;
    current_page().on_mouse_leave();
    // A hovered banner takes the leave, so the panel stays as it is.
    if (notifications_.on_leave(clock_.now())) return;
    if (keeps_panel_open()) return;
    if (state_.panel_open) close_panel();
}

void NotchApp::on_capture_changed() {
    if (state_.tab_drag.active()) {
        const TabDragEffect e = tab_drag_cancel(state_.tab_drag, TabDragCancel::CaptureChanged);
        end_tab_drag(e.release_capture);
        return;
    }
    // Without a tab drag, every page hears of the lost capture, not just the current one.
    each_page([](Page& p) { p.on_capture_changed(); });
}

bool NotchApp::on_select_all() {
    if (!input_gated()) return false;
    return current_page().on_select_all();
}

void NotchApp::on_cancel_mode() {
    if (state_.tab_drag.active()) {
        end_tab_drag(tab_drag_cancel(state_.tab_drag, TabDragCancel::CancelMode).release_capture);
    }
    // The volume control's press ends whether or not a tab drag was running.
    volume_.on_release();
}

}  // namespace halvane
