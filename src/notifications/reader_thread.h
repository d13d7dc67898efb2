#pragma once
// Starting and stopping the notification reader's thread.

#include <atomic>
#include <memory>
#include <optional>

#include "base/channel.h"
#include "notifications/banner.h"

namespace halvane::notify {

// The UI thread's side of a running reader.
struct ReaderHandle {
    Receiver<Banner> banners;
    std::shared_ptr<std::atomic<bool>> stop;
};

// Starts the reader on a thread of its own (COM single-threaded apartment,
// the database of the current user). The thread owns everything it uses
// besides the channel and the stop flag, so the caller never waits for it:
// it ends at its next check after the flag is set or the receiver is gone.
// Nothing when no thread can be started; natively no reader exists.
std::optional<ReaderHandle> start_notification_reader();

// Sets the stop flag; the thread ends by itself.
inline void stop_notification_reader(ReaderHandle& handle) {
    if (handle.stop) handle.stop->store(true);
}

}  // namespace halvane::notify

#include <cstdint>
#include <string>
#include <vector>

namespace halvane::notify {

// Windows only: a file's bytes when the path is a drive path on a local drive
// naming a regular file of 1 to max_bytes bytes.
std::optional<std::vector<uint8_t>> read_local_file(const std::string& path, uint64_t max_bytes);

class ReaderHost;
// Windows only: the reader's platform over a database folder (its change
// watch, the shell, logo files).
std::unique_ptr<ReaderHost> make_win_reader_host(const std::wstring& folder);

}  // namespace halvane::notify
