#pragma once
// The area capture as the notch sees it: the shortcut's press (after the
// window's own checks) opens the selection window unless a capture is
// still running; its status comes back on the Screenshots feature's
// capture_result with WM_APP_SCREENSHOT_SAVED.

#include "capture/capture_start.h"

namespace halvane {

class Host;
class NotchApp;
class ScreenshotsFeature;

class CaptureFeature {
public:
    // starter: empty where no selection window can be opened (every start
    // then fails).
    CaptureFeature(NotchApp& app, Host& host, ScreenshotsFeature& screenshots,
                   capture::AreaCaptureStarter starter)
        : app_(app), window_(host), screenshots_(screenshots), starter_(std::move(starter)) {}
    CaptureFeature(const CaptureFeature&) = delete;
    CaptureFeature& operator=(const CaptureFeature&) = delete;

    // A capture runs until its status reached the notch.
    bool running() const;
    // The shortcut was pressed and nothing blocks it.
    void start();

private:
    NotchApp& app_;
    Host& window_;
    ScreenshotsFeature& screenshots_;
    capture::AreaCaptureStarter starter_;
};

}  // namespace halvane
