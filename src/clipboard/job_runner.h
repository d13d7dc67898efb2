#pragma once
// One kind of clipboard job of another page (the template editor's, or the
// Templates search box's paste), run by the clipboard's workers. The worker
// hands its result to a link kept here and only posts the done message, so
// nothing is lost or leaked when the window is gone. A newer job cancels the
// older one.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "clipboard/clipboard_history.h"

namespace halvane::clipboard {

class TemplateClipboardRunner {
public:
    explicit TemplateClipboardRunner(uint32_t done_message) : done_message_(done_message) {}

    bool start(ClipboardSystem& system, ClipboardJob job);
    // On the done message: the current job's result, a failed result when
    // its worker ended without one, nothing while it runs or when no job is
    // under way (the message of a cancelled job).
    std::optional<ClipboardJobResult> take();

private:
    uint32_t done_message_;
    // Registered on the first job; a format whose registration failed is
    // asked for again by the next one.
    ClipboardFormats formats_;
    std::shared_ptr<std::atomic<bool>> wanted_;
    std::shared_ptr<ClipboardJobLink> link_;
};

}  // namespace halvane::clipboard
