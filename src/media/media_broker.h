#pragma once
// The media-session broker as the media worker and the command threads see
// it. On Windows it is the system's media transport controls; the tests and
// the fake-broker build script it.
//
// Every object a broker hands out belongs to the thread that asked for it and
// is released on that thread. Each call that can fail says so: an empty
// optional, a null pointer or false.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/media_types.h"

namespace halvane::media {

// PlaybackStatus value of a playing session.
inline constexpr int kPlaybackPlaying = 4;

// Timeline values in 100-nanosecond ticks; LastUpdatedTime is UTC ticks
// since 1601-01-01.
struct Timeline {
    int64_t position = 0;
    int64_t end_time = 0;
    int64_t last_updated = 0;
};

// The album-art stream of a track.
class ArtStream {
public:
    virtual ~ArtStream() = default;
    // The stream's length in bytes.
    virtual std::optional<uint64_t> size() = 0;
    // Reads `count` bytes from the start; nothing when fewer can be read.
    virtual std::optional<std::vector<uint8_t>> read(uint32_t count) = 0;
};

// A track's media properties; a field that cannot be read is empty.
class SessionProperties {
public:
    virtual ~SessionProperties() = default;
    virtual std::optional<std::string> title() = 0;
    virtual std::optional<std::string> album() = 0;
    virtual std::optional<std::string> artist() = 0;
    // The thumbnail opened for reading; null when there is none or it cannot
    // be opened.
    virtual std::unique_ptr<ArtStream> open_thumbnail() = 0;
};

class MediaSession {
public:
    virtual ~MediaSession() = default;
    virtual std::optional<std::string> aumid() = 0;
    virtual std::optional<int> playback_status() = 0;
    virtual std::optional<Timeline> timeline() = 0;
    // TryGetMediaPropertiesAsync, waited for; null on failure.
    virtual std::unique_ptr<SessionProperties> properties() = 0;
    // The session's transport method, waited for; false on failure.
    virtual bool command(const MediaCommand& command) = 0;
};

class MediaManager {
public:
    virtual ~MediaManager() = default;
    // The broker's current session; null when there is none or on failure.
    virtual std::unique_ptr<MediaSession> current_session() = 0;
    // Every published session in the broker's order; nothing on failure.
    virtual std::optional<std::vector<std::unique_ptr<MediaSession>>> sessions() = 0;
};

class MediaBroker {
public:
    virtual ~MediaBroker() = default;
    // RequestAsync, waited for; null on failure. A new manager each call.
    virtual std::unique_ptr<MediaManager> request_manager() = 0;
    // The current UTC time in 100-nanosecond ticks since 1601-01-01.
    virtual int64_t utc_now_ticks() = 0;
    // Called once on a thread before it asks for anything and once when it
    // is done (the Windows broker initialises the runtime for the thread).
    virtual void thread_started() {}
    virtual void thread_ending() {}
};

// The broker of the program this is linked into: the system's on Windows,
// a scripted one in the fake-broker build.
std::shared_ptr<MediaBroker> make_media_broker();

}  // namespace halvane::media
