#pragma once
// The work of the clipboard worker: capturing the clipboard's contents and
// writing a copied entry back. The steps run over ClipboardAccess, a thin
// face of the system clipboard, so their order and checks are the same on
// Windows and in the tests.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "clipboard/clipboard_history.h"

namespace halvane::clipboard {

class ClipboardAccess {
public:
    using Block = uintptr_t;

    virtual ~ClipboardAccess() = default;
    // OpenClipboard without an owner window, or owned by the program's window.
    virtual bool open(bool as_program_window) = 0;
    virtual void close() = 0;
    virtual uint32_t sequence_number() = 0;
    virtual bool program_window_is_owner() = 0;
    virtual bool has_format(uint32_t format) = 0;
    // The data of a format when its size lies within [min_bytes, max_bytes];
    // data outside the bounds is not read.
    virtual std::optional<std::vector<uint8_t>> read(uint32_t format, size_t min_bytes, size_t max_bytes) = 0;
    // EnumClipboardFormats: the format after `previous` (0 to start), 0 at the end.
    virtual uint32_t next_format(uint32_t previous) = 0;
    // Width and height of the CF_BITMAP handle, when it can be queried.
    virtual std::optional<std::pair<int64_t, int64_t>> bitmap_size() = 0;
    virtual bool empty() = 0;
    // A movable global block holding `bytes`; nullopt when allocation fails.
    virtual std::optional<Block> alloc_block(std::span<const uint8_t> bytes) = 0;
    virtual void free_block(Block block) = 0;
    // SetClipboardData; on success the system owns the block.
    virtual bool set_block(uint32_t format, Block block) = 0;
    virtual void pause_ms(int milliseconds) = 0;
};

// OpenClipboard is tried this many times, kOpenRetryPauseMs apart, while
// another program holds the clipboard: every clipboard monitor opens it on
// the same notification, and some keep it open for a while (about 135 ms
// are waited in all).
inline constexpr int kOpenAttempts = 10;
inline constexpr int kOpenRetryPauseMs = 15;

ClipboardJobResult run_capture_job(ClipboardAccess& clipboard, uint32_t sequence,
                                   const ClipboardFormats& formats, bool images_on,
                                   const std::atomic<bool>& wanted);

bool run_write_job(ClipboardAccess& clipboard, const WriteJob& job, const ClipboardFormats& formats,
                   const std::atomic<bool>& wanted);

// The clipboard's CF_UNICODETEXT as UTF-8, read within the capture's text
// bounds; nothing when the clipboard cannot be opened or holds no such text.
std::optional<std::string> run_text_read_job(ClipboardAccess& clipboard, const std::atomic<bool>& wanted);

// Runs whichever job `start` holds.
ClipboardJobResult run_clipboard_job(ClipboardAccess& clipboard, const ClipboardJobStart& start);

// The body of a worker thread: runs the job, hands its one result to the
// link (closing it) and then calls `post_done` to wake the UI thread, which
// it does even when the result could not be handed over.
void run_job_and_report(ClipboardAccess& clipboard, const ClipboardJobStart& start,
                        const std::function<void()>& post_done);

// The CF_UNICODETEXT bytes of a UTF-8 text, NUL-terminated.
std::vector<uint8_t> unicode_text_block(std::string_view utf8);

}  // namespace halvane::clipboard
