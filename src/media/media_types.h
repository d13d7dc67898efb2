#pragma once
// The media subsystem's plain records: the recognised player families, the
// update the media worker sends on every poll, the placeholder it sends when
// nothing can be shown, the transport commands and the track key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::media {

// A recognised player family: "tunevoy", "spotify", "applemusic",
// "soundcloud", "chrome" or "msedge".
using PlayerId = std::string;

// The player family of an application user model id, or nothing when the
// id is not a recognised player. The tests run in a fixed order on the id
// lower-cased (Unicode), each a substring test.
std::optional<PlayerId> classify_player(std::string_view aumid);
// True for the four dedicated music applications (not the browsers).
bool is_music_app(std::string_view aumid);

// Side of the cover art in pixels.
inline constexpr int kArtSide = 136;
// 136 x 136 pixels, row-major, each 0x00RRGGBB.
using ArtPixels = std::vector<uint32_t>;

inline constexpr std::string_view kPlaceholderTitle = "Not playing";
inline constexpr std::string_view kPlaceholderArtist = "Play music on Spotify, Apple Music or Tunevoy";

// What the media worker sends on every poll; the receiver owns it.
struct MediaUpdate {
    std::string title;
    std::string album;
    std::string artist;
    std::string player;              // empty when no session
    std::optional<ArtPixels> art;    // only when the track key changed and art was decoded
    double position = 0;             // seconds
    int64_t duration = 0;            // whole seconds, 0 when unknown
    bool playing = false;
};

// "Not playing" / "Play music on Spotify, Apple Music or Tunevoy", nothing
// else.
MediaUpdate placeholder_update();
// True when the title and artist are exactly the placeholder texts and no
// player is named: no track is shown.
bool is_placeholder(std::string_view title, std::string_view artist, std::string_view player);

// Title, album and artist joined with a NUL between each.
std::string track_key(std::string_view title, std::string_view album, std::string_view artist);

struct MediaCommand {
    enum class Kind : uint8_t { Previous, PlayPause, Next, SeekTo };
    Kind kind = Kind::PlayPause;
    int64_t seconds = 0;  // SeekTo only
    friend bool operator==(const MediaCommand&, const MediaCommand&) = default;
};

// 100-nanosecond ticks for a seek to `seconds`: max(seconds, 0) x 10,000,000,
// saturating rather than overflowing.
int64_t seek_ticks(int64_t seconds);

}  // namespace halvane::media
