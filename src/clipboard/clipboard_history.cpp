/*
 * Runs the clipboard history on the UI thread. Clipboard changes queue a capture, copy requests
 * queue a write, and start_next_job hands one job at a time to a worker through ClipboardSystem.
 * Each running job has a ClipboardJobLink and a "wanted" flag that it shares with its worker;
 * on_job_done polls the link and applies the result. insert keeps the list within the count, image
 * and memory bounds by evicting unpinned entries, and keeps pinned entries above the rest.
 */
#include "clipboard/clipboard_history.h"

#include <algorithm>

namespace halvane::clipboard {

bool same_content(const ClipboardContent& a, const ClipboardContent& b) {
    if (a.index() != b.index()) return false;
    if (const auto* ta = std::get_if<ClipboardText>(&a)) {
        const auto& tb = std::get<ClipboardText>(b);
        // Two missing texts count as equal; one missing and one present do not.
        const bool texts_equal = ta->text && tb.text ? *ta->text == *tb.text : ta->text == tb.text;
        return texts_equal && ta->preview == tb.preview && ta->is_link == tb.is_link;
    }
    const auto& ia = std::get<ClipboardImage>(a);
    const auto& ib = std::get<ClipboardImage>(b);
    const bool raw_equal = ia.raw && ib.raw ? *ia.raw == *ib.raw : ia.raw == ib.raw;
    return ia.format == ib.format && raw_equal && ia.thumb_width == ib.thumb_width &&
           ia.thumb_height == ib.thumb_height && ia.thumbnail == ib.thumbnail;
}

uint64_t entry_memory(const ClipboardContent& content) {
    if (const auto* text = std::get_if<ClipboardText>(&content))
        return (text->text ? text->text->size() : 0) + text->preview.size();
    const auto& image = std::get<ClipboardImage>(content);
    // Each thumbnail pixel counts 4 bytes.
    return 4 * static_cast<uint64_t>(image.thumbnail.size()) + (image.raw ? image.raw->size() : 0);
}

// Only the first result before close() is kept. The link is closed either way, so take can tell a
// finished worker from a running one.
void ClipboardJobLink::deliver(ClipboardJobResult result) {
    std::lock_guard lock(mutex_);
    if (!closed_ && !result_) result_ = std::move(result);
    closed_ = true;
}

void ClipboardJobLink::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
}

// A result is handed over once. A link closed without a result reports ClosedEmpty, which
// on_job_done treats as a finished job with no result.
ClipboardJobLink::Poll ClipboardJobLink::take(ClipboardJobResult& out) {
    std::lock_guard lock(mutex_);
    if (result_) {
        out = std::move(*result_);
        result_.reset();
        return Poll::Result;
    }
    return closed_ ? Poll::ClosedEmpty : Poll::Waiting;
}

namespace {

bool within_limits(size_t count, size_t images, uint64_t memory) {
    return count <= kMaxEntries && images <= kMaxImageEntries && memory <= kMaxHistoryBytes;
}

}  // namespace

void register_missing_formats(ClipboardFormats& formats, ClipboardSystem& system) {
    if (!formats.complete()) formats.take_missing(system.register_formats());
}

// Queued work is dropped, and the running job is marked unwanted so on_job_done discards its
// result.
void ClipboardHistory::cancel_jobs() {
    pending_read_.reset();
    pending_write_.reset();
    // The running job stays recorded until its done message arrives, so a
    // new job never starts while its worker may still hold the clipboard.
    if (running_) running_->wanted->store(false);
}

// For example, 7 entries with 5 visible rows allow a scroll of at most 2; 5 or fewer entries allow
// only 0.
void ClipboardHistory::clamp_scroll() {
    const size_t max_scroll = entries_.size() > kVisibleRows ? entries_.size() - kVisibleRows : 0;
    scroll_ = std::min(scroll_, max_scroll);
}

size_t ClipboardHistory::pinned_count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const ClipboardEntry& e) { return e.pinned; }));
}

void ClipboardHistory::set_mode(ClipboardSystem& system, bool history_on, bool images_on) {
    // Turning the history off stops listening and clears everything, but still records the image
    // setting.
    if (!history_on) {
        if (listening_) system.remove_listener();
        listening_ = false;
        clear(system);
        images_on_ = images_on;
        return;
    }
    if (!listening_) {
        // Missing format ids are retried each time listening starts.
        formats_.take_missing(system.register_formats());
        if (system.add_listener()) {
            listening_ = true;
            status_ = ClipboardStatus::None;
            // What is on the clipboard already is not taken, even when a
            // notification of it is still on its way.
            last_seen_seq_ = system.sequence_number();
        } else {
            status_ = ClipboardStatus::Unavailable;
        }
    }
    // Jobs carry the images_on value from their start, so a change cancels them; turning images
    // off also drops every image entry.
    if (images_on != images_on_) {
        cancel_jobs();
        images_on_ = images_on;
        if (!images_on)
            std::erase_if(entries_, [](const ClipboardEntry& e) { return e.is_image(); });
        clamp_scroll();
    }
}

// Recording the current sequence means the clipboard's present content is not captured later.
void ClipboardHistory::clear(ClipboardSystem& system) {
    cancel_jobs();
    last_seen_seq_ = system.sequence_number();
    entries_.clear();
    last_inserted_.reset();
    status_ = ClipboardStatus::None;
    scroll_ = 0;
}

void ClipboardHistory::on_clipboard_update(ClipboardSystem& system) {
    if (!listening_) return;
    // Nothing is captured while the program's own window owns the clipboard.
    if (system.own_window_owns_clipboard()) return;
    const uint32_t sequence = system.sequence_number();
    if (last_seen_seq_ == sequence) return;
    last_seen_seq_ = sequence;
    // A newer sequence replaces any read still queued, so at most one capture waits behind the
    // running job.
    pending_read_ = sequence;
    start_next_job(system);
}

bool ClipboardHistory::on_job_done(ClipboardSystem& system) {
    if (!running_) return false;
    ClipboardJobResult result;
    const auto poll = running_->link->take(result);
    // The worker has not finished, so the job stays running.
    if (poll == ClipboardJobLink::Poll::Waiting) return false;
    // The job is cleared before results are applied, so start_next_job below can start the next
    // one.
    const RunningJob job = std::move(*running_);
    running_.reset();

    bool changed = false;
    const bool has_result = poll == ClipboardJobLink::Poll::Result;
    if (!job.wanted->load()) {
        // Cancelled: the result is dropped.
    } else if (job.is_write && job.from_templates) {
        // Only a Written result with write_ok counts as success; a link that closed empty counts
        // as failed.
        const bool ok = has_result && result.kind == ClipboardJobResult::Kind::Written && result.write_ok;
        template_copy_state_ = ok ? TemplateCopyState::Succeeded : TemplateCopyState::Failed;
        changed = true;
    } else if (listening_ && has_result) {
        switch (result.kind) {
        case ClipboardJobResult::Kind::Entry:
            if (result.content) changed = insert(std::move(*result.content));
            break;
        case ClipboardJobResult::Kind::ImageSkipped:
            status_ = ClipboardStatus::ImageSkipped;
            changed = true;
            break;
        case ClipboardJobResult::Kind::Written:
            status_ = result.write_ok ? ClipboardStatus::Copied : ClipboardStatus::CopyFailed;
            changed = true;
            break;
        case ClipboardJobResult::Kind::Nothing:
        case ClipboardJobResult::Kind::Text:
            break;
        }
    }
    // Runs after every finished job, cancelled or not, so queued work is not stranded.
    start_next_job(system);
    return changed;
}

void ClipboardHistory::request_copy(ClipboardSystem& system, size_t index) {
    if (index >= entries_.size()) return;
    // A queued capture is dropped and any queued write is replaced.
    pending_read_.reset();
    WriteJob write;
    if (const auto* text = std::get_if<ClipboardText>(&entries_[index].content)) {
        write.kind = WriteJob::Kind::Text;
        write.format = kFormatUnicodeText;
        // The job shares the entry's buffer through the shared_ptr instead of copying it.
        write.text = text->text;
    } else {
        const auto& image = std::get<ClipboardImage>(entries_[index].content);
        write.kind = WriteJob::Kind::Image;
        write.format = image.format;
        write.raw = image.raw;
    }
    pending_write_ = std::move(write);
    start_next_job(system);
}

void ClipboardHistory::request_template_copy(ClipboardSystem& system, std::string text) {
    pending_read_.reset();
    WriteJob write;
    write.kind = WriteJob::Kind::Text;
    write.format = kFormatUnicodeText;
    write.text = std::make_shared<const std::string>(std::move(text));
    write.from_templates = true;
    pending_write_ = std::move(write);
    // Resets the state so an earlier result is not read while this write is pending.
    template_copy_state_ = TemplateCopyState::Nothing;
    start_next_job(system);
}

void ClipboardHistory::shutdown(ClipboardSystem& system) {
    if (listening_) system.remove_listener();
    listening_ = false;
    clear(system);
}

// Writes go before captures, and a capture needs listening; without a worker slot the queues wait
// for on_job_done.
void ClipboardHistory::start_next_job(ClipboardSystem& system) {
    if (running_) return;
    ClipboardJob job;
    bool is_write = false;
    bool from_templates = false;
    if (pending_write_) {
        from_templates = pending_write_->from_templates;
        is_write = true;
        job = std::move(*pending_write_);
        pending_write_.reset();
    } else if (pending_read_ && listening_) {
        job = CaptureJob{*pending_read_};
        pending_read_.reset();
    } else {
        return;
    }
    // Ids still 0 are registered again before each job.
    register_missing_formats(formats_, system);

    ClipboardJobStart start;
    start.job = std::move(job);
    start.formats = formats_;
    start.images_on = images_on_;
    // Each job gets a fresh flag and link, shared by the worker and running_.
    start.wanted = std::make_shared<std::atomic<bool>>(true);
    start.link = std::make_shared<ClipboardJobLink>();
    RunningJob running{start.link, start.wanted, is_write, from_templates};
    if (system.start_job(std::move(start))) {
        running_ = std::move(running);
        return;
    }
    // No worker: a write counts as failed; a capture waits for the next change.
    if (is_write && from_templates) template_copy_state_ = TemplateCopyState::Failed;
    else if (is_write) status_ = ClipboardStatus::CopyFailed;
}

bool ClipboardHistory::insert(ClipboardContent content) {
    // Only the last inserted entry is compared, and only while it is still listed. So copying A,
    // then B, then A again inserts A twice.
    if (last_inserted_) {
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [&](const ClipboardEntry& e) { return e.id == *last_inserted_; });
        if (it != entries_.end() && same_content(it->content, content)) return false;
    }

    const bool new_is_image = std::holds_alternative<ClipboardImage>(content);
    // The totals are counted as if the new entry were already in the list.
    size_t count = entries_.size() + 1;
    size_t images = static_cast<size_t>(new_is_image);
    uint64_t memory = entry_memory(content);
    for (const auto& e : entries_) {
        images += static_cast<size_t>(e.is_image());
        memory += entry_memory(e.content);
    }

    std::vector<bool> victim(entries_.size(), false);
    // Evicts one entry per round. For example, 20 unpinned entries plus a new text give a count of
    // 21, so one round marks the oldest unpinned entry.
    while (!within_limits(count, images, memory)) {
        // When there are too many images, only image entries are candidates, even if older texts
        // exist.
        const bool images_only = images > kMaxImageEntries;
        size_t pick = entries_.size();
        // The scan runs from the back, where the oldest unpinned entries sit, skipping entries
        // already marked.
        for (size_t i = entries_.size(); i-- > 0;) {
            const ClipboardEntry& e = entries_[i];
            if (e.pinned || victim[i] || (images_only && !e.is_image())) continue;
            pick = i;
            break;
        }
        // When everything evictable is gone, the entry is not added and no victim is removed. It
        // still returns true because the status changed.
        if (pick == entries_.size()) {
            status_ = ClipboardStatus::LimitReached;
            return true;
        }
        victim[pick] = true;
        --count;
        images -= static_cast<size_t>(entries_[pick].is_image());
        memory -= entry_memory(entries_[pick].content);
    }

    std::vector<ClipboardEntry> kept;
    kept.reserve(entries_.size() + 1);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!victim[i]) kept.push_back(std::move(entries_[i]));
    entries_ = std::move(kept);

    ClipboardEntry entry;
    entry.content = std::move(content);
    entry.id = ++next_id_;
    last_inserted_ = entry.id;
    // New entries go right below the pinned block, so unpinned entries run newest first.
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(pinned_count()), std::move(entry));
    status_ = ClipboardStatus::None;
    clamp_scroll();
    return true;
}

void ClipboardHistory::delete_entry(size_t index) {
    if (index >= entries_.size()) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    clamp_scroll();
}

void ClipboardHistory::toggle_pin(size_t index) {
    if (index >= entries_.size()) return;
    // The entry is removed first so pinned_count counts only the others. A newly pinned entry
    // lands at the end of the pinned block, and an unpinned one at the top of the unpinned
    // entries.
    ClipboardEntry entry = std::move(entries_[index]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    entry.pinned = !entry.pinned;
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(pinned_count()), std::move(entry));
}

void ClipboardHistory::scroll_by(int rows) {
    if (rows > 0) scroll_ += static_cast<size_t>(rows);
    else scroll_ -= std::min(scroll_, static_cast<size_t>(-static_cast<int64_t>(rows)));
    clamp_scroll();
}

// Later calls return Nothing until another Templates write finishes.
TemplateCopyState ClipboardHistory::take_template_copy_state() {
    const TemplateCopyState state = template_copy_state_;
    template_copy_state_ = TemplateCopyState::Nothing;
    return state;
}

}  // namespace halvane::clipboard
