#include "clipboard/job_runner.h"

#include <utility>

namespace halvane::clipboard {

bool TemplateClipboardRunner::start(ClipboardSystem& system, ClipboardJob job) {
    if (wanted_) wanted_->store(false);
    wanted_.reset();
    link_.reset();
    register_missing_formats(formats_, system);
    ClipboardJobStart start;
    start.job = std::move(job);
    start.formats = formats_;
    start.wanted = std::make_shared<std::atomic<bool>>(true);
    start.link = std::make_shared<ClipboardJobLink>();
    start.done_message = done_message_;
    auto wanted = start.wanted;
    auto link = start.link;
    // The link is kept before the start: a worker may finish (and a test's
    // system report) before start_job returns.
    wanted_ = wanted;
    link_ = link;
    if (!system.start_job(std::move(start))) {
        if (link_ == link) {
            wanted_.reset();
            link_.reset();
        }
        return false;
    }
    return true;
}

std::optional<ClipboardJobResult> TemplateClipboardRunner::take() {
    if (!link_) return std::nullopt;
    ClipboardJobResult result;
    switch (link_->take(result)) {
    case ClipboardJobLink::Poll::Waiting:
        return std::nullopt;
    case ClipboardJobLink::Poll::Result:
        break;
    case ClipboardJobLink::Poll::ClosedEmpty:
        result = {};
        break;
    }
    wanted_.reset();
    link_.reset();
    return result;
}

}  // namespace halvane::clipboard
