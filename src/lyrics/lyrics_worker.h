#pragma once
// The lyrics worker: takes requests from the UI thread, answers from the
// cache or looks the track up online with retries, and sends every state
// change back. Its outside world (HTTP, the wall clock, waiting for the next
// request) is a LyricsWorld, so the whole loop runs natively on virtual time.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/http.h"
#include "lyrics/lyrics.h"
#include "lyrics/lyrics_lookup.h"

namespace halvane {

struct LyricsRequest {
    std::string key;  // title, NUL, artist
    std::string title;
    std::string artist;
    std::string album;
    int64_t duration = 0;  // whole seconds, 0 when unknown
    bool force = false;    // skip the cache
};

struct LyricsResult {
    std::string key;
    LyricsState state;
};

// Waits before attempts 1 to 15, in seconds.
inline constexpr std::array<int, 15> kLyricsAttemptWaits = {0, 2, 5, 12, 25, 45, 60, 60, 60, 60, 60, 60, 60, 60, 60};

class LyricsWorld {
public:
    enum class WaitEnd : uint8_t { TimedOut, Request, Closed };

    virtual ~LyricsWorld() = default;
    // One GET that ends by `deadline` (the lookup's) at the latest. The
    // worker has checked the online flag just before; the real world also
    // checks it after every read of the body.
    virtual http::Result http_get(const std::string& url, std::chrono::steady_clock::time_point deadline) = 0;
    // The monotonic clock the lookups' deadlines are set on.
    virtual std::chrono::steady_clock::time_point steady_now() = 0;
    // Wall-clock seconds since 1970 UTC.
    virtual int64_t unix_now() = 0;
    // Waits up to `seconds` for a request (stored in `request`), or until
    // the channel closes.
    virtual WaitEnd wait(Receiver<LyricsRequest>& requests, double seconds, std::optional<LyricsRequest>& request) = 0;
};

struct LyricsWorkerConfig {
    LyricsServices services;
    std::optional<std::filesystem::path> data_folder;  // none: no cache
};

// The worker's loop; returns when the thread is to end: the request channel
// closed, the online flag was cleared, or a send failed.
void run_lyrics_worker(Receiver<LyricsRequest> requests, Sender<LyricsResult> results,
                       std::shared_ptr<const std::atomic<bool>> online, const LyricsWorkerConfig& config,
                       LyricsWorld& world);

// The real outside world: one HTTP session per worker (opened on first use
// and again after a failure to open), the system clock, waits on the channel.
// Natively no session opens, so every request fails.
class SystemLyricsWorld final : public LyricsWorld {
public:
    explicit SystemLyricsWorld(std::shared_ptr<const std::atomic<bool>> online) : online_(std::move(online)) {}
    http::Result http_get(const std::string& url, std::chrono::steady_clock::time_point deadline) override;
    std::chrono::steady_clock::time_point steady_now() override;
    int64_t unix_now() override;
    WaitEnd wait(Receiver<LyricsRequest>& requests, double seconds, std::optional<LyricsRequest>& request) override;

private:
    std::shared_ptr<const std::atomic<bool>> online_;
    std::optional<http::Session> session_;
};

// The UI thread's ends of a running worker.
struct LyricsWorkerHandle {
    Sender<LyricsRequest> requests;
    Receiver<LyricsResult> results;
    std::shared_ptr<std::atomic<bool>> online;
};

// Creates both channels and a new online flag (set) and starts the worker
// thread with the system world. The thread ends on its own once the UI drops
// its ends or clears the flag. Nothing when the thread cannot be started.
std::optional<LyricsWorkerHandle> start_lyrics_worker(LyricsWorkerConfig config);

}  // namespace halvane
