#pragma once
// The clipboard history: an in-memory list of captured texts, links and
// images, owned by the UI thread. Clipboard access happens in worker jobs,
// one at a time; the model decides which job runs next and applies results.
// What the model needs from the system (the listener, the sequence number,
// starting a worker) comes through ClipboardSystem.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "clipboard/clipboard_entry.h"
#include "clipboard/clipboard_formats.h"

namespace halvane::clipboard {

enum class ClipboardStatus : uint8_t {
    None = 0,
    Copied = 1,
    CopyFailed = 2,
    Unavailable = 3,
    ImageSkipped = 4,
    LimitReached = 5,
};

// Capture of the clipboard contents as of a sequence number.
struct CaptureJob {
    uint32_t sequence = 0;
};

// Placing a text or an image on the clipboard.
struct WriteJob {
    enum class Kind : uint8_t { Text, Image };
    Kind kind = Kind::Text;
    uint32_t format = kFormatUnicodeText;
    std::shared_ptr<const std::string> text;           // Kind::Text
    std::shared_ptr<const std::vector<uint8_t>> raw;  // Kind::Image
    bool from_templates = false;
};

// Reading the clipboard's text for another part of the program (the
// Templates page's editor and search box): the same bounded text read as a
// capture, without the history's marker and permission checks.
struct TextReadJob {};

using ClipboardJob = std::variant<CaptureJob, WriteJob, TextReadJob>;

struct ClipboardJobResult {
    enum class Kind : uint8_t { Nothing, Entry, ImageSkipped, Written, Text };
    Kind kind = Kind::Nothing;
    std::optional<ClipboardContent> content;  // Kind::Entry
    bool write_ok = false;                     // Kind::Written
    std::optional<std::string> text;           // Kind::Text: UTF-8, nothing when none was read
};

// The one-result channel of a job. The worker delivers at most one result
// and closes its side; the UI thread takes without blocking.
class ClipboardJobLink {
public:
    void deliver(ClipboardJobResult result);
    void close();

    enum class Poll : uint8_t { Waiting, Result, ClosedEmpty };
    Poll take(ClipboardJobResult& out);

private:
    std::mutex mutex_;
    std::optional<ClipboardJobResult> result_;
    bool closed_ = false;
};

// Everything a worker receives when a job starts.
struct ClipboardJobStart {
    ClipboardJob job;
    ClipboardFormats formats;
    bool images_on = false;
    std::shared_ptr<std::atomic<bool>> wanted;
    std::shared_ptr<ClipboardJobLink> link;
    // The message posted when the job has ended; 0 for the system's own.
    uint32_t done_message = 0;
};

// The system side of the history, called on the UI thread.
class ClipboardSystem {
public:
    virtual ~ClipboardSystem() = default;
    // Ids of the four named formats, 0 where registration failed.
    virtual ClipboardFormats register_formats() = 0;
    virtual bool add_listener() = 0;
    virtual void remove_listener() = 0;
    virtual uint32_t sequence_number() = 0;
    // The program's own window owns the clipboard.
    virtual bool own_window_owns_clipboard() = 0;
    // Starts a worker for the job; it delivers one result, closes the link
    // and posts the done message. False when no worker could be started.
    virtual bool start_job(ClipboardJobStart start) = 0;
};

// Fills in the ids of `formats` that are still 0 from a new registration: a
// registration that failed is tried again on the next call instead of
// leaving its id 0 for good. Nothing is registered while all are known.
void register_missing_formats(ClipboardFormats& formats, ClipboardSystem& system);

// Results of writes made for the Templates page.
enum class TemplateCopyState : uint8_t { Failed = 0, Succeeded = 1, Nothing = 2 };

class ClipboardHistory {
public:
    static constexpr size_t kVisibleRows = 5;

    void set_mode(ClipboardSystem& system, bool history_on, bool images_on);
    void clear(ClipboardSystem& system);
    void on_clipboard_update(ClipboardSystem& system);
    // Applies a finished job's result; true when the Clipboard or Templates
    // page must be repainted.
    bool on_job_done(ClipboardSystem& system);
    void request_copy(ClipboardSystem& system, size_t index);
    void request_template_copy(ClipboardSystem& system, std::string text);
    void shutdown(ClipboardSystem& system);
    void start_next_job(ClipboardSystem& system);

    // Page operations.
    void delete_entry(size_t index);
    void toggle_pin(size_t index);
    void scroll_by(int rows);

    // Reads the Templates page's write result and resets it.
    TemplateCopyState take_template_copy_state();

    const std::vector<ClipboardEntry>& entries() const { return entries_; }
    size_t scroll() const { return scroll_; }
    bool listening() const { return listening_; }
    bool images_on() const { return images_on_; }
    ClipboardStatus status() const { return status_; }
    std::optional<uint64_t> last_inserted() const { return last_inserted_; }
    std::optional<uint32_t> last_seen_seq() const { return last_seen_seq_; }
    std::optional<uint32_t> pending_read() const { return pending_read_; }
    const std::optional<WriteJob>& pending_write() const { return pending_write_; }
    bool job_running() const { return running_.has_value(); }
    const ClipboardFormats& formats() const { return formats_; }
    TemplateCopyState template_copy_state() const { return template_copy_state_; }

    // Hover target of the Clipboard page.
    int hover = 0;
    size_t hover_row = 0;

    // Inserts a captured entry under the history's rules; true when
    // something visible changed (an entry or the status).
    bool insert(ClipboardContent content);

private:
    struct RunningJob {
        std::shared_ptr<ClipboardJobLink> link;
        std::shared_ptr<std::atomic<bool>> wanted;
        bool is_write = false;
        bool from_templates = false;
    };

    void cancel_jobs();
    void clamp_scroll();
    size_t pinned_count() const;

    std::vector<ClipboardEntry> entries_;
    size_t scroll_ = 0;
    bool listening_ = false;
    bool images_on_ = false;
    ClipboardStatus status_ = ClipboardStatus::None;
    std::optional<uint64_t> last_inserted_;
    uint64_t next_id_ = 0;
    std::optional<uint32_t> last_seen_seq_;
    std::optional<uint32_t> pending_read_;
    std::optional<WriteJob> pending_write_;
    std::optional<RunningJob> running_;
    ClipboardFormats formats_;
    TemplateCopyState template_copy_state_ = TemplateCopyState::Nothing;
};

}  // namespace halvane::clipboard
