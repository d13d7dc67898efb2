#pragma once
// The media worker: a thread that polls the broker, picks a session, reads
// its track, timeline, state and album art and sends a MediaUpdate on every
// poll; and the one-shot threads that send a transport command to the shown
// session.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/channel.h"
#include "media/media_broker.h"
#include "media/media_types.h"
#include "media/session_choice.h"

namespace halvane::media {

inline constexpr int64_t kTicksPerSecond = 10'000'000;
// The most seconds a stale timeline is moved on.
inline constexpr double kMaxTimelineCatchUp = 30;

struct PlaybackPosition {
    double position = 0;   // seconds
    int64_t duration = 0;  // whole seconds
};

// Position and duration from a timeline read at UTC `now_ticks` (nothing
// read: 0 and 0).
PlaybackPosition timeline_position(const std::optional<Timeline>& timeline, bool playing,
                                   int64_t now_ticks);

// Seconds until the next poll after sending `update`: 1.0 while playing,
// else 1.5.
double poll_delay(const MediaUpdate& update);

// The worker's state across polls: the manager (or none) and the previous
// track key.
class MediaPoller {
public:
    MediaPoller(MediaBroker& broker, StickySessionId& sticky) : broker_(broker), sticky_(sticky) {}

    // One poll; the result is to be sent.
    MediaUpdate poll();

    bool has_manager() const { return manager_ != nullptr; }
    // Releases the broker's objects (on the thread that made them).
    void release() { manager_.reset(); }

private:
    MediaUpdate placeholder();
    MediaUpdate read_session(MediaSession& session, SessionProperties& properties);

    MediaBroker& broker_;
    StickySessionId& sticky_;
    std::unique_ptr<MediaManager> manager_;
    std::string previous_key_;
};

// The worker's loop on the calling thread: poll, send, wait; ends when a send
// fails. `wait` is given the seconds to wait.
void run_media_worker(MediaBroker& broker, StickySessionId& sticky, Sender<MediaUpdate>& updates,
                      const std::function<void(double seconds)>& wait);

// Spawns the media worker thread with the sending end of the update channel;
// false when the thread cannot be started.
bool start_media_worker(std::shared_ptr<MediaBroker> broker, Sender<MediaUpdate> updates);

// A command on the calling thread: a new manager, the session on screen, its
// method waited for. False when any step failed.
bool perform_media_command(MediaBroker& broker, StickySessionId& sticky,
                           const MediaCommand& command);

// Performs the command on a short-lived thread of its own; the caller does
// not wait. A command whose thread cannot start is dropped.
void send_media_command(std::shared_ptr<MediaBroker> broker, const MediaCommand& command);

}  // namespace halvane::media
