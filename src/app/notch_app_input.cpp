// NotchApp's input routing: keyboard and pointer messages go to the tab bar,
// the tab drag or the current page's feature, while the page is gated.
#include <optional>

#include "app/data_folder.h"
#include "app/notch_app.h"
#include "render/tab_bar.h"

namespace halvane {

namespace {

constexpr float kTabBand = 40;  // y below this belongs to the tab bar

}  // namespace

void NotchApp::on_escape() {
    if (update_.on_escape()) return;
    if (state_.current_tab == Tab::Screenshots && screenshots_.on_escape()) return;
    if (state_.tab_drag.active()) {
        end_tab_drag(tab_drag_cancel(state_.tab_drag, TabDragCancel::Escape).release_capture);
        return;
    }
    if (planner_.on_escape()) {
        // The to-do input lost its focus, or the event form closed.
    } else if (state_.current_tab != Tab::FileShelf || !shelf_.on_escape()) {
        close_panel();
    }
    host_.invalidate();
}

void NotchApp::on_char(char16_t unit) {
    // The planner's text fields take characters; nothing else does.
    planner_.on_char(unit);
}

bool NotchApp::on_key_down(uint32_t virtual_key, bool ctrl, bool shift, bool alt) {
    if (state_.tab_drag.active() || !input_gated()) return false;
    return templates_.on_key(virtual_key, ctrl, shift, alt);
}

bool NotchApp::on_page_char(char16_t unit) {
    if (state_.tab_drag.active() || !input_gated()) return false;
    return templates_.on_char(unit);
}

void NotchApp::update_hover(PointF dip) {
    const int old_target = state_.hover_target;
    const int old_element = state_.hover_element;
    const bool in_content = dip.y >= kTabBand;
    if (!in_content) {
        state_.hover_target = render::hit_test_tab_bar(tab_bar_state(), dip.x, dip.y);
        state_.hover_element = -1;
    } else {
        state_.hover_target = -1;
        state_.hover_element = -1;
        if (PlannerFeature::is_planner_tab(state_.current_tab)) {
            state_.hover_element = planner_.hit_test(dip);
        }
        if (state_.current_tab == Tab::Settings) state_.hover_element = settings_page_.hit(dip);
        if (state_.current_tab == Tab::Settings && update_.page_shown()) state_.hover_element = update_.hit(dip);
    }
    if (state_.current_tab == Tab::FileShelf) shelf_.on_move(dip, in_content);
    if (state_.current_tab == Tab::Clipboard) {
        clipboard_.on_hover(dip);
    } else {
        clipboard_.clear_hover();
    }
    if (state_.current_tab == Tab::Templates) templates_.on_move(dip, in_content);
    if (state_.current_tab == Tab::NowPlaying) media_.on_move(dip, in_content);
    if (state_.current_tab == Tab::Screenshots) screenshots_.on_move(dip, in_content);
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
    volume_.on_drag_move(dip);
    host_.track_mouse_leave();
    if (!state_.panel_open && state_.banners.shown()) {
        notifications_.on_move();
        return;
    }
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

void NotchApp::on_left_down(PointF px, bool ctrl, bool shift) {
    const PointF dip = to_dip(px);
    if (!state_.panel_open && state_.banners.shown()) {
        notifications_.on_press(dip);
        return;
    }
    if (!state_.panel_open || !input_gated()) return;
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
        shelf_.on_press(dip);
        state_.pressed_element = -1;
    } else if (PlannerFeature::is_planner_tab(state_.current_tab)) {
        state_.pressed_element = planner_.hit_test(dip);
    } else if (state_.current_tab == Tab::Settings) {
        state_.pressed_element = settings_page_.hit(dip);
        if (update_.page_shown()) state_.pressed_element = update_.hit(dip);
    } else if (state_.current_tab == Tab::Templates) {
        templates_.on_press(dip, host_.shift_down());
        state_.pressed_element = -1;
    } else if (state_.current_tab == Tab::NowPlaying) {
        media_.on_press(dip);
        volume_.on_press(dip);
    } else if (state_.current_tab == Tab::Screenshots) {
        screenshots_.on_press(dip, screenshots::Modifiers{ctrl, shift});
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
    const int pressed = state_.pressed_element;
    if (state_.pressed_element != -1) {
        state_.pressed_element = -1;
        host_.invalidate();
    }
    if (volume_.dragging()) {
        volume_.on_release();
        close_if_cursor_outside();
        return;
    }
    if (shelf_.holds_pointer()) {
        shelf_.on_release_held(dip);
        return;
    }
    if (templates_.holds_pointer()) {
        templates_.on_release_held(dip);
        return;
    }
    if (screenshots_.holds_pointer()) {
        screenshots_.on_release(dip);
        return;
    }
    if (!input_gated()) return;
    if (dip.y < kTabBand) {
        const int hit = render::hit_test_tab_bar(tab_bar_state(), dip.x, dip.y);
        if (hit == render::kHitBreadcrumb && pressed == 112) {
            shelf_.on_breadcrumb_click();
        } else if (hit == render::kHitHeaderButton && pressed == 110) {
            if (state_.current_tab == Tab::FileShelf) shelf_.on_clear_button();
            if (state_.current_tab == Tab::Todo) planner_.on_clear_done();
        } else if (hit >= 0 && hit < kTabCount && pressed == 100 + hit &&
                   state_.tabs.is_visible(Tab(hit))) {
            // A tab the tab drag does not take (Settings) is selected here.
            select_tab(Tab(hit));
        }
        host_.invalidate();
        return;
    }
    if (state_.current_tab == Tab::FileShelf) shelf_.on_click(dip);
    if (PlannerFeature::is_planner_tab(state_.current_tab)) planner_.on_click(dip);
    if (state_.current_tab == Tab::Settings && update_.page_shown()) return update_.on_click(dip);
    if (state_.current_tab == Tab::Settings) settings_page_.on_click(dip);
    if (state_.current_tab == Tab::Clipboard) clipboard_.on_click(dip);
    if (state_.current_tab == Tab::Templates) templates_.on_click(dip);
    if (state_.current_tab == Tab::NowPlaying) media_.on_click(dip);
    if (state_.current_tab == Tab::Screenshots) screenshots_.on_release(dip);
}

void NotchApp::on_right_up(PointF px) {
    if (input_gated() && state_.current_tab == Tab::Screenshots) {
        screenshots_.on_right_click(to_dip(px));
        return;
    }
    if (!input_gated() || state_.current_tab != Tab::FileShelf) return;
    shelf_.on_right_click(to_dip(px));
}

void NotchApp::on_wheel(PointF screen_px, int delta, bool horizontal) {
    if (state_.tab_drag.active()) return;  // swallowed while a tab is pressed or dragged
    const RectI r = host_.window_rect();
    const PointF dip = to_dip(PointF{screen_px.x - float(r.left), screen_px.y - float(r.top)});
    if (!input_gated() || dip.y < kTabBand) return;
    if (state_.current_tab == Tab::FileShelf) shelf_.on_wheel(dip, delta, horizontal);
    if (!horizontal && PlannerFeature::is_planner_tab(state_.current_tab)) {
        planner_.on_wheel(dip, delta);
    }
    if (state_.current_tab == Tab::Clipboard && !horizontal) clipboard_.on_wheel(delta);
    if (state_.current_tab == Tab::Templates && !horizontal) templates_.on_wheel(dip, delta);
    if (state_.current_tab == Tab::NowPlaying && !horizontal) volume_.on_wheel(dip, delta);
    // Tilting the wheel right moves on to older cards, as rolling it toward the user does.
    if (state_.current_tab == Tab::Screenshots) screenshots_.on_wheel(dip, horizontal ? -delta : delta);
}

void NotchApp::on_mouse_leave() {
    clipboard_.clear_hover();
    if (state_.tab_drag.active()) return;
    if (state_.current_tab == Tab::Screenshots) screenshots_.on_mouse_leave();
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
    shelf_.on_capture_changed();
    volume_.on_capture_lost();
    templates_.on_capture_changed();
    screenshots_.on_capture_changed();
}

bool NotchApp::on_select_all() {
    if (!input_gated() || state_.current_tab != Tab::Screenshots) return false;
    screenshots_.on_select_all();
    return true;
}

void NotchApp::on_cancel_mode() {
    if (state_.tab_drag.active()) {
        end_tab_drag(tab_drag_cancel(state_.tab_drag, TabDragCancel::CancelMode).release_capture);
    }
    volume_.on_release();
}

}  // namespace halvane
