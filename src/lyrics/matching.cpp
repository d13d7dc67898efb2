/*
 * Turns track titles and artist names into comparison keys and decides whether a song from the
 * fallback service matches the track being looked up. normalize_title strips edition suffixes and
 * bracket groups, primary_artist keeps the first listed artist, and compare_form lowercases, folds
 * U+2019 and collapses space; matches_candidate applies them to name, then artist, then duration.
 * SongReader is a streaming JSON walker that builds SongCandidate values either from a root song
 * object or from the "songs" array of a search answer. parse_song_candidate and parse_song_search
 * differ only in the depth they give the reader.
 */
#include "lyrics/matching.h"

#include <cmath>

#include "base/text.h"
#include "lyrics/json_walk.h"
#include "lyrics/unicode_text.h"
#include "text/case_map.h"

namespace halvane {

namespace {

// Matched as plain substrings anywhere in ASCII-lowered text, so "remastered" hits "remaster" and
// "versions" hits "version".
constexpr std::string_view kEditionKeywords[] = {
    "remaster", "live", "edit", "version", "mono", "stereo", "mix", "bonus", "deluxe",
};

// Looked for in the ASCII-lowered artist; the earliest hit of any separator ends the primary
// artist. " feat" has no dot, so it also catches "feat." and "featuring". Example: "A & B, C" has
// " & " at 1 and ", " at 5, so the cut is at 1.
constexpr std::string_view kArtistSeparators[] = {
    ", ", " & ", " feat", " ft.", " x ", "; ", " and ",
};

// `lowered` must already be ASCII lower case.
bool has_edition_keyword_lowered(std::string_view lowered) {
    for (const auto keyword : kEditionKeywords) {
        if (lowered.find(keyword) != std::string_view::npos) return true;
    }
    return false;
}

// substr clamps to the size of s, so an s shorter than prefix compares unequal instead of
// throwing.
bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Deletes every bracket group of one kind whose inside names a featured
// artist or an edition. After a deletion the scan goes on where the group
// began, which in a single pass is simply the text after the group.
std::string drop_bracket_groups(std::string_view text, char open, char close) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t o = text.find(open, pos);
        if (o == std::string_view::npos) break;
        // The close is searched after the open only, so in "(a (b) c)" the group runs from the
        // first '(' to the first ')'.
        const size_t c = text.find(close, o + 1);
        // An open without a close stops the scan; the rest, from pos, is copied unchanged below.
        if (c == std::string_view::npos) break;
        // The inside is trimmed and lowered first, so "( Feat. X)" and "[LIVE]" are both dropped.
        const std::string inner = ascii_lower(unicode::trim(text.substr(o + 1, c - o - 1)));
        const bool drop = starts_with(inner, "feat") || starts_with(inner, "ft.") ||
                          starts_with(inner, "with ") || has_edition_keyword_lowered(inner);
        // Text before the group is kept either way; a dropped group can leave doubled spaces,
        // which normalize_title collapses afterwards.
        out.append(text.substr(pos, o - pos));
        if (!drop) out.append(text.substr(o, c - o + 1));
        pos = c + 1;
    }
    if (pos < text.size()) out.append(text.substr(pos));
    return out;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

// Reads song objects as the walk goes by: the root object itself (one
// candidate), or the elements of "songs" in "result" (a search answer). A
// repeated key counts with its last value, as in a parsed document; the
// value of a key that is read is cleared when the key appears, so a last
// value of the wrong type leaves the field empty.
class SongReader final : public lyrics_json::Walker {
public:
    // A search answer nests songs at depth 4: root object (1), "result" object (2), "songs" array
    // (3), each song (4). A single song is the root itself, at depth 1. Artist arrays sit one
    // level below a song and artist objects two levels below.
    explicit SongReader(bool search) : song_depth_(search ? 4 : 1) {}

    std::vector<SongCandidate> songs;

protected:
    void on_start(bool object) override {
        const int d = depth();
        if (d < song_depth_) {
            // The path to the songs: result (object), songs (array).
            if (d == 2) in_result_ = object && result_key_;
            if (d == 3) in_songs_ = !object && in_result_ && songs_key_;
            return;
        }
        if (d == song_depth_) {
            // Non-objects at song depth, and every song after kMaxSongCandidates, leave in_song_
            // false, so none of their keys or values are read.
            in_song_ = object && (song_depth_ == 1 || in_songs_) && songs.size() < kMaxSongCandidates;
            if (in_song_) {
                // A fresh candidate for every song, so no field of the previous song carries over.
                song_ = SongCandidate{};
                field_ = Field::Other;
            }
        } else if (d == song_depth_ + 1) {
            in_artists_ = in_song_ && !object && field_ == Field::Artists;
        } else if (d == song_depth_ + 2) {
            // artist_name_ is reset for every container at this depth, so a name never passes from
            // one artist to the next.
            in_artist_ = in_artists_ && object && song_.artist_names.size() < kMaxCandidateArtists;
            artist_name_.reset();
            artist_key_is_name_ = false;
        }
    }

    void on_key(const std::string& key) override {
        const int d = depth();
        if (d == 1 && song_depth_ > 1) {
            result_key_ = key == "result";
            // A repeated "result" or "songs" key drops the songs read from its earlier value, so
            // only the last value's songs remain.
            if (result_key_) songs.clear();
        } else if (d == 2 && in_result_) {
            songs_key_ = key == "songs";
            if (songs_key_) songs.clear();
        } else if (d == song_depth_ && in_song_) {
            field_ = key == "name"       ? Field::Name
                     : key == "artists"  ? Field::Artists
                     : key == "duration" ? Field::Duration
                     : key == "id"       ? Field::Id
                                         : Field::Other;
            switch (field_) {
                case Field::Name: song_.name.clear(); break;
                case Field::Artists: song_.artist_names.clear(); break;
                case Field::Duration: song_.duration_ms.reset(); break;
                case Field::Id: song_.id.reset(); break;
                case Field::Other: break;
            }
        } else if (d == song_depth_ + 2 && in_artist_) {
            artist_key_is_name_ = key == "name";
            if (artist_key_is_name_) artist_name_.reset();
        }
    }

    void on_value(const lyrics_json::Scalar& v) override {
        const int d = depth();
        if (d == song_depth_ && in_song_) {
            if (field_ == Field::Name && v.kind == lyrics_json::Scalar::Kind::String) {
                song_.name = std::move(*v.string);
            }
            if (field_ == Field::Duration) song_.duration_ms = lyrics_json::non_negative(v);
            if (field_ == Field::Id) song_.id = lyrics_json::non_negative(v);
        } else if (d == song_depth_ + 2 && in_artist_ && artist_key_is_name_ &&
                   v.kind == lyrics_json::Scalar::Kind::String) {
            artist_name_ = std::move(*v.string);
        }
    }

    void on_end() override {
        const int d = depth();
        if (d == song_depth_ + 2 && in_artist_) {
            // An artist object without a string "name" adds nothing, so artist_names can be
            // shorter than the "artists" array.
            if (artist_name_) song_.artist_names.push_back(std::move(*artist_name_));
            in_artist_ = false;
        } else if (d == song_depth_ + 1) {
            in_artists_ = false;
        } else if (d == song_depth_ && in_song_) {
            // A song is kept only when its object closes, with whatever fields were read by then.
            songs.push_back(std::move(song_));
            in_song_ = false;
        } else if (d == 3) {
            in_songs_ = false;
        } else if (d == 2) {
            in_result_ = false;
        }
    }

private:
    enum class Field : uint8_t { Other, Name, Artists, Duration, Id };

    const int song_depth_;
    bool result_key_ = false;  // the root object's key in hand is "result"
    bool songs_key_ = false;   // the result object's key in hand is "songs"
    bool in_result_ = false;
    bool in_songs_ = false;
    bool in_song_ = false;
    bool in_artists_ = false;
    bool in_artist_ = false;
    bool artist_key_is_name_ = false;
    Field field_ = Field::Other;
    SongCandidate song_;
    std::optional<std::string> artist_name_;
};

}  // namespace

// Only the first " - " is checked. Example: "Song - 2011 Remaster" has the tail "2011 remaster",
// which holds an edition keyword, so it is cut to "Song"; "A - B" is kept whole.
std::string normalize_title(std::string_view title) {
    std::string_view cut = title;
    if (const size_t dash = cut.find(" - "); dash != std::string_view::npos) {
        if (has_edition_keyword_lowered(ascii_lower(cut.substr(dash + 3)))) cut = cut.substr(0, dash);
    }
    // Round brackets first, then square ones. "Song (Live at X) [Deluxe]" becomes "Song
    // [Deluxe]", then "Song  ", then "Song" after collapsing.
    std::string text = drop_bracket_groups(cut, '(', ')');
    text = drop_bracket_groups(text, '[', ']');
    text = unicode::collapse_space(text);
    // When everything was removed, as in "(Live)", the original title is returned, untrimmed.
    if (text.empty()) return std::string(title);
    return text;
}

std::string primary_artist(std::string_view artist) {
    // Lowering is ASCII-only, so byte offsets found in lowered are valid in artist.
    const std::string lowered = ascii_lower(artist);
    size_t first = std::string::npos;
    // npos is the largest size_t, so the minimum is the earliest separator of any kind.
    for (const auto sep : kArtistSeparators) first = std::min(first, lowered.find(sep));
    const std::string_view whole = unicode::trim(artist);
    if (first == std::string::npos) return std::string(whole);
    const std::string_view head = unicode::trim(artist.substr(0, first));
    // A separator at the very start, as in " and X", leaves an empty head, so the whole trimmed
    // string is returned instead.
    return std::string(head.empty() ? whole : head);
}

std::string compare_form(std::string_view text) {
    std::string lowered = unicode::to_lower(text);
    // U+2019 RIGHT SINGLE QUOTATION MARK, as the typographic apostrophe.
    constexpr std::string_view kRightQuote = "\xE2\x80\x99";
    std::string out;
    out.reserve(lowered.size());
    for (size_t pos = 0;;) {
        const size_t hit = lowered.find(kRightQuote, pos);
        if (hit == std::string::npos) {
            out.append(lowered, pos);
            break;
        }
        out.append(lowered, pos, hit - pos);
        out += '\'';
        pos = hit + kRightQuote.size();
    }
    return unicode::collapse_space(out);
}

bool matches_candidate(const SongCandidate& song, const TrackQuery& track, bool strict) {
    const std::string n = compare_form(song.name);
    const std::string t1 = compare_form(track.title);
    bool name_ok = n == t1;
    if (!name_ok && !strict) {
        const std::string t2 = compare_form(normalize_title(track.title));
        const std::string n2 = compare_form(normalize_title(song.name));
        // Loose mode tries the four pairings of raw and normalised name and title, so an edition
        // tag on either side alone does not block a match.
        name_ok = n == t2 || n2 == t1 || n2 == t2;
    }
    if (!name_ok) return false;

    const std::string p = compare_form(primary_artist(track.artist));
    bool artist_ok = false;
    for (const auto& name : song.artist_names) {
        const std::string a = compare_form(name);
        // A match is containment either way, so "band" matches a candidate artist "the band" and
        // the reverse. Empty candidate names are skipped.
        if (!a.empty() && (contains(a, p) || contains(p, a))) {
            artist_ok = true;
            break;
        }
    }
    if (!artist_ok) return false;

    // Skipped when either duration is unknown. Example: 215,400 ms against 212 s is 3.4 seconds
    // apart and rejected; 214,900 ms is 2.9 apart and passes.
    if (song.duration_ms && *song.duration_ms >= 1 && track.duration_s >= 1) {
        const double apart = static_cast<double>(*song.duration_ms) / 1000.0 -
                             static_cast<double>(track.duration_s);
        if (std::fabs(apart) > 3.0) return false;
    }
    return true;
}

std::optional<SongCandidate> parse_song_candidate(std::string_view json_text) {
    SongReader reader(false);
    // Also nullopt when the root is not an object, since then no song is read.
    if (!lyrics_json::walk(json_text, reader) || reader.songs.empty()) return std::nullopt;
    return std::move(reader.songs.front());
}

bool matches_candidate_json(std::string_view song_json, const TrackQuery& track, bool strict) {
    const auto song = parse_song_candidate(song_json);
    return song && matches_candidate(*song, track, strict);
}

std::optional<std::vector<SongCandidate>> parse_song_search(std::string_view body) {
    SongReader reader(true);
    // Only a failed walk gives nullopt; a body without "result" or "songs" gives an empty list.
    if (!lyrics_json::walk(body, reader)) return std::nullopt;
    return std::move(reader.songs);
}

}  // namespace halvane
