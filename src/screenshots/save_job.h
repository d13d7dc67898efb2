#pragma once
// Saving a captured area as a PNG file: the "snip-save" worker. The file is
// written to a temporary file in the screenshot folder, flushed to disk and
// then moved to its time-stamped name, never replacing an existing file.
// The steps run over SaveFileSystem, so each failure can be injected in the
// tests; save_fs_win.cpp and save_fs_posix.cpp hold the real halves.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.h"
#include "base/thread.h"

namespace halvane::screenshots {

// The capture's result: 0 cancelled (by the capture window), 1 saved, 2 failed.
enum class SaveStatus : uint8_t { Cancelled = 0, Saved = 1, Failed = 2 };

struct SaveJob {
    std::vector<uint8_t> pixels;  // width x height x 3 bytes, R, G, B, rows top to bottom
    uint32_t width = 0;
    uint32_t height = 0;
    std::string folder;           // UTF-8, resolved when the capture started
    Sender<SaveStatus> result;
    uintptr_t owner = 0;          // the notch window, for WM_APP_SCREENSHOT_SAVED
};

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// "Halvane_2026-03-05_09-07-03-042.png"; with n > 0 "Halvane_…-042-n.png".
std::string screenshot_file_name(const LocalTime& t, int n = 0);
// ".Halvane_2026-03-05_09-07-03-042-4812.tmp"
std::string temporary_file_name(const LocalTime& t, uint32_t process_id);
// Numbered names after the plain one: -1 … -99.
inline constexpr int kMaxNumberedName = 99;

// An open file being written.
class SaveFile {
public:
    virtual ~SaveFile() = default;  // closes the file when close() was not called
    // All of the bytes, or false.
    virtual bool write(std::span<const uint8_t> bytes) = 0;
    // The file's data reach the disk (FlushFileBuffers, fsync).
    virtual bool flush() = 0;
    virtual bool close() = 0;
};

enum class MoveResult : uint8_t { Moved, Exists, Failed };

class SaveFileSystem {
public:
    virtual ~SaveFileSystem() = default;
    // The folder and any missing parents; true when it exists as a folder.
    virtual bool create_directories(const std::string& folder) = 0;
    // The folder's final path (links resolved); empty on failure.
    virtual std::string canonical_folder(const std::string& folder) = 0;
    virtual std::string join(const std::string& folder, std::string_view name) = 0;
    virtual LocalTime local_time() = 0;
    virtual uint32_t process_id() = 0;
    // Creates a new file for writing; null when it exists or cannot be made.
    virtual std::unique_ptr<SaveFile> create_new(const std::string& path) = 0;
    // Moves a closed file to `to` unless something exists there.
    virtual MoveResult move_no_replace(const std::string& from, const std::string& to) = 0;
    virtual void remove(const std::string& path) = 0;
};

// The platform's file system.
std::shared_ptr<SaveFileSystem> system_save_file_system();

// Steps 1 to 8 of a save: the status, and the final path when saved.
struct SaveOutcome {
    SaveStatus status = SaveStatus::Failed;
    std::string path;
};
SaveOutcome save_screenshot(SaveFileSystem& fs, std::span<const uint8_t> pixels, uint32_t width,
                            uint32_t height, const std::string& folder);

// Posts WM_APP_SCREENSHOT_SAVED to the owner window.
using SavedPoster = std::function<void(uintptr_t owner)>;

// The whole job: the save, then the status on the result channel and the
// posted message.
void run_save_job(SaveJob job, SaveFileSystem& fs, const SavedPoster& post);

// Runs saves on "snip-save" threads. wait() (and the destructor) waits for
// every running save, so a screenshot saved just before exit is not lost.
class SaveRunner {
public:
    SaveRunner(std::shared_ptr<SaveFileSystem> fs, SavedPoster post);
    ~SaveRunner();
    SaveRunner(const SaveRunner&) = delete;
    SaveRunner& operator=(const SaveRunner&) = delete;

    // Starts the job; when no thread can be started, status 2 is reported at
    // once (and the message posted). Returns whether a thread started.
    bool start(SaveJob job);
    // Waits for every started save.
    void wait();
    bool running() const;

private:
    std::shared_ptr<SaveFileSystem> fs_;
    SavedPoster post_;
    mutable std::mutex mutex_;
    std::vector<Thread> threads_;
    std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace halvane::screenshots
