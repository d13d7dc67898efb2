#pragma once
// The system pieces of the Screenshots page: the scan worker, popup menus,
// dialogs, message boxes, the clipboard, the Recycle Bin and the saver's
// threads. screenshots_win.cpp holds the Windows implementation; the app's
// tests pass a fake.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.h"
#include "screenshots/save_job.h"
#include "screenshots/scan.h"
#include "screenshots/screenshots_host.h"

namespace halvane::screenshots {

class ScreenshotsSystem {
public:
    virtual ~ScreenshotsSystem() = default;
    // Runs the scan on a "screenshot-scan" thread, sends its result and posts
    // WM_APP_SCREENSHOTS_SCANNED; false when no thread can start.
    virtual bool start_scan_worker(ScanRequest request, Sender<ScanResult> result) = 0;
    // Runs a save on a "snip-save" thread (status 2 at once when none starts).
    virtual void start_save(SaveJob job) = 0;
    // Waits for running saves and scans (at exit).
    virtual void wait_for_workers() = 0;
    // The notch window takes the foreground and the keyboard focus.
    virtual void take_focus() = 0;
    // A popup menu at the pointer (the window made foreground first); the
    // chosen id, 0 when dismissed.
    virtual uint32_t track_menu(const std::vector<MenuEntry>& entries) = 0;
    // The folder picker; nullopt when cancelled.
    virtual std::optional<std::string> choose_folder() = 0;
    virtual bool still_valid(const ScreenshotItem& item) = 0;
    // A warning message box with the product name as its title.
    virtual void warning_box(std::string_view text) = 0;
    // A yes/no question, "No" the default; true for "Yes".
    virtual bool ask_yes_no(std::string_view text) = 0;
    // build_screenshot_data of the items, then OleSetClipboard.
    virtual bool copy_files(const std::vector<ScreenshotItem>& items) = 0;
    // Moves the items to the Recycle Bin; the paths confirmed as recycled.
    virtual std::vector<std::string> recycle(const std::vector<ScreenshotItem>& items) = 0;
};

// The platform's implementation for the notch window (a HWND value), posting
// the given messages when a scan or a save ends; null where there is none.
std::shared_ptr<ScreenshotsSystem> make_screenshots_system(uintptr_t window,
                                                          uint32_t scanned_message,
                                                          uint32_t saved_message);

}  // namespace halvane::screenshots
