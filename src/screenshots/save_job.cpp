/*
 * Writes an RGB capture as a PNG through SaveFileSystem and runs such saves on worker threads.
 * save_screenshot makes the folder and resolves it, then creates a dot-named temporary file. The
 * encoder streams into it through an 8 KiB buffer, and the file is flushed, closed and moved to
 * the first free time-stamped name. run_save_job wraps one save and reports its status on the
 * job's channel, then posts to the owner. SaveRunner starts one thread per job and counts running
 * saves in an atomic it shares with those threads.
 */
#include "screenshots/save_job.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <optional>
#include <utility>

#include "base/thread.h"
#include "screenshots/png_encoder.h"

namespace halvane::screenshots {

namespace {

std::string stamp(const LocalTime& t) {
    std::array<char, 64> buf{};
    // snprintf truncates to the 64-byte buffer and always NUL-terminates, so the returned string
    // stops at the terminator.
    std::snprintf(buf.data(), buf.size(), "Halvane_%04d-%02d-%02d_%02d-%02d-%02d-%03d",
                  t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
    return buf.data();
}

// The encoder's bytes in 8 KiB blocks.
class BufferedFileSink final : public ByteSink {
public:
    explicit BufferedFileSink(SaveFile& file) : file_(file) {}

    // Copies into the free part of the buffer and flushes only when it is full and more bytes
    // remain, so a final partial block waits for flush().
    bool write(std::span<const uint8_t> bytes) override {
        while (!bytes.empty()) {
            if (used_ == buffer_.size() && !flush()) return false;
            const size_t n = std::min(bytes.size(), buffer_.size() - used_);
            std::copy_n(bytes.begin(), n, buffer_.begin() + used_);
            used_ += n;
            bytes = bytes.subspan(n);
        }
        return true;
    }

    bool flush() {
        if (used_ == 0) return true;
        const bool ok = file_.write(std::span(buffer_.data(), used_));
        // The count is reset even when the write fails; the caller treats the false result as a
        // failed save.
        used_ = 0;
        return ok;
    }

private:
    SaveFile& file_;
    std::array<uint8_t, 8192> buffer_{};
    size_t used_ = 0;
};

}  // namespace

std::string screenshot_file_name(const LocalTime& t, int n) {
    std::string name = stamp(t);
    // The plain name is n == 0; any positive n adds "-n" before the extension.
    if (n > 0) name += "-" + std::to_string(n);
    return name + ".png";
}

std::string temporary_file_name(const LocalTime& t, uint32_t process_id) {
    // The leading dot and the process id keep the temporary name apart from finished screenshots
    // and from another process saving in the same millisecond.
    return "." + stamp(t) + "-" + std::to_string(process_id) + ".tmp";
}

SaveOutcome save_screenshot(SaveFileSystem& fs, std::span<const uint8_t> pixels, uint32_t width,
                            uint32_t height, const std::string& folder) {
    SaveOutcome failed;
    if (folder.empty() || !fs.create_directories(folder)) return failed;
    // Every later path is joined onto the resolved folder, so the temporary file and the final
    // name share one directory, which the move relies on.
    const std::string canonical = fs.canonical_folder(folder);
    if (canonical.empty()) return failed;
    const LocalTime now = fs.local_time();
    const std::string temp = fs.join(canonical, temporary_file_name(now, fs.process_id()));

    std::unique_ptr<SaveFile> file = fs.create_new(temp);
    if (!file) return failed;
    // From here on every failure deletes the temporary file.
    auto fail = [&]() {
        // The file is closed before it is removed.
        file.reset();
        fs.remove(temp);
        return failed;
    };

    // Three bytes per pixel: a 4 x 2 image must come with exactly 24 bytes. The 64-bit product
    // keeps a huge width times height from wrapping.
    if (width == 0 || height == 0 || uint64_t(width) * height * 3 != pixels.size()) return fail();
    BufferedFileSink sink(*file);
    // A short write, a failed flush to disk or a failed close must never
    // read as saved.
    if (!encode_png(pixels, width, height, sink) || !sink.flush() || !file->flush()) return fail();
    const bool closed = file->close();
    // Closed and released before the move, since move_no_replace expects a closed file.
    file.reset();
    if (!closed) return fail();

    // Tries the plain name, then -1 to -99. Exists moves on to the next number, and any other
    // failure stops at once. After 100 taken names the temporary file is removed.
    for (int n = 0; n <= kMaxNumberedName; ++n) {
        std::string final_path = fs.join(canonical, screenshot_file_name(now, n));
        switch (fs.move_no_replace(temp, final_path)) {
            case MoveResult::Moved: return SaveOutcome{SaveStatus::Saved, std::move(final_path)};
            case MoveResult::Exists: continue;
            case MoveResult::Failed: return fail();
        }
    }
    return fail();
}

void run_save_job(SaveJob job, SaveFileSystem& fs, const SavedPoster& post) {
    const SaveOutcome outcome = save_screenshot(fs, job.pixels, job.width, job.height, job.folder);
    // Frees the pixel memory before the result is sent and the owner is notified.
    job.pixels = {};
    job.result.send(outcome.status);
    if (post) post(job.owner);
}

SaveRunner::SaveRunner(std::shared_ptr<SaveFileSystem> fs, SavedPoster post)
    : fs_(std::move(fs)), post_(std::move(post)) {}

SaveRunner::~SaveRunner() { wait(); }

bool SaveRunner::start(SaveJob job) {
    std::lock_guard lock(mutex_);
    // Threads of finished saves are collected first.
    if (running_->load() == 0) {
        // With no save running, every stored thread has finished its work, so these joins do not
        // wait on a save.
        for (auto& t : threads_) t.join();
        threads_.clear();
    }
    // The job stays here until the thread has it, so a failed start can
    // still report on its channel.
    auto shared_job = std::make_shared<SaveJob>(std::move(job));
    // Counted before the thread starts, so running() is already true while the thread is being
    // created.
    ++*running_;
    // Room for the thread first: once started it must be kept.
    bool room = true;
    try {
        threads_.reserve(threads_.size() + 1);
    } catch (const std::bad_alloc&) {
        room = false;
    }
    std::optional<Thread> thread;
    if (room) {
        // The lambda holds its own copies of the file system, the poster and the counter, so it
        // never touches SaveRunner's members after start returns.
        thread = start_thread("snip-save", [fs = fs_, post = post_, running = running_, shared_job]() {
            run_save_job(std::move(*shared_job), *fs, post);
            // Decremented only after the status was sent and the message posted.
            --*running;
        });
    }
    if (!thread) {
        // Undoes the count and reports Failed on the job's own channel, so its receiver never
        // waits for a status that no thread will send.
        --*running_;
        shared_job->result.send(SaveStatus::Failed);
        if (post_) post_(shared_job->owner);
        return false;
    }
    threads_.push_back(std::move(*thread));
    return true;
}

void SaveRunner::wait() {
    std::vector<Thread> threads;
    {
        std::lock_guard lock(mutex_);
        // Joins happen outside the lock, so start() is not blocked meanwhile. A thread started
        // after the swap is left to a later wait() or start().
        threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
}

bool SaveRunner::running() const { return running_->load() > 0; }

}  // namespace halvane::screenshots
