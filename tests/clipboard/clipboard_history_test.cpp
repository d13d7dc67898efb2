/*
 * Checks ClipboardHistory on its own, against a FakeSystem that keeps each started job instead of
 * running it. A test advances the fake sequence number and calls on_clipboard_update, then
 * finishes the newest kept job by delivering a hand-built ClipboardJobResult through its link and
 * calling on_job_done. Helpers build text and image contents and reduce the list to labels, so
 * order and pin state can be compared in one line. The cases cover duplicates, pin order, the
 * entry, image and memory limits, cancelled or missing results, copy-back and Templates writes,
 * format registration and scroll limits.
 */
#include "clipboard/clipboard_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvane::clipboard {
namespace {

// The system side, scripted: every started job is kept so the test can
// finish it with a chosen result.
class FakeSystem : public ClipboardSystem {
public:
    ClipboardFormats register_formats() override {
        ++registrations;
        // Returns whatever `formats` holds at the time, so a test can change it between
        // registrations.
        return formats;
    }
    bool add_listener() override {
        ++listener_adds;
        return listener_ok;
    }
    void remove_listener() override { ++listener_removes; }
    uint32_t sequence_number() override { return sequence; }
    bool own_window_owns_clipboard() override { return own_owner; }
    bool start_job(ClipboardJobStart start) override {
        if (!start_ok) return false;
        // Kept so the test can deliver a result through its link or close the link; nothing runs
        // here.
        jobs.push_back(std::move(start));
        return true;
    }

    ClipboardFormats formats{0xC001, 0xC002, 0xC003, 0xC004};
    bool listener_ok = true;
    bool start_ok = true;
    bool own_owner = false;
    uint32_t sequence = 100;
    int registrations = 0;
    int listener_adds = 0;
    int listener_removes = 0;
    std::vector<ClipboardJobStart> jobs;
};

ClipboardContent text(const std::string& s, bool link = false) {
    ClipboardText t;
    t.text = std::make_shared<const std::string>(s);
    // The preview is the text itself, and `link` is part of the content, so a link and plain text
    // with the same characters differ.
    t.preview = s;
    t.is_link = link;
    return t;
}

ClipboardContent image(uint8_t tag, size_t raw_bytes = 64) {
    ClipboardImage i;
    // A 2x2 opaque thumbnail whose low byte is the tag. The raw bytes all equal the tag, so labels
    // can read it back, and `raw_bytes` sets how much memory the entry weighs.
    i.thumbnail.assign(4, 0xFF000000u | tag);
    i.thumb_width = 2;
    i.thumb_height = 2;
    auto raw = std::vector<uint8_t>(raw_bytes, tag);
    i.raw = std::make_shared<const std::vector<uint8_t>>(std::move(raw));
    i.format = kFormatDib;
    return i;
}

ClipboardJobResult entry_result(ClipboardContent content) {
    ClipboardJobResult r;
    r.kind = ClipboardJobResult::Kind::Entry;
    r.content = std::move(content);
    return r;
}

ClipboardJobResult written(bool ok) {
    ClipboardJobResult r;
    r.kind = ClipboardJobResult::Kind::Written;
    r.write_ok = ok;
    return r;
}

// Labels of the entries, top first: texts by their text, images as "#tag";
// pinned entries marked with '*'.
std::vector<std::string> labels(const ClipboardHistory& h) {
    std::vector<std::string> out;
    for (const auto& e : h.entries()) {
        // Images are named by their first raw byte, so image(3) reads "#3" and a pinned text "A"
        // reads "*A".
        std::string label = e.is_image()
                                ? "#" + std::to_string(std::get<ClipboardImage>(e.content).raw->front())
                                : *std::get<ClipboardText>(e.content).text;
        out.push_back(e.pinned ? "*" + label : label);
    }
    return out;
}

class ClipboardHistoryTest : public ::testing::Test {
protected:
    // Turns history and images on; no job starts, since what is already on the clipboard is not
    // captured.
    void SetUp() override { history.set_mode(sys, true, true); }

    // A change on the clipboard captured as `content`.
    bool capture(ClipboardContent content) {
        // A new sequence number makes the update count as a change. The result goes to the newest
        // kept job, which is the running one if the update had to wait.
        ++sys.sequence;
        history.on_clipboard_update(sys);
        return finish(entry_result(std::move(content)));
    }

    bool finish(ClipboardJobResult result) {
        EXPECT_FALSE(sys.jobs.empty());
        // The EXPECT records the failure, and this guard stops back() from running on an empty
        // vector.
        if (sys.jobs.empty()) return false;
        sys.jobs.back().link->deliver(std::move(result));
        // In these tests it returns true when the entries or the status changed.
        return history.on_job_done(sys);
    }

    FakeSystem sys;
    ClipboardHistory history;
};

using Labels = std::vector<std::string>;

TEST_F(ClipboardHistoryTest, DuplicatesOfTheLastInsertedOnly) {
    EXPECT_TRUE(capture(text("A")));
    // Only the last inserted entry is compared, so A, B, A is kept below while a second A in a row
    // is not.
    EXPECT_FALSE(capture(text("A")));
    EXPECT_EQ(labels(history), (Labels{"A"}));

    capture(text("B"));
    capture(text("A"));
    EXPECT_EQ(labels(history), (Labels{"A", "B", "A"}));
    // Ids count the entries actually inserted: A is 1, B is 2 and the second A is 3; the dropped
    // duplicate gets none.
    EXPECT_EQ(history.entries().front().id, 3u);
    EXPECT_EQ(history.last_inserted(), 3u);

    // The same text as a link is different content.
    capture(text("A", true));
    EXPECT_EQ(history.entries().size(), 4u);
    capture(image(1));
    EXPECT_FALSE(capture(image(1)));
    EXPECT_EQ(history.entries().size(), 5u);
}

TEST_F(ClipboardHistoryTest, DeletedNewestIsAddedAgain) {
    capture(text("A"));
    capture(text("B"));
    // Deleting B, the last inserted, means the next B is no longer a duplicate.
    history.delete_entry(0);
    EXPECT_TRUE(capture(text("B")));
    EXPECT_EQ(labels(history), (Labels{"B", "A"}));
}

TEST_F(ClipboardHistoryTest, LastInsertedIsComparedWhereverItStands) {
    capture(text("A"));
    capture(text("B"));
    history.toggle_pin(0);  // B pinned, still the last inserted
    EXPECT_FALSE(capture(text("B")));
    EXPECT_EQ(labels(history), (Labels{"*B", "A"}));
}

TEST_F(ClipboardHistoryTest, NewEntriesGoBelowThePinnedBlock) {
    capture(text("A"));
    capture(text("B"));
    history.toggle_pin(1);  // A
    // A stays on top as the only pinned entry, and C goes in below it instead of at the very top.
    capture(text("C"));
    EXPECT_EQ(labels(history), (Labels{"*A", "C", "B"}));
}

TEST_F(ClipboardHistoryTest, PinOrder) {
    for (const char* s : {"C", "B", "A"}) capture(text(s));  // A B C from the top
    // Pinning C (index 2) moves it to the top. B then stands at index 2 and is pinned below C.
    // Unpinning C puts it at the top of the unpinned part: *B, C, A.
    history.toggle_pin(2);
    EXPECT_EQ(labels(history), (Labels{"*C", "A", "B"}));
    history.toggle_pin(2);
    EXPECT_EQ(labels(history), (Labels{"*C", "*B", "A"}));
    history.toggle_pin(0);
    EXPECT_EQ(labels(history), (Labels{"*B", "C", "A"}));
}

TEST_F(ClipboardHistoryTest, SixthImageEvictsTheOldestUnpinnedImage) {
    capture(text("T"));
    for (uint8_t i = 1; i <= 5; ++i) capture(image(i));
    // Starting from #5 #4 #3 #2 #1 T, the sixth image removes #2, the oldest unpinned image, and
    // leaves the text alone.
    history.toggle_pin(4);  // image 1, the oldest image
    capture(image(6));
    EXPECT_EQ(labels(history), (Labels{"*#1", "#6", "#5", "#4", "#3", "T"}));
}

TEST_F(ClipboardHistoryTest, TwentyFirstEntryEvictsTheOldestUnpinned) {
    for (int i = 0; i < 20; ++i) capture(text(std::to_string(i)));
    // The first text captured sits at the bottom. After "new", the oldest unpinned entry, "1", is
    // removed, so "2" is last.
    history.toggle_pin(19);  // "0"
    capture(text("new"));
    ASSERT_EQ(history.entries().size(), 20u);
    EXPECT_EQ(labels(history).front(), "*0");
    EXPECT_EQ(labels(history)[1], "new");
    EXPECT_EQ(labels(history).back(), "2");
}

TEST_F(ClipboardHistoryTest, MemoryLimitEvictsFromTheBottom) {
    constexpr size_t kBig = 5'500'000;  // four of them fit, five do not
    capture(text("T"));
    for (uint8_t i = 1; i <= 4; ++i) capture(image(i, kBig));
    // Room is made from the bottom: T goes first, then #1, and this counts as eviction, not as a
    // reached limit.
    capture(image(5, kBig));
    EXPECT_EQ(labels(history), (Labels{"#5", "#4", "#3", "#2"}));
    EXPECT_EQ(history.status(), ClipboardStatus::None);
}

TEST_F(ClipboardHistoryTest, FullOfPinnedEntriesGivesLimitReached) {
    for (int i = 0; i < 20; ++i) {
        capture(text(std::to_string(i)));
        // Each new entry is the last row and goes in below the pinned block, so the pinned block
        // keeps capture order.
        history.toggle_pin(history.entries().size() - 1);
    }
    ASSERT_EQ(history.entries().size(), 20u);
    const Labels before = labels(history);
    // "new" is refused, yet the call reports a change because the status became LimitReached;
    // `last_inserted` stays 20, the id of "19".
    EXPECT_TRUE(capture(text("new")));
    EXPECT_EQ(history.status(), ClipboardStatus::LimitReached);
    EXPECT_EQ(labels(history), before);
    EXPECT_EQ(history.last_inserted(), 20u);

    // A duplicate of the last inserted changes nothing, status included.
    EXPECT_FALSE(capture(text("19")));
    EXPECT_EQ(history.status(), ClipboardStatus::LimitReached);
}

TEST_F(ClipboardHistoryTest, FivePinnedImagesRefuseASixth) {
    for (uint8_t i = 1; i <= 5; ++i) {
        capture(image(i));
        history.toggle_pin(history.entries().size() - 1);
    }
    capture(text("T"));
    capture(image(6));
    EXPECT_EQ(history.status(), ClipboardStatus::LimitReached);
    // An image may only push out another image, so with five pinned images the sixth is refused.
    EXPECT_EQ(history.entries().size(), 6u) << "the text is not taken to make room for an image";
}

TEST_F(ClipboardHistoryTest, ImagesOffRemovesPinnedImagesAndHistoryOffEmpties) {
    capture(image(1));
    capture(text("T"));
    capture(image(2));
    // The list is #2, T, #1 here, so index 2 pins image 1. Turning images off then removes it
    // anyway.
    history.toggle_pin(2);  // image 1
    history.set_mode(sys, true, false);
    EXPECT_EQ(labels(history), (Labels{"T"}));
    EXPECT_FALSE(history.images_on());
    EXPECT_TRUE(history.listening());

    // Turning history off empties the list and removes the listener exactly once.
    history.set_mode(sys, false, false);
    EXPECT_TRUE(history.entries().empty());
    EXPECT_FALSE(history.listening());
    EXPECT_EQ(sys.listener_removes, 1);
}

TEST_F(ClipboardHistoryTest, ListenerFailureShowsUnavailable) {
    FakeSystem failing;
    failing.listener_ok = false;
    ClipboardHistory h;
    h.set_mode(failing, true, true);
    EXPECT_FALSE(h.listening());
    EXPECT_EQ(h.status(), ClipboardStatus::Unavailable);
    ++failing.sequence;
    // Without a listener, updates start no job even with a new sequence number.
    h.on_clipboard_update(failing);
    EXPECT_TRUE(failing.jobs.empty());

    failing.listener_ok = true;
    h.set_mode(failing, true, true);
    EXPECT_TRUE(h.listening());
    EXPECT_EQ(h.status(), ClipboardStatus::None);
    // Formats are registered again on each turn-on, so the second set_mode registers a second
    // time.
    EXPECT_EQ(failing.registrations, 2) << "formats are registered when history is turned on";
}

TEST_F(ClipboardHistoryTest, UpdatesThatAreIgnored) {
    // Turning history on captures nothing already on the clipboard.
    EXPECT_TRUE(sys.jobs.empty());

    sys.own_owner = true;
    ++sys.sequence;
    // The program's own write is skipped without using up the sequence number, so the same number
    // still starts a capture below.
    history.on_clipboard_update(sys);
    EXPECT_TRUE(sys.jobs.empty()) << "the program's own write";

    sys.own_owner = false;
    history.on_clipboard_update(sys);
    ASSERT_EQ(sys.jobs.size(), 1u);
    // The capture job carries the sequence number it was started for.
    EXPECT_EQ(std::get<CaptureJob>(sys.jobs[0].job).sequence, sys.sequence);
    // A default result is the "nothing" kind.
    finish({});
    history.on_clipboard_update(sys);
    EXPECT_EQ(sys.jobs.size(), 1u) << "the same sequence number again";

    // After clear, the clipboard's current contents are not captured.
    history.clear(sys);
    history.on_clipboard_update(sys);
    EXPECT_EQ(sys.jobs.size(), 1u);
}

TEST_F(ClipboardHistoryTest, OneJobAtATimeAndTheNewestCaptureWaits) {
    ++sys.sequence;
    history.on_clipboard_update(sys);
    for (int i = 0; i < 3; ++i) {
        ++sys.sequence;
        // While a job runs, each update only replaces the waiting sequence number, so three more
        // updates leave one waiting capture of the newest number.
        history.on_clipboard_update(sys);
    }
    ASSERT_EQ(sys.jobs.size(), 1u);
    EXPECT_EQ(history.pending_read(), sys.sequence);

    // No result yet and the worker still running: nothing happens.
    EXPECT_FALSE(history.on_job_done(sys));
    EXPECT_EQ(sys.jobs.size(), 1u);

    // Finishing the running job starts the waiting capture with the current settings and formats.
    finish({});
    ASSERT_EQ(sys.jobs.size(), 2u);
    EXPECT_EQ(std::get<CaptureJob>(sys.jobs[1].job).sequence, sys.sequence);
    EXPECT_TRUE(sys.jobs[1].images_on);
    EXPECT_EQ(sys.jobs[1].formats.exclusion, 0xC002u);
}

TEST_F(ClipboardHistoryTest, CancelledResultsAreDropped) {
    ++sys.sequence;
    history.on_clipboard_update(sys);
    const auto wanted = sys.jobs.back().wanted;
    // Clearing drops the `wanted` flag of the running job, but the slot stays taken until its
    // result or link end arrives.
    history.clear(sys);
    EXPECT_FALSE(wanted->load());
    EXPECT_TRUE(history.job_running()) << "its worker may still hold the clipboard";
    EXPECT_FALSE(finish(entry_result(text("late"))));
    EXPECT_TRUE(history.entries().empty());

    // A settings change cancels too.
    capture(text("A"));
    ++sys.sequence;
    history.on_clipboard_update(sys);
    // Changing the settings cancels the running capture the same way, so its late text is dropped.
    history.set_mode(sys, true, false);
    EXPECT_FALSE(finish(entry_result(text("late"))));
    EXPECT_EQ(labels(history), (Labels{"A"}));
}

TEST_F(ClipboardHistoryTest, ResultKinds) {
    struct Case {
        const char* name;
        ClipboardJobResult result;
        bool changed;
        ClipboardStatus status;
    } cases[] = {
        {"nothing", {}, false, ClipboardStatus::None},
        {"image skipped", {ClipboardJobResult::Kind::ImageSkipped}, true, ClipboardStatus::ImageSkipped},
    };
    for (const auto& c : cases) {
        ++sys.sequence;
        history.on_clipboard_update(sys);
        EXPECT_EQ(finish(c.result), c.changed) << c.name;
        EXPECT_EQ(history.status(), c.status) << c.name;
    }
    // A worker that ends without a result changes nothing and frees the slot.
    ++sys.sequence;
    history.on_clipboard_update(sys);
    // Closing the link without a result leaves the earlier status in place.
    sys.jobs.back().link->close();
    EXPECT_FALSE(history.on_job_done(sys));
    EXPECT_FALSE(history.job_running());
    EXPECT_EQ(history.status(), ClipboardStatus::ImageSkipped);
}

TEST_F(ClipboardHistoryTest, CopyBackWrites) {
    capture(image(7));
    capture(text("T"));
    ++sys.sequence;
    history.on_clipboard_update(sys);  // a capture is running
    ++sys.sequence;
    history.on_clipboard_update(sys);  // and another waits
    // Index 1 is the image, since T went in above it. The write waits for the running capture, and
    // the waiting capture is dropped.
    history.request_copy(sys, 1);
    EXPECT_FALSE(history.pending_read().has_value()) << "a copy-back drops the waiting capture";
    finish({});

    // Jobs so far: two captures, the running capture and then the write.
    ASSERT_EQ(sys.jobs.size(), 4u);
    const auto& write = std::get<WriteJob>(sys.jobs.back().job);
    EXPECT_EQ(write.kind, WriteJob::Kind::Image);
    EXPECT_EQ(write.format, kFormatDib);
    EXPECT_EQ(write.raw, std::get<ClipboardImage>(history.entries()[1].content).raw) << "shared, not copied";
    EXPECT_FALSE(write.from_templates);

    // Deleting the entry does not touch the bytes the write job holds.
    history.delete_entry(1);  // the write keeps its own reference
    EXPECT_EQ(write.raw->front(), 7);
    EXPECT_TRUE(finish(written(true)));
    EXPECT_EQ(history.status(), ClipboardStatus::Copied);

    history.request_copy(sys, 0);
    EXPECT_EQ(*std::get<WriteJob>(sys.jobs.back().job).text, "T");
    EXPECT_TRUE(finish(written(false)));
    EXPECT_EQ(history.status(), ClipboardStatus::CopyFailed);
}

TEST_F(ClipboardHistoryTest, TemplatesOriginWrites) {
    capture(text("A"));
    // The Templates outcome goes to its own state and leaves the Clipboard page's status as it
    // was.
    history.request_template_copy(sys, "template");
    EXPECT_EQ(history.template_copy_state(), TemplateCopyState::Nothing);
    const auto& write = std::get<WriteJob>(sys.jobs.back().job);
    EXPECT_TRUE(write.from_templates);
    EXPECT_EQ(*write.text, "template");
    EXPECT_TRUE(finish(written(true)));
    // Taking the state returns the outcome and resets it to Nothing.
    EXPECT_EQ(history.take_template_copy_state(), TemplateCopyState::Succeeded);
    EXPECT_EQ(history.template_copy_state(), TemplateCopyState::Nothing);
    EXPECT_EQ(history.status(), ClipboardStatus::None) << "the Clipboard page's status is untouched";

    history.request_template_copy(sys, "x");
    EXPECT_TRUE(finish(written(false)));
    EXPECT_EQ(history.take_template_copy_state(), TemplateCopyState::Failed);

    history.request_template_copy(sys, "y");
    // A write whose link closes without a result counts as failed and still reports a change.
    sys.jobs.back().link->close();
    EXPECT_TRUE(history.on_job_done(sys));
    EXPECT_EQ(history.take_template_copy_state(), TemplateCopyState::Failed);

    // Templates writes work while history is off.
    history.set_mode(sys, false, true);
    history.request_template_copy(sys, "z");
    EXPECT_TRUE(finish(written(true)));
    EXPECT_EQ(history.take_template_copy_state(), TemplateCopyState::Succeeded);

    // No worker could be started.
    sys.start_ok = false;
    // When no worker starts, the failure is set at once and the slot stays free.
    history.request_template_copy(sys, "w");
    EXPECT_FALSE(history.job_running());
    EXPECT_EQ(history.take_template_copy_state(), TemplateCopyState::Failed);
}

TEST_F(ClipboardHistoryTest, FormatsMissingAreRegisteredBeforeAJob) {
    FakeSystem partial;
    // A zero exclusion id makes the set incomplete, so the history registers again before starting
    // a job; by then the fake returns a full set.
    partial.formats = {0xC001, 0, 0xC003, 0xC004};
    ClipboardHistory h;
    h.set_mode(partial, true, true);
    partial.formats.exclusion = 0xC002;
    ++partial.sequence;
    h.on_clipboard_update(partial);
    ASSERT_EQ(partial.jobs.size(), 1u);
    EXPECT_TRUE(partial.jobs[0].formats.complete());
    EXPECT_EQ(partial.registrations, 2);
}

TEST_F(ClipboardHistoryTest, ScrollStaysWithinTheList) {
    for (int i = 0; i < 8; ++i) capture(text(std::to_string(i)));
    // Scrolling clamps at both ends: with 8 entries and five rows shown, the most is 8 − 5 = 3.
    history.scroll_by(-1);
    EXPECT_EQ(history.scroll(), 0u);
    history.scroll_by(10);
    EXPECT_EQ(history.scroll(), 3u);
    // With 7 entries the limit drops to 2, and the scroll is pulled back to it.
    history.delete_entry(7);
    EXPECT_EQ(history.scroll(), 2u) << "the last five stay visible";
    history.set_mode(sys, true, false);
    EXPECT_EQ(history.scroll(), 2u);
    // Shutdown empties the list, resets the scroll and stops listening.
    history.shutdown(sys);
    EXPECT_EQ(history.scroll(), 0u);
    EXPECT_TRUE(history.entries().empty());
    EXPECT_FALSE(history.listening());
}

}  // namespace
}  // namespace halvane::clipboard
