#pragma once
// Lyrics records shared by the lookup worker, the cache and the lyrics view.

#include <cstdint>
#include <string>
#include <vector>

namespace halvane {

// One line of time-synced lyrics. An empty text marks an instrumental gap.
struct LyricLine {
    double time = 0.0;  // seconds from the start of the track
    std::string text;   // UTF-8

    bool operator==(const LyricLine&) const = default;
};

// What the lyrics view shows for the current track. The numbers are the
// state codes used across the program.
enum class LyricsKind : uint8_t {
    Loading = 0,       // a request is on its way
    Busy = 1,          // the first attempt failed; the worker is retrying
    Synced = 2,        // time-synced lines
    Plain = 3,         // only untimed lyrics exist (their text is not kept)
    Instrumental = 4,  // the track is marked instrumental
    NotFound = 5,      // no lyrics anywhere
    NetworkError = 6,  // the services could not be reached
};

struct LyricsState {
    LyricsKind kind = LyricsKind::NotFound;
    std::vector<LyricLine> lines;  // sorted by time; used only when kind is Synced

    static LyricsState synced(std::vector<LyricLine> lines) {
        return LyricsState{LyricsKind::Synced, std::move(lines)};
    }

    bool operator==(const LyricsState&) const = default;
};

// Final answers are kept in the cache; Loading, Busy and NetworkError never are.
constexpr bool is_cacheable(LyricsKind kind) {
    return kind == LyricsKind::Synced || kind == LyricsKind::Plain ||
           kind == LyricsKind::Instrumental || kind == LyricsKind::NotFound;
}

}  // namespace halvane
