/*
 * Starts an area capture when none is running; the receiving end of a new channel sits in the
 * Screenshots feature's capture_result, and running() is true while it is there.
 */
#include "app/capture_feature.h"

#include <utility>

#include "app/host.h"
#include "app/notch_app.h"
#include "text/translate.h"

namespace halvane {

bool CaptureFeature::running() const { return screenshots_.capture_result.has_value(); }

void CaptureFeature::start() {
    if (running()) return;
    auto [tx, rx] = make_channel<screenshots::SaveStatus>();
    screenshots_.capture_result.emplace(std::move(rx));
    capture::CaptureRequest request;
    request.folder_setting = app_.state().screenshots.folder_setting;
    request.result = std::move(tx);
    request.start_save = [this](screenshots::SaveJob job) { screenshots_.start_save(std::move(job)); };
    if (starter_ && starter_(std::move(request))) return;
    // With an empty or refusing starter, the receiver is cleared so the next press can try again.
    screenshots_.capture_result.reset();
    window_.warning_box(translate("Could not start area capture"));
}

}  // namespace halvane
