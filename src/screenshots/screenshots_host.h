#pragma once
// What the Screenshots page asks of the window and the system. Implemented by
// the app over the notch window; the tests use a fake, so the page's logic
// runs natively.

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

class ScreenshotsHost {
public:
    virtual ~ScreenshotsHost() = default;
    virtual void set_capture() = 0;
    virtual void release_capture() = 0;
    // The notch window takes the foreground and the keyboard focus.
    virtual void take_focus() = 0;
    virtual void invalidate() = 0;
    // The system drag rectangle (SM_CXDRAG, SM_CYDRAG; at least 1 pixel) in
    // layout units.
    virtual PointF drag_distance() = 0;
    // Starts the "screenshot-scan" worker; false when no thread can start.
    virtual bool start_scan_worker(ScanRequest request, Sender<ScanResult> result) = 0;
    // A DragOutRequest of kind Screenshots plus a posted WM_APP_DRAG_OUT.
    virtual void request_drag_out(std::vector<std::string> paths) = 0;
    // A popup menu at the pointer (the window made foreground first); the
    // chosen id, 0 when dismissed.
    virtual uint32_t track_menu(const std::vector<MenuEntry>& entries) = 0;
    // The folder picker; nullopt when cancelled.
    virtual std::optional<std::string> choose_folder() = 0;
    virtual bool still_valid(const ScreenshotItem& item) = 0;
    virtual void open_path(const std::string& path) = 0;
    virtual void reveal_path(const std::string& path) = 0;
    // A warning message box with the product name as its title.
    virtual void warning_box(std::string_view text) = 0;
    // A yes/no question, "No" the default; true for "Yes".
    virtual bool ask_yes_no(std::string_view text) = 0;
    // build_screenshot_data of the items, then OleSetClipboard.
    virtual bool copy_files(const std::vector<ScreenshotItem>& items) = 0;
    // Moves the items to the Recycle Bin; the paths confirmed as recycled.
    virtual std::vector<std::string> recycle(const std::vector<ScreenshotItem>& items) = 0;
    // Writes screenshots.json (failures ignored).
    virtual void save_settings(std::string_view json) = 0;
};

}  // namespace halvane::screenshots
