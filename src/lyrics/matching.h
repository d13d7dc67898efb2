#pragma once
// Title and artist clean-up for lyrics lookups, and the test that picks a
// song from the fallback service's search results.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

// Drops edition suffixes (" - Remastered 2011"), featured-artist and edition
// groups in round or square brackets, and collapses white space. Returns the
// input unchanged when nothing would be left.
std::string normalize_title(std::string_view title);

// The first artist of a list such as "A, B & C" or "A feat. B", trimmed.
std::string primary_artist(std::string_view artist);

// Comparison key: Unicode lower case, U+2019 as an apostrophe, white space
// collapsed.
std::string compare_form(std::string_view text);

// One element of the fallback service's "songs" array, read from its JSON.
// Fields that are missing or of the wrong type read as empty.
struct SongCandidate {
    std::string name;
    std::vector<std::string> artist_names;  // "name" of each "artists" element that has one
    std::optional<uint64_t> duration_ms;    // only when "duration" is a non-negative integer
    std::optional<uint64_t> id;             // only when "id" is a non-negative integer

    bool operator==(const SongCandidate&) const = default;
};

// The track being looked up, as the media session reports it.
struct TrackQuery {
    std::string_view title;
    std::string_view artist;
    int64_t duration_s = 0;  // whole seconds, 0 when unknown
};

// Name, artist and duration tests. strict compares the name with the title
// as reported; loose also accepts the normalised forms of either side.
bool matches_candidate(const SongCandidate& song, const TrackQuery& track, bool strict);

// Reads one candidate from the JSON text of a song object; nullopt when the
// text is not a JSON object.
std::optional<SongCandidate> parse_song_candidate(std::string_view json_text);

// Convenience: matches_candidate on the JSON text of one song object. Text
// that is not a JSON object never matches.
bool matches_candidate_json(std::string_view song_json, const TrackQuery& track, bool strict);

// What one search answer may give, far above the ten songs asked for: later
// songs, and a song's later artists, are passed over unread.
inline constexpr size_t kMaxSongCandidates = 100;
inline constexpr size_t kMaxCandidateArtists = 100;

// The candidates in a search response body: the "songs" array inside the
// "result" object, in order (elements that are not objects are skipped), at
// most kMaxSongCandidates. nullopt when the body is not valid JSON; an empty
// list when the array is missing. Only the candidates are kept while reading.
std::optional<std::vector<SongCandidate>> parse_song_search(std::string_view body);

}  // namespace halvane
