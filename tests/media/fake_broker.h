/*
 * Stands in for the system media broker with a world of FakeSession records guarded by one mutex.
 * A manager from `request_manager` hands out sessions that hold only an index and read the record
 * at each call. Properties are a copy taken when asked for, and thumbnails are streams over the
 * copied bytes. Commands go into a log together with the session's AUMID, and then an optional
 * hook runs. Tests change the world through `edit` and read the counters through the locking
 * getters.
 */
#pragma once
// A scripted media broker: sessions are plain records the test (or the
// fake-broker build's script) edits under a lock; every manager, session and
// property object handed out reads them when called. Commands are logged
// with the AUMID of the session that received them.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "media/media_broker.h"

namespace halvane::media::testing {

struct FakeSession {
    std::optional<std::string> aumid;  // nothing: the read fails
    std::optional<int> status = kPlaybackPlaying;
    std::optional<Timeline> timeline = Timeline{};
    bool properties_fail = false;
    std::optional<std::string> title, album, artist;
    // Thumbnail bytes (nothing: no thumbnail); the stream may claim another size.
    std::optional<std::vector<uint8_t>> thumbnail;
    std::optional<uint64_t> claimed_size;
    bool command_fails = false;
};

struct LoggedCommand {
    std::string aumid;
    MediaCommand command;
};

// `request_manager` calls `shared_from_this`, so the broker must already be owned by a shared_ptr
// when a manager is requested.
class FakeBroker : public MediaBroker, public std::enable_shared_from_this<FakeBroker> {
public:
    // Edit the world under the lock.
    template <typename F>
    void edit(F&& f) {
        std::lock_guard lock(mutex_);
        // The callback runs with `mutex_` held. It must not call any of the broker's locking
        // methods, because std::mutex is not recursive.
        f(*this);
    }

    // The world (read and written under the lock).
    std::vector<FakeSession> sessions;
    // An index at or past the end of `sessions` counts as having no current session.
    std::optional<size_t> current;  // index of the current session
    bool request_fails = false;
    bool sessions_fail = false;
    int64_t now_ticks = 0;

    // Counters.
    int requests = 0;
    int thumbnail_reads = 0;
    std::vector<LoggedCommand> commands;
    // Called (under the lock) after a command was logged.
    std::function<void(FakeBroker&, const LoggedCommand&)> on_command;

    std::unique_ptr<MediaManager> request_manager() override;
    int64_t utc_now_ticks() override {
        std::lock_guard lock(mutex_);
        return now_ticks;
    }

    std::vector<LoggedCommand> logged() {
        std::lock_guard lock(mutex_);
        return commands;
    }
    int thumbnail_read_count() {
        std::lock_guard lock(mutex_);
        return thumbnail_reads;
    }

private:
    friend class FakeManager;
    friend class FakeMediaSession;
    friend class FakeProperties;
    friend class FakeArtStream;
    std::mutex mutex_;
};

// The session at an index, read at each call.
class FakeMediaSession final : public MediaSession {
public:
    FakeMediaSession(std::shared_ptr<FakeBroker> b, size_t i) : b_(std::move(b)), i_(i) {}
    std::optional<std::string> aumid() override {
        std::lock_guard lock(b_->mutex_);
        // Because the session is looked up by index at each call, removing sessions makes later
        // reads fail instead of leaving a dangling record.
        if (i_ >= b_->sessions.size()) return std::nullopt;
        return b_->sessions[i_].aumid;
    }
    std::optional<int> playback_status() override {
        std::lock_guard lock(b_->mutex_);
        if (i_ >= b_->sessions.size()) return std::nullopt;
        return b_->sessions[i_].status;
    }
    std::optional<Timeline> timeline() override {
        std::lock_guard lock(b_->mutex_);
        if (i_ >= b_->sessions.size()) return std::nullopt;
        return b_->sessions[i_].timeline;
    }
    std::unique_ptr<SessionProperties> properties() override;
    bool command(const MediaCommand& c) override {
        std::lock_guard lock(b_->mutex_);
        if (i_ >= b_->sessions.size() || b_->sessions[i_].command_fails) return false;
        // A session whose AUMID read fails is logged under an empty name.
        LoggedCommand entry{b_->sessions[i_].aumid.value_or(""), c};
        b_->commands.push_back(entry);
        // The hook runs under the lock, so it can edit the world directly, which is how the
        // program build switches tracks, but it must not lock again.
        if (b_->on_command) b_->on_command(*b_, entry);
        return true;
    }

private:
    std::shared_ptr<FakeBroker> b_;
    size_t i_;
};

class FakeArtStream final : public ArtStream {
public:
    FakeArtStream(std::shared_ptr<FakeBroker> b, std::vector<uint8_t> bytes, uint64_t size)
        : b_(std::move(b)), bytes_(std::move(bytes)), size_(size) {}
    // `size` reports the claimed size, which can differ from the bytes held. For example, with a
    // claimed 1000 over 600 bytes, `read(1000)` returns nothing.
    std::optional<uint64_t> size() override { return size_; }
    std::optional<std::vector<uint8_t>> read(uint32_t count) override {
        {
            std::lock_guard lock(b_->mutex_);
            // Every read is counted, including the ones that fail.
            ++b_->thumbnail_reads;
        }
        // Reads always start at the first byte, because the stream keeps no position.
        if (count > bytes_.size()) return std::nullopt;
        return std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + count);
    }

private:
    std::shared_ptr<FakeBroker> b_;
    std::vector<uint8_t> bytes_;
    uint64_t size_;
};

// A snapshot of the session's properties at the time they were asked for.
class FakeProperties final : public SessionProperties {
public:
    // The session is copied here, so edits made to the world later do not change these properties
    // or the thumbnail they open.
    FakeProperties(std::shared_ptr<FakeBroker> b, FakeSession s) : b_(std::move(b)), s_(std::move(s)) {}
    std::optional<std::string> title() override { return s_.title; }
    std::optional<std::string> album() override { return s_.album; }
    std::optional<std::string> artist() override { return s_.artist; }
    std::unique_ptr<ArtStream> open_thumbnail() override {
        if (!s_.thumbnail) return nullptr;
        // Without a claimed size, the stream reports the true byte count.
        const uint64_t size = s_.claimed_size.value_or(s_.thumbnail->size());
        return std::make_unique<FakeArtStream>(b_, *s_.thumbnail, size);
    }

private:
    std::shared_ptr<FakeBroker> b_;
    FakeSession s_;
};

inline std::unique_ptr<SessionProperties> FakeMediaSession::properties() {
    std::lock_guard lock(b_->mutex_);
    // `properties_fail` makes the session return no property object at all, rather than empty
    // fields.
    if (i_ >= b_->sessions.size() || b_->sessions[i_].properties_fail) return nullptr;
    return std::make_unique<FakeProperties>(b_, b_->sessions[i_]);
}

class FakeManager final : public MediaManager {
public:
    explicit FakeManager(std::shared_ptr<FakeBroker> b) : b_(std::move(b)) {}
    std::unique_ptr<MediaSession> current_session() override {
        std::lock_guard lock(b_->mutex_);
        // A current index that is unset or out of range gives no session.
        if (!b_->current || *b_->current >= b_->sessions.size()) return nullptr;
        return std::make_unique<FakeMediaSession>(b_, *b_->current);
    }
    std::optional<std::vector<std::unique_ptr<MediaSession>>> sessions() override {
        std::lock_guard lock(b_->mutex_);
        // When `sessions_fail` is set, the list fails as a whole; an empty world gives an empty
        // list instead.
        if (b_->sessions_fail) return std::nullopt;
        std::vector<std::unique_ptr<MediaSession>> out;
        for (size_t i = 0; i < b_->sessions.size(); ++i)
            out.push_back(std::make_unique<FakeMediaSession>(b_, i));
        return out;
    }

private:
    std::shared_ptr<FakeBroker> b_;
};

inline std::unique_ptr<MediaManager> FakeBroker::request_manager() {
    std::lock_guard lock(mutex_);
    ++requests;
    // A request is counted even when it fails.
    if (request_fails) return nullptr;
    return std::make_unique<FakeManager>(shared_from_this());
}

}  // namespace halvane::media::testing
