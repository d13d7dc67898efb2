/*
 * Classifies player ids by lower-cased substring, builds and recognises the placeholder update,
 * joins track keys, and converts seek seconds to saturated 100-ns ticks.
 */
#include "media/media_types.h"

#include <array>
#include <limits>

#include "text/case_map.h"

namespace halvane::media {

namespace {

// The needle is sought in the lower-cased id; the id string is what is reported.
struct PlayerTest {
    std::string_view needle;
    std::string_view id;
};

// In the order they are tried; the first match names the player.
constexpr std::array<PlayerTest, 8> kPlayerTests = {{
    {"tunevoy", "tunevoy"},
    {"spotify", "spotify"},
    {"applemusic", "applemusic"},
    {"soundcloud", "soundcloud"},
    {"chrome", "chrome"},
    {"msedge", "msedge"},
    {"microsoft.edge", "msedge"},
    {"edge.exe", "msedge"},
}};

constexpr int64_t kTicksPerSecond = 10'000'000;

}  // namespace

std::optional<PlayerId> classify_player(std::string_view aumid) {
    if (aumid.empty()) return std::nullopt;
    const std::string lower = unicode::to_lower(aumid);
    for (const PlayerTest& t : kPlayerTests) {
        // The first table entry whose needle occurs wins. An id containing both "spotify" and
        // "chrome" therefore gives "spotify".
        if (lower.find(t.needle) != std::string::npos) return PlayerId(t.id);
    }
    return std::nullopt;
}

bool is_music_app(std::string_view aumid) {
    const auto id = classify_player(aumid);
    // An unrecognised id gives false, as do the two browser families.
    return id && *id != "chrome" && *id != "msedge";
}

MediaUpdate placeholder_update() {
    MediaUpdate u;
    u.title = std::string(kPlaceholderTitle);
    u.artist = std::string(kPlaceholderArtist);
    return u;
}

bool is_placeholder(std::string_view title, std::string_view artist, std::string_view player) {
    // Requiring an empty player keeps a real session whose texts happen to match from being
    // treated as the placeholder.
    return title == kPlaceholderTitle && artist == kPlaceholderArtist && player.empty();
}

std::string track_key(std::string_view title, std::string_view album, std::string_view artist) {
    std::string key;
    key.reserve(title.size() + album.size() + artist.size() + 2);
    key.append(title);
    // The NUL separators keep ("ab", "c", x) and ("a", "bc", x) from giving the same key.
    key.push_back('\0');
    key.append(album);
    key.push_back('\0');
    key.append(artist);
    return key;
}

int64_t seek_ticks(int64_t seconds) {
    if (seconds <= 0) return 0;
    // kMaxSeconds is the largest second count whose tick product fits in int64_t; anything above
    // it returns that product.
    constexpr int64_t kMaxSeconds = std::numeric_limits<int64_t>::max() / kTicksPerSecond;
    if (seconds > kMaxSeconds) return kMaxSeconds * kTicksPerSecond;
    return seconds * kTicksPerSecond;
}

}  // namespace halvane::media
