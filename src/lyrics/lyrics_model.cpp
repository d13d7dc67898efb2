/*
 * Keeps the lyrics view in step with the track and the worker: lyrics_key names the track whose
 * answer is shown, and only results with that key are applied.
 */
#include "lyrics/lyrics_model.h"

namespace halvane {

// The NUL keeps ("ab","c") apart from ("a","bc"). The placeholder track gets an empty key, which
// is never sent.
std::string lyrics_key(std::string_view title, std::string_view artist) {
    if (title == kPlaceholderTitle && artist == kPlaceholderArtist) return {};
    std::string key(title);
    key += '\0';
    key += artist;
    return key;
}

bool request_lyrics_if_needed(LyricsModel& model, const LyricsTrackInfo& track, bool force, bool online) {
    if (!online) return false;
    if (force) model.lyrics_key.clear();
    std::string key = lyrics_key(track.title, track.artist);
    if (!force && key == model.lyrics_key) return false;
    model.lyrics_key = std::move(key);
    model.clear_layout();
    // Starts at NotFound and becomes Loading only once a request is sent; an empty key or no
    // worker leaves NotFound.
    model.lyrics_state = LyricsState{LyricsKind::NotFound, {}};
    if (!model.lyrics_key.empty() && model.worker &&
        model.worker->requests.send(
            LyricsRequest{model.lyrics_key, track.title, track.artist, track.album, track.duration, force})) {
        model.lyrics_state = LyricsState{LyricsKind::Loading, {}};
    }
    return true;
}

bool set_online_lyrics(LyricsModel& model, bool on, const LyricsWorkerStarter& start, const LyricsTrackInfo& track) {
    // Resets the view and drops any worker before starting again, whether or not on changes.
    model.expanded = false;
    model.lyrics_key.clear();
    model.lyrics_state = LyricsState{LyricsKind::NotFound, {}};
    model.clear_layout();
    if (model.worker) {
        // The old worker ends at its next check; its late results are dropped
        // with its channel.
        if (model.worker->online) model.worker->online->store(false);
        model.worker.reset();
    }
    if (!on) return true;
    if (start) model.worker = start();
    request_lyrics_if_needed(model, track, false, true);
    return true;
}

bool apply_lyrics_results(LyricsModel& model) {
    if (!model.worker) return false;
    bool changed = false;
    while (auto result = model.worker->results.try_recv()) {
        // Drains every pending result. Those for an earlier key are dropped, and the last matching
        // one wins.
        if (result->key != model.lyrics_key) continue;
        model.lyrics_state = std::move(result->state);
        model.clear_layout();
        changed = true;
    }
    return changed;
}

}  // namespace halvane
