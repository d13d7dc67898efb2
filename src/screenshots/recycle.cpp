/*
 * Holds the portable half of recycling. recycle_items starts the operation, queues each item that
 * is still valid and on a recyclable volume with a RecycleSink of its own, runs the operation once
 * and returns the paths whose sinks confirmed a recycle. The sinks decide per item during the run.
 * same_path_set compares path lists by shelf::same_path.
 */
#include "screenshots/recycle.h"

#include "shelf/shelf.h"

namespace halvane::screenshots {

bool RecycleSink::allow_delete(uint32_t flags, const std::optional<std::string>& item_path,
                               ScanFileSystem& fs) const {
    if ((flags & kTsfDeleteRecycleIfPossible) == 0) return false;
    // An exact string match with the scanned path; any other item that reaches the sink is
    // refused.
    if (!item_path || *item_path != expected.path) return false;
    return still_valid(fs, expected);
}

void RecycleSink::delete_finished(bool succeeded, uint32_t flags, bool recycled_item_exists) {
    // All three must hold; a plain delete without recycling leaves the item unconfirmed.
    confirmed = succeeded && (flags & kTsfDeleteRecycleIfPossible) != 0 && recycled_item_exists;
}

std::vector<std::string> recycle_items(FileOperation& op, ScanFileSystem& fs,
                                       const std::vector<ScreenshotItem>& items) {
    // If begin fails nothing is queued and no path is reported.
    if (items.empty() || !op.begin(kRecycleOperationFlags)) return {};
    std::vector<std::shared_ptr<RecycleSink>> sinks;
    for (const ScreenshotItem& item : items) {
        if (!still_valid(fs, item) || !op.recyclable_volume(item.path)) continue;
        auto sink = std::make_shared<RecycleSink>();
        sink->expected = item;
        // The operation gets a second owner of the sink, and the vector keeps it alive so
        // `confirmed` can be read after perform.
        if (op.queue_delete(item.path, sink)) sinks.push_back(std::move(sink));
    }
    // Nothing queued: the operation is never performed.
    if (sinks.empty()) return {};
    op.perform();
    std::vector<std::string> confirmed;
    for (const auto& sink : sinks)
        if (sink->confirmed) confirmed.push_back(sink->expected.path);
    return confirmed;
}

bool same_path_set(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
    if (expected.size() != got.size()) return false;
    for (const std::string& p : expected) {
        bool found = false;
        // Every expected path must match some path in `got`, compared with shelf::same_path rather
        // than as plain strings.
        for (const std::string& g : got) found = found || shelf::same_path(p, g);
        if (!found) return false;
    }
    return true;
}

}  // namespace halvane::screenshots
