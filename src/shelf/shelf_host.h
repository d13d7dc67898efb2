#pragma once
// What the File Shelf page asks of the window. Implemented by the app over the
// notch window; the tests use a fake, so the page's logic runs natively.

#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace halvane::shelf {

class ShelfHost {
public:
    virtual ~ShelfHost() = default;
    virtual void set_capture() = 0;
    virtual void release_capture() = 0;
    // GetCursorPos outside GetWindowRect.
    virtual bool cursor_outside_window() = 0;
    // Close the panel (panel_open off, hover cleared, request_placement).
    virtual void close_panel() = 0;
    // Hand a drag of these files to the system: a DragOutRequest of kind
    // ShelfFiles plus a posted WM_APP_DRAG_OUT.
    virtual void request_drag_out(std::vector<std::string> paths) = 0;
    virtual void open_path(const std::string& path) = 0;
    virtual void reveal_path(const std::string& path) = 0;
    // The open-file dialog; empty when cancelled.
    virtual std::vector<std::string> choose_files() = 0;
    virtual void invalidate() = 0;
    // current_tab is File Shelf.
    virtual bool shelf_tab_current() = 0;
    // The cursor in page coordinates (GetCursorPos relative to the window,
    // divided by DpiScale, converted like WM_APP_DRAG_OVER's point); nullopt
    // when unknown.
    virtual std::optional<PointF> cursor_page_position() = 0;
    // Make File Shelf the current tab; open the panel (and resize the window)
    // when it is closed.
    virtual void show_shelf_tab() = 0;
};

}  // namespace halvane::shelf
