#pragma once
// The UI thread's side of online lyrics: the current track's key and state,
// the lyrics-expanded flag, the running worker's ends, and the view's
// line-layout cache and hit regions. Decisions are returned to the caller
// (reset the scroll, repaint); the caller owns the springs and the window.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lyrics/lyrics.h"
#include "lyrics/lyrics_worker.h"

namespace halvane {

// What the media session shows when no player is chosen.
inline constexpr std::string_view kPlaceholderTitle = "Not playing";
inline constexpr std::string_view kPlaceholderArtist = "Play music on Spotify, Apple Music or Tunevoy";

// Title, NUL, artist; empty for the placeholder.
std::string lyrics_key(std::string_view title, std::string_view artist);

// The current track as the media session reports it.
struct LyricsTrackInfo {
    std::string title;
    std::string artist;
    std::string album;
    int64_t duration = 0;  // whole seconds, 0 when unknown
};

// Measured heights of the lines of one lyrics list (the view's layout cache).
// A line is measured when it first comes near the visible band, never the
// whole list at once; the view places lines relative to the current one, so
// it needs no offsets from the top of the list.
struct LyricLayout {
    bool valid = false;           // heights has one entry per line of the list
    std::vector<double> heights;  // 0 for a line not measured yet
    // Lines taller than the band at the view's size, by index: the text they
    // are drawn with in the smaller size (cut to fit, ending in "…", when
    // even that is too tall).
    std::unordered_map<size_t, std::string> small_lines;
};

// A lyric line's clickable band, in page coordinates, from the last paint.
struct LyricHitRegion {
    float top = 0;
    float bottom = 0;
    int index = 0;
};

struct LyricsModel {
    std::string lyrics_key;
    LyricsState lyrics_state{LyricsKind::NotFound, {}};
    bool expanded = false;  // the lyrics button's flag
    std::optional<LyricsWorkerHandle> worker;
    LyricLayout layout;
    std::vector<LyricHitRegion> hit_regions;

    // The lines when the state holds a list, else empty.
    const std::vector<LyricLine>& lines() const { return lyrics_state.lines; }
    bool synced() const { return lyrics_state.kind == LyricsKind::Synced && !lyrics_state.lines.empty(); }
    void clear_layout() {
        layout = LyricLayout{};
        hit_regions.clear();
    }
};

// Starts a worker and gives the UI's ends (start_lyrics_worker in the
// program); nothing when no worker could be started, which leaves the lyrics
// state NotFound.
using LyricsWorkerStarter = std::function<std::optional<LyricsWorkerHandle>()>;

// After a media update (force false), the retry click (force true) and when
// the view opens after a network error. Nothing while `online` is off.
// Returns true when the key changed: the caller sets the lyric scroll to -1
// with no velocity and repaints.
bool request_lyrics_if_needed(LyricsModel& model, const LyricsTrackInfo& track, bool force, bool online);

// Turning online lyrics on or off (the caller stores the setting and saves
// the tab file). On: a new worker replaces the old ends and the current
// track is requested. Off: the old worker's flag is cleared and its ends are
// dropped, so it ends at its next check.
// Returns true when the caller is to reset the lyric scroll.
bool set_online_lyrics(LyricsModel& model, bool on, const LyricsWorkerStarter& start, const LyricsTrackInfo& track);

// Takes every waiting result; a result for the current key replaces the
// state and clears the layout cache. Returns true when something changed.
bool apply_lyrics_results(LyricsModel& model);

}  // namespace halvane
