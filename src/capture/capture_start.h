#pragma once
// Starting an area capture from the notch: what the capture needs from the
// notch window, and the platform's starter (capture_win.cpp).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/channel.h"
#include "screenshots/save_job.h"

namespace halvane::capture {

struct CaptureRequest {
    uintptr_t owner = 0;  // the notch window
    // WM_APP_SCREENSHOT_SAVED, posted to the owner after a status is sent.
    uint32_t saved_message = 0;
    // The Screenshots page's folder choice; resolved by the starter.
    std::optional<std::string> folder_setting;
    // The one-shot result channel.
    Sender<screenshots::SaveStatus> result;
    // Starts the "snip-save" worker with a job.
    std::function<void(screenshots::SaveJob)> start_save;
};

// Opens the selection window; false when it could not be started (the
// request, and with it the result channel, is then dropped without a
// status).
using AreaCaptureStarter = std::function<bool(CaptureRequest)>;

#ifdef _WIN32
bool start_area_capture(CaptureRequest request);
// The selection window's class name.
inline constexpr const wchar_t* kSelectionClass = L"HalvaneTirrelEdition.RegionSelection";
#endif

}  // namespace halvane::capture
