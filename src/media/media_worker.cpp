/*
 * Runs the media poll loop on a thread of its own and performs transport commands on short-lived
 * threads. MediaPoller keeps one manager across polls and asks the broker for a new one after any
 * failure. It picks a session with the shared sticky id and turns its status, timeline and
 * properties into a MediaUpdate, sending the placeholder whenever a step fails. The broker objects
 * are made and released between thread_started and thread_ending on the same thread.
 */
#include "media/media_worker.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/thread.h"
#include "media/album_art.h"

namespace halvane::media {

PlaybackPosition timeline_position(const std::optional<Timeline>& timeline, bool playing,
                                   int64_t now_ticks) {
    PlaybackPosition p;
    if (!timeline) return p;
    // For example, 1,234,500,000 ticks give 123.45 s. The duration is truncated to whole seconds.
    p.position = double(timeline->position) / double(kTicksPerSecond);
    p.duration = timeline->end_time / kTicksPerSecond;
    // A last_updated of 0 is treated as unknown. Otherwise, while playing, the time since the
    // timeline was stamped is added, clamped to 0..30 s so clock skew never moves it back or too
    // far.
    if (playing && timeline->last_updated > 0) {
        // The difference in floating point: the two values may lie anywhere.
        const double elapsed =
            (double(now_ticks) - double(timeline->last_updated)) / double(kTicksPerSecond);
        p.position += std::clamp(elapsed, 0.0, kMaxTimelineCatchUp);
    }
    // With no known duration (under 1 s) the position is not capped.
    if (p.duration >= 1 && p.position >= double(p.duration)) p.position = double(p.duration);
    return p;
}

double poll_delay(const MediaUpdate& update) { return update.playing ? 1.0 : 1.5; }

MediaUpdate MediaPoller::placeholder() {
    MediaUpdate u = placeholder_update();
    // Storing the placeholder's key makes the next real track's key differ, so its art is read
    // again.
    previous_key_ = track_key(u.title, u.album, u.artist);
    return u;
}

MediaUpdate MediaPoller::poll() {
    if (!manager_) {
        manager_ = broker_.request_manager();
        if (!manager_) return placeholder();
    }
    SessionChoice choice = choose_session(*manager_, sticky_);
    // Errors drop the manager so the next poll requests a fresh one. Merely having no session
    // keeps it.
    if (choice.error) {
        manager_.reset();
        return placeholder();
    }
    if (!choice.session) return placeholder();
    auto properties = choice.session->properties();
    if (!properties) {
        manager_.reset();
        return placeholder();
    }
    return read_session(*choice.session, *properties);
}

MediaUpdate MediaPoller::read_session(MediaSession& session, SessionProperties& properties) {
    MediaUpdate u;
    const auto status = session.playback_status();
    u.playing = status && *status == kPlaybackPlaying;

    const PlaybackPosition p =
        timeline_position(session.timeline(), u.playing, broker_.utc_now_ticks());
    u.position = p.position;
    u.duration = p.duration;

    u.title = properties.title().value_or(std::string());
    u.album = properties.album().value_or(std::string());
    u.artist = properties.artist().value_or(std::string());
    // A session with neither title nor artist shows the placeholder texts. The player may still be
    // named, so is_placeholder can be false for it.
    if (u.title.empty() && u.artist.empty()) {
        u.title = std::string(kPlaceholderTitle);
        u.artist = std::string(kPlaceholderArtist);
    }

    // An unrecognised or missing id leaves player empty.
    if (const auto aumid = session.aumid()) u.player = classify_player(*aumid).value_or("");

    std::string key = track_key(u.title, u.album, u.artist);
    // Art is read only on a key change. If nothing is decoded, the update carries no art and
    // apply_media_update clears the old bitmap.
    if (key != previous_key_) u.art = read_album_art(properties);
    previous_key_ = std::move(key);
    return u;
}

void run_media_worker(MediaBroker& broker, StickySessionId& sticky, Sender<MediaUpdate>& updates,
                      const std::function<void(double)>& wait) {
    broker.thread_started();
    {
        MediaPoller poller(broker, sticky);
        while (true) {
            MediaUpdate u = poller.poll();
            const double delay = poll_delay(u);
            // A failed send ends the loop; u is moved, so the delay is taken first.
            if (!updates.send(std::move(u))) break;
            wait(delay);
        }
    }
    broker.thread_ending();
}

bool start_media_worker(std::shared_ptr<MediaBroker> broker, Sender<MediaUpdate> updates) {
    if (!broker) return false;
    // The thread owns the broker and the sending end; nothing it touches
    // belongs to the UI thread.
    return start_detached_thread("media-worker", [broker, tx = std::move(updates)]() mutable {
        run_media_worker(*broker, sticky_session_id(), tx, [](double seconds) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        });
    });
}

bool perform_media_command(MediaBroker& broker, StickySessionId& sticky,
                           const MediaCommand& command) {
    // Each command uses its own manager, separate from the poller's.
    auto manager = broker.request_manager();
    if (!manager) return false;
    SessionChoice choice = session_for_command(*manager, sticky);
    if (!choice.session) return false;
    return choice.session->command(command);
}

void send_media_command(std::shared_ptr<MediaBroker> broker, const MediaCommand& command) {
    if (!broker) return;
    // No thread: the command is dropped.
    start_detached_thread("media-command", [broker, command] {
        broker->thread_started();
        perform_media_command(*broker, sticky_session_id(), command);
        broker->thread_ending();
    });
}

}  // namespace halvane::media
