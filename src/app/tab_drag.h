#pragma once
// Reordering tabs by dragging their icons in the tab bar, as portable logic:
// the window procedure feeds pointer events in window layout units and carries
// out the returned effect (capture, repaint, save edition.txt, select a tab).

#include <array>
#include <optional>

#include "app/edition.h"
#include "base/geometry.h"

namespace halvane {

// What the tab bar looks like right now, as the painter lays it out.
struct TabBarGeometry {
    bool panel_open = false;
    float panel_width = 0;
    std::array<TabSlot, kTabCount> slots{};  // indexed by tab id
};

// Where a dragged tab would land with the pointer at `at` (window layout
// units, x from the panel's left edge). Only the tab bar band counts: the
// panel is open, 0 <= x < panel_width - 64 and 0 <= y < 48.
DropTarget drop_position(const TabSet& set, Tab dragged, PointF at, const TabBarGeometry& bar);

// The system drag distance, in the units of the pointer positions. A drag
// starts once the pointer has moved at least x horizontally or y vertically.
struct DragDistance {
    float x = 1;
    float y = 1;
};

// SM_CXDRAG / SM_CYDRAG (device pixels, each taken as at least 1) in layout
// units for a DPI scale (window DPI / 96).
DragDistance drag_distance_from_metrics(int cx_pixels, int cy_pixels, float dpi_scale);

// What the caller does after a tab-drag operation.
struct TabDragEffect {
    bool handled = false;          // the message belonged to the tab drag
    bool capture = false;          // SetCapture on the notch window
    bool release_capture = false;  // ReleaseCapture
    bool repaint = false;          // invalidate the window
    bool save_edition = false;     // the order changed: write edition.txt
    bool ended = false;  // back to none: refresh the tab-bar hover if the cursor is
                         // inside the window, else clear it and close the panel
                         // unless something keeps it open
    std::optional<Tab> select;  // a click on a tab: select_tab it
};

// Button-down on the slot of `tab` (from the tab-bar hit-test, with gating).
// Arms the drag for a visible tab other than Settings.
TabDragEffect tab_drag_press(TabDrag& drag, const TabSet& set, Tab tab, PointF at);

// Mouse move with the left button down.
TabDragEffect tab_drag_move(TabDrag& drag, const TabSet& set, PointF at, DragDistance distance,
                            const TabBarGeometry& bar);

// Left-button up. `clicked` is the tab-bar hit-test at `at` when input is
// gated, nothing otherwise; a press that never became a drag selects the
// pressed tab when `clicked` is that same tab. A drag drops the tab at `at`.
TabDragEffect tab_drag_release(TabDrag& drag, TabSet& set, PointF at,
                               std::optional<Tab> clicked, const TabBarGeometry& bar);

enum class TabDragCancel : uint8_t { CaptureChanged, CancelMode, Escape };

// Ends the drag without dropping. The capture is released except when it was
// already lost (CaptureChanged). The state is reset before the caller
// releases the capture, so the WM_CAPTURECHANGED that follows finds no drag.
TabDragEffect tab_drag_cancel(TabDrag& drag, TabDragCancel why);

}  // namespace halvane
