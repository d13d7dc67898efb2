/*
 * Tests recycle_items against FakeOperation, a scripted shell file operation, and also tests
 * same_path_set. begin records the operation flags and queue_delete stores each path with its
 * RecycleSink. perform then replays the sink's allow_delete and delete_finished calls, using
 * whatever flags, reported path, success and recycled-item answers the test set up. Rig scans
 * three files into the shared FakeScanFs, so the items carry identities and times that the sinks
 * can check. The size of recycle_items' result counts the confirmed items, while op.deleted counts
 * what the fake shell removed, so each case separates a delete that happened from one that counts.
 */
#include "screenshots/recycle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "screenshots/fake_scan_fs.h"

namespace halvane::screenshots {
namespace {

using testing::FakeScanFs;

// A file operation whose shell answers as told; the sinks decide as they
// would inside PerformOperations.
class FakeOperation final : public FileOperation {
public:
    // Shared with the Rig, so a sink sees any change that a case or before_delete makes to the
    // scanned files.
    FakeScanFs& fs;
    // recyclable_volume refuses only exact string matches; in the first case such an item ends in
    // neither count.
    std::vector<std::string> removable;  // paths on other drives
    uint32_t flags = 0;
    // Passed to both allow_delete and delete_finished; the "recycling not in effect" case sets it
    // to 0 and every item is refused.
    uint32_t sink_flags = kTsfDeleteRecycleIfPossible;
    // When set, this one path is shown to every queued sink in place of its own path.
    std::optional<std::string> reported_path;  // what PreDeleteItem sees (default: the path)
    bool recycled_item = true;
    bool delete_ok = true;
    // Runs once before any sink is asked, which models a file changing between queueing and
    // deletion.
    std::function<void()> before_delete;
    std::vector<std::string> deleted;
    std::vector<std::pair<std::string, std::shared_ptr<RecycleSink>>> queued;

    explicit FakeOperation(FakeScanFs& f) : fs(f) {}
    bool recyclable_volume(const std::string& path) override {
        for (const auto& r : removable)
            if (r == path) return false;
        return true;
    }
    bool begin(uint32_t f) override {
        flags = f;
        return true;
    }
    bool queue_delete(const std::string& path, std::shared_ptr<RecycleSink> sink) override {
        queued.emplace_back(path, std::move(sink));
        return true;
    }
    void perform() override {
        if (before_delete) before_delete();
        for (auto& [path, sink] : queued) {
            // A refused item is still finished, as failed and with no recycled item, and it is
            // never added to deleted.
            if (!sink->allow_delete(sink_flags, reported_path.value_or(path), fs)) {
                sink->delete_finished(false, sink_flags, false);
                continue;
            }
            deleted.push_back(path);
            sink->delete_finished(delete_ok, sink_flags, recycled_item);
        }
    }
};

struct Rig {
    FakeScanFs fs;
    std::vector<ScreenshotItem> items;
    Rig() {
        // Gives s0.png, s1.png and s2.png modified times of 0, 1 and 2.
        for (int i = 0; i < 3; ++i) fs.add("C:/Shots", "s" + std::to_string(i) + ".png", i);
        items = run_scan(fs, ScanRequest{}).items;
    }
};

TEST(Recycle, AllConfirmedWithTheOperationFlags) {
    Rig rig;
    FakeOperation op(rig.fs);
    EXPECT_EQ(recycle_items(op, rig.fs, rig.items).size(), 3u);
    // The exact flag word recycle_items hands to begin.
    EXPECT_EQ(op.flags, 0x186404u);
}

TEST(Recycle, SkippedOrRefusedItemsAreNeverConfirmed) {
    struct Case {
        const char* what;
        std::function<void(FakeOperation&, Rig&)> set_up;
        size_t confirmed;
        size_t deleted;
    };
    // Each case gives the expected confirmed count and the count the shell deleted. Delete
    // failures and missing recycled items still delete all 3 files but confirm none.
    const std::vector<Case> cases{
        {"a file on a non-fixed drive",
         [](FakeOperation& op, Rig& r) { op.removable = {r.items[1].path}; }, 2, 2},
        {"recycling not in effect", [](FakeOperation& op, Rig&) { op.sink_flags = 0; }, 0, 0},
        {"the shell names another path",
         [](FakeOperation& op, Rig&) { op.reported_path = "C:/Shots/other.png"; }, 0, 0},
        {"a file replaced after the queue",
         [](FakeOperation& op, Rig& r) {
             op.before_delete = [&r]() {
                 // Gives s0.png a new identity after queueing, so its sink refuses it and the
                 // other two go through.
                 r.fs.folders["C:/Shots"]["s0.png"].identity = FileIdentity{7, 999};
             };
         },
         2, 2},
        {"a file changed before the queue",
         [](FakeOperation&, Rig& r) { r.fs.folders["C:/Shots"]["s2.png"].facts.modified = 99; }, 2, 2},
        {"the delete failed", [](FakeOperation& op, Rig&) { op.delete_ok = false; }, 0, 3},
        {"no recycled item appeared", [](FakeOperation& op, Rig&) { op.recycled_item = false; }, 0,
         3},
    };
    // A fresh Rig and operation for each case, so no set_up leaks into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        FakeOperation op(rig.fs);
        c.set_up(op, rig);
        EXPECT_EQ(recycle_items(op, rig.fs, rig.items).size(), c.confirmed);
        EXPECT_EQ(op.deleted.size(), c.deleted);
    }
}

TEST(Recycle, SamePathSetNeedsEveryPathOnce) {
    const std::vector<std::string> a{"C:\\a.png", "C:\\b.png"};
    // Matching ignores letter case and order: "C:\B.png" matches "C:\b.png".
    EXPECT_TRUE(same_path_set(a, {"C:\\B.png", "c:\\a.png"}));
    EXPECT_FALSE(same_path_set(a, {"C:\\a.png"}));
    EXPECT_FALSE(same_path_set(a, {"C:\\a.png", "C:\\c.png"}));
    // Listing a path twice fails even though every path is present.
    EXPECT_FALSE(same_path_set(a, {"C:\\a.png", "C:\\b.png", "C:\\b.png"}));
}

}  // namespace
}  // namespace halvane::screenshots
