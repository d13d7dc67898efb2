/*
 * Runs the clipboard worker's three jobs over ClipboardAccess: capture, write and text read.
 * run_clipboard_job picks the job from the variant in the start, and run_job_and_report hands the
 * result to the link and then wakes the UI. Two guards keep the steps in order: ClipboardScope
 * closes an opened clipboard exactly once on any exit, and HeldBlock frees an allocated block
 * unless set_block took it. A capture checks the marker and permission formats before reading text
 * and at most one image format, then closes the clipboard before decoding, and an image wins over
 * text. A write puts the exclusion marker in first, so the capture that follows drops the
 * program's own copy.
 */
#include "clipboard/clipboard_jobs.h"

#include "base/text.h"
#include "clipboard/clipboard_payload.h"

namespace halvane::clipboard {

namespace {

// The clipboard held open for one scope: whatever way the scope ends (an
// early return, an exception such as bad_alloc while reading), the clipboard
// is closed, and only once.
class ClipboardScope {
public:
    // Constructing the scope does not open anything; open_with_retries must succeed before close()
    // has any effect.
    explicit ClipboardScope(ClipboardAccess& clipboard) : clipboard_(clipboard) {}
    ~ClipboardScope() { close(); }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;

    // Opens the clipboard, retrying briefly while another program holds it.
    // A capture gives up as soon as it is no longer wanted or a newer change
    // has happened, since that change brings its own capture.
    bool open_with_retries(bool as_program_window, const std::atomic<bool>& wanted,
                           std::optional<uint32_t> sequence) {
        // The first attempt has no pause before it, so the pauses and the wanted and sequence
        // checks happen only between failed attempts.
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            if (attempt > 0) {
                clipboard_.pause_ms(kOpenRetryPauseMs);
                if (!wanted.load()) return false;
                // Write and text-read jobs pass nullopt, so only a capture stops on a newer
                // clipboard change.
                if (sequence && clipboard_.sequence_number() != *sequence) return false;
            }
            if (clipboard_.open(as_program_window)) {
                // open_ is set only on success, so close() never closes a clipboard this scope did
                // not open.
                open_ = true;
                return true;
            }
        }
        return false;
    }
    // A capture calls this early, before decoding; the destructor then finds open_ false and does
    // nothing.
    void close() {
        if (open_) {
            open_ = false;
            clipboard_.close();
        }
    }

private:
    ClipboardAccess& clipboard_;
    bool open_ = false;
};

// A block from alloc_block, freed at the end of the scope unless the system
// took it.
class HeldBlock {
public:
    // A failed allocation gives held_ false and block 0, so operator bool reports the failure and
    // the destructor frees nothing.
    HeldBlock(ClipboardAccess& clipboard, std::optional<ClipboardAccess::Block> block)
        : clipboard_(clipboard), block_(block.value_or(0)), held_(block.has_value()) {}
    ~HeldBlock() {
        if (held_) clipboard_.free_block(block_);
    }
    HeldBlock(const HeldBlock&) = delete;
    HeldBlock& operator=(const HeldBlock&) = delete;

    explicit operator bool() const { return held_; }
    ClipboardAccess::Block get() const { return block_; }
    // SetClipboardData took it: the system frees it now.
    void taken() { held_ = false; }

private:
    ClipboardAccess& clipboard_;
    ClipboardAccess::Block block_;
    bool held_;
};

// A failed size query is rejected. Each side must lie in [1, kMaxImageSide], and the int64_t
// product must stay within kMaxImagePixels.
bool bitmap_size_acceptable(const std::optional<std::pair<int64_t, int64_t>>& size) {
    if (!size) return false;
    const auto [w, h] = *size;
    return w >= 1 && w <= kMaxImageSide && h >= 1 && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

struct DibRead {
    std::vector<uint8_t> data;
    uint32_t format = 0;
};

// Reads 1 to kMaxImageBytes bytes and lets accept_dib check them for that format. The format is
// kept so the decoder knows whether it has a DIB or a DIBV5.
std::optional<DibRead> read_dib(ClipboardAccess& clipboard, uint32_t format) {
    auto data = clipboard.read(format, 1, kMaxImageBytes);
    if (!data || !accept_dib(*data, format)) return std::nullopt;
    return DibRead{std::move(*data), format};
}

// The default-constructed result, used wherever the capture keeps nothing.
ClipboardJobResult nothing() { return {}; }

}  // namespace

// Each UTF-16 unit goes out low byte first, followed by two zero bytes for the terminator: "A"
// becomes 41 00 00 00.
std::vector<uint8_t> unicode_text_block(std::string_view utf8) {
    const std::u16string units = utf8_to_utf16(utf8);
    std::vector<uint8_t> out;
    out.reserve(units.size() * 2 + 2);
    for (char16_t u : units) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

ClipboardJobResult run_capture_job(ClipboardAccess& clipboard, uint32_t sequence,
                                   const ClipboardFormats& formats, bool images_on,
                                   const std::atomic<bool>& wanted) {
    // Without the marker formats the program cannot tell whether the content
    // may be kept, so it keeps nothing.
    if (formats.exclusion == 0 || formats.history_permission == 0 || formats.cloud_permission == 0)
        return nothing();
    ClipboardScope open(clipboard);
    // The capture's own sequence is passed, so retrying stops as soon as the clipboard changes
    // again.
    if (!open.open_with_retries(false, wanted, sequence)) return nothing();

    // These are checked again after opening, because the sequence may have moved while the open
    // waited. A clipboard the program window owns, or one carrying the exclusion marker, came from
    // a write and is dropped.
    if (!wanted.load() || clipboard.sequence_number() != sequence || clipboard.program_window_is_owner() ||
        clipboard.has_format(formats.exclusion))
        return nothing();
    // An absent permission format is skipped. A present one is read up to kMaxPermissionBytes, and
    // a failed read reaches permission_denies as a missing view, so that function decides both
    // cases.
    for (uint32_t permission : {formats.history_permission, formats.cloud_permission}) {
        if (!clipboard.has_format(permission)) continue;
        const auto value = clipboard.read(permission, 1, kMaxPermissionBytes);
        std::optional<std::span<const uint8_t>> view;
        if (value) view = std::span<const uint8_t>(*value);
        if (permission_denies(view)) return nothing();
    }

    std::optional<ClipboardText> text;
    if (clipboard.has_format(kFormatUnicodeText)) {
        if (auto block = clipboard.read(kFormatUnicodeText, 1, kMaxTextBytes)) text = make_text_content(*block);
    }

    bool image_seen = false;
    bool png_present = false;
    std::optional<DibRead> dib;
    std::optional<std::vector<uint8_t>> png;
    // No image format is read while images are off, or once the job is no longer wanted.
    if (images_on && wanted.load()) {
        // A png format of 0 counts as not registered, so it is never queried.
        png_present = formats.png != 0 && clipboard.has_format(formats.png);
        const auto read_png = [&] { png = clipboard.read(formats.png, 1, kMaxImageBytes); };
        bool stopped = false;
        uint32_t format = 0;
        // Formats are walked in the clipboard's own order, capped at kMaxFormatsWalked, so the
        // first image format offered decides which is read.
        for (int walked = 0; walked < kMaxFormatsWalked; ++walked) {
            format = clipboard.next_format(format);
            if (format == 0) break;
            // A DIB that fails accept_dib does not end the walk; a later DIB, DIBV5 or bitmap may
            // still be used.
            if (format == kFormatDib || format == kFormatDibV5) {
                image_seen = true;
                dib = read_dib(clipboard, format);
                if (dib) {
                    stopped = true;
                    break;
                }
            } else if (format == kFormatBitmap) {
                image_seen = true;
                stopped = true;
                if (png_present) {
                    read_png();
                } else if (bitmap_size_acceptable(clipboard.bitmap_size())) {
                    dib = read_dib(clipboard, kFormatDibV5);
                    if (!dib) dib = read_dib(clipboard, kFormatDib);
                }
                break;
            }
        }
        // PNG is the fallback when the walk found nothing it could use. Across all paths, at most
        // one of dib and png ends up filled.
        if (!stopped && png_present) read_png();
    }

    // Decoding below runs with the clipboard already closed.
    open.close();
    if (!wanted.load()) return nothing();

    std::optional<ClipboardImage> image;
    if (dib) image = make_dib_content(dib->data, dib->format);
    else if (png) image = make_png_content(*png);

    ClipboardJobResult result;
    // Image before text: when both were read, only the image becomes the entry. If an image format
    // was seen but yielded nothing and there is no text, ImageSkipped is reported; otherwise the
    // default result is returned.
    if (image) {
        result.kind = ClipboardJobResult::Kind::Entry;
        result.content = std::move(*image);
    } else if (text) {
        result.kind = ClipboardJobResult::Kind::Entry;
        result.content = std::move(*text);
    } else if (image_seen || png_present) {
        result.kind = ClipboardJobResult::Kind::ImageSkipped;
    }
    return result;
}

bool run_write_job(ClipboardAccess& clipboard, const WriteJob& job, const ClipboardFormats& formats,
                   const std::atomic<bool>& wanted) {
    std::vector<uint8_t> text_bytes;
    std::span<const uint8_t> payload;
    uint32_t payload_format = 0;
    if (job.kind == WriteJob::Kind::Text) {
        // A text job without text, or a raw job without bytes or with a format other than DIB or
        // DIBV5, fails before anything is allocated.
        if (!job.text) return false;
        text_bytes = unicode_text_block(*job.text);
        payload = text_bytes;
        payload_format = kFormatUnicodeText;
    } else {
        if (!job.raw || (job.format != kFormatDib && job.format != kFormatDibV5)) return false;
        payload = *job.raw;
        payload_format = job.format;
    }
    // Without the exclusion format the capture could not recognise this write, so nothing is
    // written.
    if (formats.exclusion == 0) return false;

    HeldBlock payload_block(clipboard, clipboard.alloc_block(payload));
    if (!payload_block) return false;
    // Only the presence of this format is checked by the capture, not its byte.
    static constexpr uint8_t kMarker[1] = {1};
    HeldBlock marker_block(clipboard, clipboard.alloc_block(kMarker));
    if (!marker_block) return false;

    // Declared after the blocks: the clipboard is closed before a block that
    // was not taken is freed.
    ClipboardScope open(clipboard);
    // Opens with the program window as owner, which is what the capture's program_window_is_owner
    // check looks for.
    if (!open.open_with_retries(true, wanted, std::nullopt)) return false;
    if (!wanted.load() || !clipboard.empty()) return false;
    // taken() follows each successful set_block at once, so the guard never frees a block the
    // system now owns.
    if (!clipboard.set_block(formats.exclusion, marker_block.get())) return false;
    marker_block.taken();
    if (!clipboard.set_block(payload_format, payload_block.get())) return false;
    payload_block.taken();
    return true;
}

std::optional<std::string> run_text_read_job(ClipboardAccess& clipboard, const std::atomic<bool>& wanted) {
    ClipboardScope open(clipboard);
    if (!open.open_with_retries(false, wanted, std::nullopt)) return std::nullopt;
    std::optional<std::string> text;
    if (wanted.load() && clipboard.has_format(kFormatUnicodeText)) {
        if (auto block = clipboard.read(kFormatUnicodeText, 1, kMaxTextBytes)) {
            // Text is returned only when make_text_content yields content that carries text.
            if (auto content = make_text_content(*block); content && content->text) text = *content->text;
        }
    }
    return text;
}

// Any job that is neither a capture nor a text read is treated as a WriteJob.
ClipboardJobResult run_clipboard_job(ClipboardAccess& clipboard, const ClipboardJobStart& start) {
    if (const auto* capture = std::get_if<CaptureJob>(&start.job))
        return run_capture_job(clipboard, capture->sequence, start.formats, start.images_on, *start.wanted);
    if (std::holds_alternative<TextReadJob>(start.job)) {
        ClipboardJobResult result;
        result.kind = ClipboardJobResult::Kind::Text;
        result.text = run_text_read_job(clipboard, *start.wanted);
        return result;
    }
    ClipboardJobResult result;
    result.kind = ClipboardJobResult::Kind::Written;
    result.write_ok = run_write_job(clipboard, std::get<WriteJob>(start.job), start.formats, *start.wanted);
    return result;
}

void run_job_and_report(ClipboardAccess& clipboard, const ClipboardJobStart& start,
                        const std::function<void()>& post_done) {
    // Without a link the job is not run at all, but post_done is still called.
    if (start.link) start.link->deliver(run_clipboard_job(clipboard, start));
    if (post_done) post_done();
}

}  // namespace halvane::clipboard
