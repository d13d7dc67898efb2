#include "clipboard/clipboard_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "clipboard/clipboard_payload.h"
#include "clipboard/clipboard_test_util.h"

namespace halvane::clipboard {
namespace {

using testing::DibSpec;
using testing::make_dib;
using testing::make_png;
using testing::utf16_block;

// Four registered format ids: the cases use 0xC001 for PNG, 0xC002 for the exclusion marker, and
// 0xC003 and 0xC004 for the history and cloud permission values; zeroing a field stands for an id
// that could not be registered.
constexpr ClipboardFormats kFormats{0xC001, 0xC002, 0xC003, 0xC004};

// A scripted clipboard: formats in the order they were put, and a log of
// every call that matters for the order of checks.
class FakeClipboard : public ClipboardAccess {
public:
    // Formats are kept in the order put, which is the order next_format walks them; putting an id
    // twice keeps both, but find and has_format only see the first.
    void put(uint32_t format, std::vector<uint8_t> data = {}) { formats.emplace_back(format, std::move(data)); }

    // The call is logged before the failure check, so failed attempts are counted too, and retry
    // tests can count "open" entries.
    bool open(bool as_program_window) override {
        log.push_back(as_program_window ? "open window" : "open");
        if (open_failures > 0) {
            --open_failures;
            return false;
        }
        // opened goes up only on success and down on close, so any nonzero value after a job means
        // an open without a matching close.
        ++opened;
        return true;
    }
    void close() override {
        log.push_back("close");
        // The on_close hook runs after the count drops, which lets a test change state between
        // close and the job's final decision.
        --opened;
        if (on_close) on_close();
    }
    uint32_t sequence_number() override { return sequence; }
    bool program_window_is_owner() override { return own_owner; }
    bool has_format(uint32_t format) override { return find(format) != nullptr; }
    // A read outside [min_bytes, max_bytes] returns nothing and is not logged, so a missing "read
    // N" entry means either no read was tried or the job's bound ruled the data out.
    std::optional<std::vector<uint8_t>> read(uint32_t format, size_t min_bytes, size_t max_bytes) override {
        if (throw_in == "read") throw std::bad_alloc();
        const auto* data = find(format);
        if (!data || data->size() < min_bytes || data->size() > max_bytes) return std::nullopt;
        // Log entries name the format in decimal, so the PNG id 0xC001 appears as "read 49153".
        log.push_back("read " + std::to_string(format));
        return *data;
    }
    // Walk order follows put order; 0 both starts the walk and ends it, and each call is counted
    // so tests can check how far a job walked.
    uint32_t next_format(uint32_t previous) override {
        ++formats_walked;
        if (previous == 0) return formats.empty() ? 0 : formats.front().first;
        for (size_t i = 0; i + 1 < formats.size(); ++i)
            if (formats[i].first == previous) return formats[i + 1].first;
        return 0;
    }
    std::optional<std::pair<int64_t, int64_t>> bitmap_size() override {
        log.push_back("bitmap size");
        return bitmap;
    }
    bool empty() override {
        if (throw_in == "empty") throw std::bad_alloc();
        log.push_back("empty");
        return empty_ok;
    }
    // Succeeds alloc_failures_after times, then fails. For example, 1 lets the first block be
    // allocated and makes the second fail.
    std::optional<Block> alloc_block(std::span<const uint8_t> bytes) override {
        if (alloc_failures_after == 0) return std::nullopt;
        --alloc_failures_after;
        blocks.emplace(next_block, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return next_block++;
    }
    // Erasing returns 0 for a block that was already freed or taken by set_block, which flags a
    // double free.
    void free_block(Block block) override { EXPECT_EQ(blocks.erase(block), 1u) << "freed twice"; }
    // A refused set leaves the block in blocks, so the job itself has to free it; an accepted set
    // moves the bytes to written and the system owns the block.
    bool set_block(uint32_t format, Block block) override {
        log.push_back("set " + std::to_string(format));
        if (format == refuse_set) return false;
        written[format] = blocks.at(block);
        blocks.erase(block);
        return true;
    }
    void pause_ms(int ms) override { paused_ms += ms; }

    const std::vector<uint8_t>* find(uint32_t format) const {
        for (const auto& [f, data] : formats)
            if (f == format) return &data;
        return nullptr;
    }

    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> formats;
    std::vector<std::string> log;
    std::optional<std::pair<int64_t, int64_t>> bitmap;
    std::function<void()> on_close;
    uint32_t sequence = 7;
    bool own_owner = false;
    int open_failures = 0;
    int opened = 0;
    int formats_walked = 0;
    int paused_ms = 0;
    bool empty_ok = true;
    int alloc_failures_after = 1000;
    uint32_t refuse_set = 0;
    std::string throw_in;  // "read" or "empty": that call runs out of memory
    std::map<Block, std::vector<uint8_t>> blocks;  // allocated, not yet taken or freed
    std::map<uint32_t, std::vector<uint8_t>> written;
    Block next_block = 1;
};

class CaptureTest : public ::testing::Test {
protected:
    // Passes 7 as the change number the capture was started for; the fake reports 7 too, unless a
    // case bumps it to mark a newer change.
    ClipboardJobResult capture(bool images_on = true, ClipboardFormats formats = kFormats) {
        auto result = run_capture_job(clip, 7, formats, images_on, wanted);
        EXPECT_EQ(clip.opened, 0) << "the clipboard is closed whatever the outcome";
        return result;
    }
    // Anything that is not an entry with content reads as "<no entry>" and an image reads as
    // "<image>", so one string comparison covers every outcome.
    static std::string text_of(const ClipboardJobResult& r) {
        if (r.kind != ClipboardJobResult::Kind::Entry || !r.content) return "<no entry>";
        const auto* t = std::get_if<ClipboardText>(&*r.content);
        return t ? *t->text : "<image>";
    }
    // Returns 0 when the result is not an image entry; no test format uses 0, so 0 means no image.
    static uint32_t image_format(const ClipboardJobResult& r) {
        if (r.kind != ClipboardJobResult::Kind::Entry || !r.content) return 0;
        const auto* i = std::get_if<ClipboardImage>(&*r.content);
        return i ? i->format : 0;
    }

    FakeClipboard clip;
    std::atomic<bool> wanted{true};
};

using Kind = ClipboardJobResult::Kind;

TEST_F(CaptureTest, TextIsCaptured) {
    // The block ends in a zero unit, and the two leading spaces are kept in the captured text.
    clip.put(kFormatUnicodeText, utf16_block(u"  hello\0"));
    const auto r = capture();
    EXPECT_EQ(text_of(r), "  hello");
    // A capture opens the clipboard without the program window, unlike a write, which logs "open
    // window".
    EXPECT_EQ(clip.log.front(), "open");
}

// Each case starts from one text format and changes one thing. The captured cases show that only a
// four-byte zero permission value stops a capture: a two-byte zero is ignored, while a 33-byte
// value or a missing exclusion or permission id rejects the change. A missing PNG id still allows
// text.
TEST_F(CaptureTest, ReasonsToKeepNothing) {
    struct Case {
        const char* name;
        std::function<void(FakeClipboard&, std::atomic<bool>&, ClipboardFormats&)> setup;
        bool captured;
    } cases[] = {
        {"plain", [](auto&, auto&, auto&) {}, true},
        {"not wanted", [](auto&, auto& w, auto&) { w = false; }, false},
        {"newer change", [](auto& c, auto&, auto&) { c.sequence = 8; }, false},
        {"own write", [](auto& c, auto&, auto&) { c.own_owner = true; }, false},
        {"exclusion marker", [](auto& c, auto&, auto&) { c.put(0xC002, {1}); }, false},
        {"history permission 0", [](auto& c, auto&, auto&) { c.put(0xC003, {0, 0, 0, 0}); }, false},
        {"cloud permission 0", [](auto& c, auto&, auto&) { c.put(0xC004, {0, 0, 0, 0}); }, false},
        {"history permission 1", [](auto& c, auto&, auto&) { c.put(0xC003, {1, 0, 0, 0}); }, true},
        {"permission, 2-byte zero", [](auto& c, auto&, auto&) { c.put(0xC003, {0, 0}); }, true},
        {"permission too long", [](auto& c, auto&, auto&) { c.put(0xC004, std::vector<uint8_t>(33, 1)); }, false},
        {"exclusion id missing", [](auto&, auto&, auto& f) { f.exclusion = 0; }, false},
        {"permission id missing", [](auto&, auto&, auto& f) { f.cloud_permission = 0; }, false},
        {"PNG id missing", [](auto&, auto&, auto& f) { f.png = 0; }, true},
    };
    for (const auto& c : cases) {
        clip = FakeClipboard{};
        wanted = true;
        ClipboardFormats formats = kFormats;
        clip.put(kFormatUnicodeText, utf16_block(u"x"));
        c.setup(clip, wanted, formats);
        const auto r = capture(true, formats);
        EXPECT_EQ(r.kind == Kind::Entry, c.captured) << c.name;
        if (!c.captured) EXPECT_EQ(r.kind, Kind::Nothing) << c.name;
        // A rejected change must be decided before the text is read, so "read 13" never appears in
        // the log.
        if (!c.captured) {
            for (const auto& entry : clip.log)
                EXPECT_NE(entry, "read 13") << c.name << ": the text is not read";
        }
    }
}

TEST_F(CaptureTest, OpenIsRetriedBriefly) {
    clip.put(kFormatUnicodeText, utf16_block(u"x"));
    // One failure short of the limit: the last attempt succeeds, and there is one pause after each
    // failed attempt.
    clip.open_failures = kOpenAttempts - 1;
    EXPECT_EQ(capture().kind, Kind::Entry);
    EXPECT_EQ(clip.paused_ms, (kOpenAttempts - 1) * kOpenRetryPauseMs);

    clip = FakeClipboard{};
    // Open fails on every attempt, so the job gives up with Nothing after exactly kOpenAttempts
    // opens.
    clip.open_failures = kOpenAttempts;
    EXPECT_EQ(run_capture_job(clip, 7, kFormats, true, wanted).kind, Kind::Nothing);
    EXPECT_EQ(std::count(clip.log.begin(), clip.log.end(), "open"), kOpenAttempts);

    // A newer change ends the retries: its own capture will come.
    clip = FakeClipboard{};
    clip.open_failures = kOpenAttempts;
    // The job was started for change 7 and the clipboard now reports 8, so the first failed open
    // ends the job.
    clip.sequence = 8;
    EXPECT_EQ(run_capture_job(clip, 7, kFormats, true, wanted).kind, Kind::Nothing);
    EXPECT_EQ(std::count(clip.log.begin(), clip.log.end(), "open"), 1);

    clip = FakeClipboard{};
    clip.open_failures = kOpenAttempts;
    // Clearing wanted has the same effect as a newer change: a single open attempt, then Nothing.
    wanted = false;
    EXPECT_EQ(run_capture_job(clip, 7, kFormats, true, wanted).kind, Kind::Nothing);
    EXPECT_EQ(std::count(clip.log.begin(), clip.log.end(), "open"), 1);
}

TEST_F(CaptureTest, TextOverItsBoundIsNotRead) {
    // kMaxTextBytes / 2 units plus the terminator makes the block two bytes over the limit, so the
    // bounded read refuses it.
    std::u16string big(kMaxTextBytes / 2, u'a');
    big.push_back(0);
    clip.put(kFormatUnicodeText, utf16_block(big));
    EXPECT_EQ(capture().kind, Kind::Nothing);
    EXPECT_EQ(std::count(clip.log.begin(), clip.log.end(), "read 13"), 0);

    // The text is still too big. The three-byte DIB is rejected as an image, which makes the
    // result ImageSkipped rather than Nothing.
    clip.put(kFormatDib, {1, 2, 3});  // and a malformed image
    EXPECT_EQ(capture().kind, Kind::ImageSkipped);
}

TEST_F(CaptureTest, ImageWinsOverTextWhenImagesAreOn) {
    clip.put(kFormatUnicodeText, utf16_block(u"cells"));
    clip.put(kFormatDib, make_dib({40, 2, 2, 24}));
    EXPECT_EQ(image_format(capture(true)), kFormatDib);
    EXPECT_EQ(text_of(capture(false)), "cells");
    // With images on, the walk takes two calls, text then DIB; the capture with images off adds no
    // calls to the count.
    EXPECT_EQ(clip.formats_walked, 2) << "with images off the formats are not walked";
}

TEST_F(CaptureTest, FormatWalk) {
    const auto good_dib = make_dib({40, 2, 2, 24});
    // Two good images and two that are refused: a 16-bit DIB is rejected, and a 2000 x 1500 PNG is
    // over the size limit.
    const auto good_v5 = make_dib({124, 2, 2, 32, 3, 0xFF000000});
    const auto bad_dib = make_dib({40, 2, 2, 16});
    const auto png = make_png(1, 1, {1, 2, 3, 4});
    const auto big_png = make_png(2000, 1500, {}, 8, true);
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> formats;
        std::optional<std::pair<int64_t, int64_t>> bitmap;
        Kind kind;
        uint32_t image_format;
        // The expected reads list every "read" and "bitmap size" log entry in order, so each case
        // checks which formats the walk touched and which it skipped.
        std::vector<std::string> reads;  // in order, text excluded
    } cases[] = {
        {"DIB", {{kFormatDib, good_dib}}, {}, Kind::Entry, kFormatDib, {"read 8"}},
        {"first accepted DIB wins, PNG unread",
         {{0xC001, png}, {kFormatDibV5, good_v5}, {kFormatDib, good_dib}}, {}, Kind::Entry, kFormatDibV5,
         {"read 17"}},
        {"rejected DIB, walk goes on", {{kFormatDib, bad_dib}, {kFormatDibV5, good_v5}}, {}, Kind::Entry,
         kFormatDibV5, {"read 8", "read 17"}},
        {"rejected DIB, then PNG at the end", {{kFormatDib, bad_dib}, {0xC001, png}}, {}, Kind::Entry,
         kFormatDibV5, {"read 8", "read 49153"}},
        {"bitmap with PNG", {{kFormatBitmap, {}}, {0xC001, png}, {kFormatDib, good_dib}}, {}, Kind::Entry,
         kFormatDibV5, {"read 49153"}},
        {"bitmap, V5 refused, DIB taken", {{kFormatBitmap, {}}, {kFormatDibV5, bad_dib}, {kFormatDib, good_dib}},
         std::pair<int64_t, int64_t>{2, 2}, Kind::Entry, kFormatDib, {"bitmap size", "read 17", "read 8"}},
        {"bitmap 5000 x 10", {{kFormatBitmap, {}}, {kFormatDib, good_dib}}, std::pair<int64_t, int64_t>{5000, 10},
         Kind::ImageSkipped, 0, {"bitmap size"}},
        {"bitmap of unknown size", {{kFormatBitmap, {}}, {kFormatDib, good_dib}}, std::nullopt,
         Kind::ImageSkipped, 0, {"bitmap size"}},
        {"PNG of 2000 x 1500", {{0xC001, big_png}}, {}, Kind::ImageSkipped, 0, {"read 49153"}},
        {"no image", {{0xBEEF, {1}}}, {}, Kind::Nothing, 0, {}},
    };
    // Each case gets a fresh fake. A PNG that is accepted is reported as kFormatDibV5, and a
    // bitmap's size decides whether its DIB forms are read at all: 2 x 2 passes, 5000 x 10 and an
    // unknown size skip the image.
    for (const auto& c : cases) {
        clip = FakeClipboard{};
        clip.formats = c.formats;
        clip.bitmap = c.bitmap;
        const auto r = capture();
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(image_format(r), c.image_format) << c.name;
        std::vector<std::string> reads;
        for (const auto& entry : clip.log)
            if (entry.starts_with("read") || entry == "bitmap size") reads.push_back(entry);
        EXPECT_EQ(reads, c.reads) << c.name;
    }
}

TEST_F(CaptureTest, WalkStopsAfter128Formats) {
    // 128 filler formats come before the DIB, so the walk stops after 128 calls and never reaches
    // it.
    for (uint32_t f = 0; f < 128; ++f) clip.put(0xD000 + f, {});
    clip.put(kFormatDib, make_dib({40, 2, 2, 24}));
    EXPECT_EQ(capture().kind, Kind::Nothing);
    EXPECT_EQ(clip.formats_walked, 128);

    // The PNG is looked up by id, not by walking, so it is found even though it sits after the
    // walk's limit.
    clip.put(0xC001, make_png(1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(image_format(capture()), kFormatDibV5) << "PNG is read when the walk ends";
}

TEST_F(CaptureTest, UnwantedByTheTimeItClosesKeepsNothing) {
    clip.put(kFormatUnicodeText, utf16_block(u"x"));
    // wanted is cleared inside close, after the text has been read, so the job still has to check
    // wanted once the clipboard is closed and drop the entry.
    clip.on_close = [&] { wanted = false; };
    EXPECT_EQ(capture().kind, Kind::Nothing);
}

class WriteTest : public ::testing::Test {
protected:
    // Besides the result, each write must leave the clipboard closed and no block outstanding,
    // whether or not it succeeded.
    bool write(const WriteJob& job, ClipboardFormats formats = kFormats) {
        const bool ok = run_write_job(clip, job, formats, wanted);
        EXPECT_EQ(clip.opened, 0);
        EXPECT_TRUE(clip.blocks.empty()) << "every block is taken by the system or freed";
        return ok;
    }
    static WriteJob text_job(const std::string& s) {
        WriteJob job;
        job.text = std::make_shared<const std::string>(s);
        return job;
    }

    FakeClipboard clip;
    std::atomic<bool> wanted{true};
};

TEST_F(WriteTest, TextGoesWithTheExclusionMarker) {
    // The input holds one two-byte and one four-byte UTF-8 sequence, which become one UTF-16 unit
    // and a surrogate pair; a zero terminator follows, giving 5 units.
    EXPECT_TRUE(write(text_job("h\xC3\xA9\xF0\x9F\x8E\xB5")));
    // A write opens with the program window and empties the clipboard before setting anything. The
    // marker (49154 is 0xC002) is set before the text.
    EXPECT_EQ(clip.log, (std::vector<std::string>{"open window", "empty", "set 49154", "set 13", "close"}));
    EXPECT_EQ(clip.written.at(0xC002), (std::vector<uint8_t>{1}));
    EXPECT_EQ(clip.written.at(kFormatUnicodeText), utf16_block(std::u16string(u"h\u00E9\xD83C\xDFB5\0", 5)));
}

TEST_F(WriteTest, ImageRawBytesUnchanged) {
    WriteJob job;
    job.kind = WriteJob::Kind::Image;
    job.format = kFormatDibV5;
    job.raw = std::make_shared<const std::vector<uint8_t>>(make_dib({124, 2, 2, 32, 3}));
    EXPECT_TRUE(write(job));
    // An image is written under the job's own format with its raw bytes unchanged.
    EXPECT_EQ(clip.written.at(kFormatDibV5), *job.raw);
}

// Each case breaks one step of a text write. The write must report failure, and the text format
// must never reach the clipboard, even in cases where it fails only after the marker.
TEST_F(WriteTest, Failures) {
    struct Case {
        const char* name;
        std::function<void(FakeClipboard&, std::atomic<bool>&, ClipboardFormats&)> setup;
        bool payload_written;
    } cases[] = {
        {"no exclusion format", [](auto&, auto&, auto& f) { f.exclusion = 0; }, false},
        {"payload allocation", [](auto& c, auto&, auto&) { c.alloc_failures_after = 0; }, false},
        {"marker allocation", [](auto& c, auto&, auto&) { c.alloc_failures_after = 1; }, false},
        {"clipboard held", [](auto& c, auto&, auto&) { c.open_failures = kOpenAttempts; }, false},
        {"no longer wanted", [](auto&, auto& w, auto&) { w = false; }, false},
        {"empty fails", [](auto& c, auto&, auto&) { c.empty_ok = false; }, false},
        {"marker refused", [](auto& c, auto&, auto&) { c.refuse_set = 0xC002; }, false},
        {"payload refused", [](auto& c, auto&, auto&) { c.refuse_set = kFormatUnicodeText; }, false},
    };
    for (const auto& c : cases) {
        clip = FakeClipboard{};
        wanted = true;
        ClipboardFormats formats = kFormats;
        c.setup(clip, wanted, formats);
        EXPECT_FALSE(write(text_job("x"), formats)) << c.name;
        EXPECT_EQ(clip.written.count(kFormatUnicodeText), 0u) << c.name;
    }
}

TEST(ClipboardJobs, RunDispatchesOnTheJobKind) {
    FakeClipboard clip;
    clip.put(kFormatUnicodeText, utf16_block(u"x"));
    ClipboardJobStart start;
    // The capture is started for change 7, which matches the fake's default sequence, so the text
    // is kept.
    start.job = CaptureJob{7};
    start.formats = kFormats;
    start.wanted = std::make_shared<std::atomic<bool>>(true);
    EXPECT_EQ(run_clipboard_job(clip, start).kind, Kind::Entry);

    WriteJob write;
    write.text = std::make_shared<const std::string>("y");
    // The same start now carries a write, and the result is of kind Written, with write_ok holding
    // its outcome.
    start.job = write;
    const auto r = run_clipboard_job(clip, start);
    EXPECT_EQ(r.kind, Kind::Written);
    EXPECT_TRUE(r.write_ok);
}

TEST(ClipboardJobs, TextReadForAnotherPartOfTheProgram) {
    std::u16string big(kMaxTextBytes / 2, u'a');
    big.push_back(0);
    // Every case must return Kind::Text; the optional text is empty on failure, and the clipboard
    // must never be opened as the program window.
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> formats;
        int open_failures;
        bool wanted;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"text", {{kFormatUnicodeText, utf16_block(u"a\r\nb\xD83D\xDE00")}}, 0, true,
         "a\r\nb\xF0\x9F\x98\x80"},
        // A marked copy (the program's own) is text like any other here.
        {"marked", {{kFormats.exclusion, {1}}, {kFormatUnicodeText, utf16_block(u"m")}}, 0, true, "m"},
        {"held for a while", {{kFormatUnicodeText, utf16_block(u"h")}}, kOpenAttempts - 1, true, "h"},
        {"held throughout", {{kFormatUnicodeText, utf16_block(u"h")}}, kOpenAttempts, true, std::nullopt},
        {"over the bound", {{kFormatUnicodeText, utf16_block(big)}}, 0, true, std::nullopt},
        {"no text", {{kFormatDib, {1, 2, 3}}}, 0, true, std::nullopt},
        {"unwanted", {{kFormatUnicodeText, utf16_block(u"x")}}, 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        FakeClipboard clip;
        clip.formats = c.formats;
        clip.open_failures = c.open_failures;
        ClipboardJobStart start;
        start.job = TextReadJob{};
        start.formats = kFormats;
        start.wanted = std::make_shared<std::atomic<bool>>(c.wanted);
        const auto r = run_clipboard_job(clip, start);
        EXPECT_EQ(r.kind, Kind::Text) << c.what;
        EXPECT_EQ(r.text, c.expected) << c.what;
        EXPECT_EQ(clip.opened, 0) << c.what;
        EXPECT_EQ(std::count(clip.log.begin(), clip.log.end(), "open window"), 0) << c.what;
    }
}

// Each job kind throws std::bad_alloc while the clipboard is open; the exception must reach the
// caller only after the clipboard is closed and any blocks are freed.
TEST(ClipboardJobs, RunningOutOfMemoryWhileOpenStillClosesTheClipboard) {
    WriteJob write;
    write.text = std::make_shared<const std::string>("y");
    struct Case {
        const char* what;
        ClipboardJob job;
        const char* throw_in;
    };
    const Case cases[] = {
        {"capture", CaptureJob{7}, "read"},
        {"text read", TextReadJob{}, "read"},
        {"write", write, "empty"},
    };
    for (const Case& c : cases) {
        FakeClipboard clip;
        clip.put(kFormatUnicodeText, utf16_block(u"x"));
        clip.throw_in = c.throw_in;
        ClipboardJobStart start;
        start.job = c.job;
        start.formats = kFormats;
        start.wanted = std::make_shared<std::atomic<bool>>(true);
        EXPECT_THROW(run_clipboard_job(clip, start), std::bad_alloc) << c.what;
        EXPECT_EQ(clip.opened, 0) << c.what;
        EXPECT_TRUE(clip.blocks.empty()) << c.what << ": blocks not given to the system are freed";
    }
}

TEST(ClipboardJobs, WorkerHandsOverOneResultThenPosts) {
    FakeClipboard clip;
    clip.put(kFormatUnicodeText, utf16_block(u"x"));
    ClipboardJobStart start;
    start.job = CaptureJob{7};
    start.formats = kFormats;
    start.wanted = std::make_shared<std::atomic<bool>>(true);
    start.link = std::make_shared<ClipboardJobLink>();
    int posts = 0;
    // The callback stands in for posting a message to the owner, and the result must already be in
    // the link when it runs.
    run_job_and_report(clip, start, [&] {
        ClipboardJobResult r;
        EXPECT_EQ(start.link->take(r), ClipboardJobLink::Poll::Result) << "the result is there before the post";
        EXPECT_EQ(r.kind, Kind::Entry);
        ++posts;
    });
    EXPECT_EQ(posts, 1);
    ClipboardJobResult again;
    // After the one result is taken, the link reports that it is closed and empty.
    EXPECT_EQ(start.link->take(again), ClipboardJobLink::Poll::ClosedEmpty);
}

}  // namespace
}  // namespace halvane::clipboard
