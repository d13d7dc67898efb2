#pragma once
// What the Screenshots page asks of the window; the system's part (workers,
// menus, message boxes, the shell) it asks of system(). Implemented by the
// app over the notch window; the tests use a fake, so the page's logic runs
// natively.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.h"
#include "base/geometry.h"
#include "screenshots/scan.h"

namespace halvane::screenshots {

// One line of a popup menu; id 0 with separator set is a separator.
struct MenuEntry {
    uint32_t id = 0;
    std::string text;  // translated
    bool checked = false;
    bool separator = false;
};

class ScreenshotsSystem;

class ScreenshotsHost {
public:
    virtual ~ScreenshotsHost() = default;
    virtual void set_capture() = 0;
    virtual void release_capture() = 0;
    virtual void invalidate() = 0;
    // The system drag rectangle (SM_CXDRAG, SM_CYDRAG; at least 1 pixel) in
    // layout units.
    virtual PointF drag_distance() = 0;
    // A DragOutRequest of kind Screenshots plus a posted WM_APP_DRAG_OUT.
    virtual void request_drag_out(std::vector<std::string> paths) = 0;
    virtual void open_path(const std::string& path) = 0;
    virtual void reveal_path(const std::string& path) = 0;
    // Writes screenshots.json (failures ignored).
    virtual void save_settings(std::string_view json) = 0;
    // Workers, menus, message boxes and the shell.
    virtual ScreenshotsSystem& system() = 0;
};

}  // namespace halvane::screenshots
