// Tab bar drag: the drop position and the press / move / release state machine.
#include "app/tab_drag.h"

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

constexpr float kSettingsAreaWidth = 64;  // right end of the bar: Settings and margin
constexpr float kTabBandHeight = 48;

// Resets the drag to its default, inactive state. The effect is always handled, ended and
// repainted. Only the capture release depends on the caller.
TabDragEffect end_drag(TabDrag& drag, bool release_capture) {
    drag = TabDrag{};
    TabDragEffect fx;
    fx.handled = true;
    fx.ended = true;
    fx.release_capture = release_capture;
    fx.repaint = true;
    return fx;
}

}  // namespace

// Walks the visible tabs in order, skipping Settings. The first tab whose midpoint lies right of x
// gets Before; past every midpoint, the drop is After the last tab. Landing on the dragged tab
// itself gives None. Example: slots at 0 and 40, each 40 wide. At x=50 the first midpoint (20) is
// passed, and 50 < 60 gives Before the second tab. At x=70 the result is After the second tab.
DropTarget drop_position(const TabSet& set, Tab dragged, PointF at, const TabBarGeometry& bar) {
    DropTarget none{dragged, DropSide::None};
    if (!bar.panel_open) return none;
    // Written so that NaN coordinates fall outside the band.
    if (!(at.x >= 0 && at.x < bar.panel_width - kSettingsAreaWidth)) return none;
    if (!(at.y >= 0 && at.y < kTabBandHeight)) return none;

    std::optional<Tab> last;
    for (Tab t : set.order) {
        if (t == Tab::Settings || !set.is_visible(t)) continue;
        const TabSlot& slot = bar.slots[tab_id(t)];
        if (at.x < slot.x + slot.width / 2) {
            return DropTarget{t, t == dragged ? DropSide::None : DropSide::Before};
        }
        last = t;
    }
    // No visible tab besides Settings: there is nowhere to drop.
    if (!last) return none;
    return DropTarget{*last, *last == dragged ? DropSide::None : DropSide::After};
}

// A zero, negative or non-finite scale counts as 1. Pixel counts below 1 count as 1. For example,
// 4 px at scale 2 gives 2 layout units.
DragDistance drag_distance_from_metrics(int cx_pixels, int cy_pixels, float dpi_scale) {
    const float scale = dpi_scale > 0 && std::isfinite(dpi_scale) ? dpi_scale : 1.0f;
    return DragDistance{static_cast<float>(std::max(cx_pixels, 1)) / scale,
                        static_cast<float>(std::max(cy_pixels, 1)) / scale};
}

TabDragEffect tab_drag_press(TabDrag& drag, const TabSet& set, Tab tab, PointF at) {
    TabDragEffect fx;
    // The effect comes back unhandled, so the caller treats the press normally: a press while a
    // drag is active, on Settings or on a hidden tab.
    if (drag.active() || tab == Tab::Settings || !set.is_visible(tab)) return fx;
    drag = TabDrag{TabDragState::Pressed, tab, at, DropTarget{tab, DropSide::None}};
    fx.handled = true;
    fx.capture = true;
    return fx;
}

TabDragEffect tab_drag_move(TabDrag& drag, const TabSet& set, PointF at, DragDistance distance,
                            const TabBarGeometry& bar) {
    TabDragEffect fx;
    if (!drag.active()) return fx;
    fx.handled = true;

    if (drag.state == TabDragState::Pressed) {
        // The floor of 1 keeps a zero distance from starting a drag without any movement.
        const float tx = std::max(distance.x, 1.0f);
        const float ty = std::max(distance.y, 1.0f);
        // Either axis alone is enough. With distance 2 and a press at (10,5), a move to (11,6)
        // stays pressed, but (12,5) starts the drag.
        const bool far_enough = std::fabs(at.x - drag.press_point.x) >= tx ||
                                std::fabs(at.y - drag.press_point.y) >= ty;
        if (!far_enough) return fx;
        drag.state = TabDragState::Dragging;
        drag.target = drop_position(set, drag.tab, at, bar);
        fx.repaint = true;  // the pill behind the dragged tab appears
        return fx;
    }

    // While dragging, a repaint is requested only when the drop target changes.
    const DropTarget target = drop_position(set, drag.tab, at, bar);
    if (!(target == drag.target)) {
        drag.target = target;
        fx.repaint = true;
    }
    return fx;
}

TabDragEffect tab_drag_release(TabDrag& drag, TabSet& set, PointF at,
                               std::optional<Tab> clicked, const TabBarGeometry& bar) {
    if (!drag.active()) return TabDragEffect{};
    // The state is copied because end_drag resets it before the pressed tab and the drag state are
    // read.
    const TabDrag was = drag;
    TabDragEffect fx = end_drag(drag, true);

    if (was.state == TabDragState::Pressed) {
        // A press that never moved selects its tab only if the button comes up over that same tab.
        if (clicked && *clicked == was.tab) fx.select = was.tab;
        return fx;
    }
    const DropTarget target = drop_position(set, was.tab, at, bar);
    // edition.txt is saved only when move_tab reports that the order actually changed.
    if (target.side != DropSide::None && move_tab(set, was.tab, target.tab, target.side)) {
        fx.save_edition = true;
    }
    return fx;
}

TabDragEffect tab_drag_cancel(TabDrag& drag, TabDragCancel why) {
    if (!drag.active()) return TabDragEffect{};
    // After CaptureChanged the capture is already gone, so it is not released again.
    return end_drag(drag, why != TabDragCancel::CaptureChanged);
}

}  // namespace halvane
