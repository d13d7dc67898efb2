#include "lyrics/matching.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "base/text.h"
#include "lyrics/unicode_text.h"
#include "text/case_map.h"

namespace halvane {

namespace {

using nlohmann::json;

constexpr std::string_view kEditionKeywords[] = {
    "remaster", "live", "edit", "version", "mono", "stereo", "mix", "bonus", "deluxe",
};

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
        const size_t c = text.find(close, o + 1);
        if (c == std::string_view::npos) break;
        const std::string inner = ascii_lower(unicode::trim(text.substr(o + 1, c - o - 1)));
        const bool drop = starts_with(inner, "feat") || starts_with(inner, "ft.") ||
                          starts_with(inner, "with ") || has_edition_keyword_lowered(inner);
        out.append(text.substr(pos, o - pos));
        if (!drop) out.append(text.substr(o, c - o + 1));
        pos = c + 1;
    }
    if (pos < text.size()) out.append(text.substr(pos));
    return out;
}

std::optional<uint64_t> non_negative_integer(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_unsigned()) return it->get<uint64_t>();
    if (it->is_number_integer()) {
        const auto v = it->get<int64_t>();
        if (v >= 0) return static_cast<uint64_t>(v);
    }
    return std::nullopt;
}

SongCandidate candidate_from(const json& song) {
    SongCandidate c;
    if (!song.is_object()) return c;
    if (const auto it = song.find("name"); it != song.end() && it->is_string()) {
        c.name = it->get<std::string>();
    }
    if (const auto it = song.find("artists"); it != song.end() && it->is_array()) {
        for (const auto& artist : *it) {
            if (!artist.is_object()) continue;
            const auto name = artist.find("name");
            if (name != artist.end() && name->is_string()) c.artist_names.push_back(name->get<std::string>());
        }
    }
    c.duration_ms = non_negative_integer(song, "duration");
    c.id = non_negative_integer(song, "id");
    return c;
}

json parse_json(std::string_view text) {
    if (!json_depth_within(text)) return json(json::value_t::discarded);
    // No exceptions: invalid text yields a "discarded" value.
    return json::parse(text.begin(), text.end(), nullptr, false);
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace

std::string normalize_title(std::string_view title) {
    std::string_view cut = title;
    if (const size_t dash = cut.find(" - "); dash != std::string_view::npos) {
        if (has_edition_keyword_lowered(ascii_lower(cut.substr(dash + 3)))) cut = cut.substr(0, dash);
    }
    std::string text = drop_bracket_groups(cut, '(', ')');
    text = drop_bracket_groups(text, '[', ']');
    text = unicode::collapse_space(text);
    if (text.empty()) return std::string(title);
    return text;
}

std::string primary_artist(std::string_view artist) {
    const std::string lowered = ascii_lower(artist);
    size_t first = std::string::npos;
    for (const auto sep : kArtistSeparators) first = std::min(first, lowered.find(sep));
    const std::string_view whole = unicode::trim(artist);
    if (first == std::string::npos) return std::string(whole);
    const std::string_view head = unicode::trim(artist.substr(0, first));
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
        name_ok = n == t2 || n2 == t1 || n2 == t2;
    }
    if (!name_ok) return false;

    const std::string p = compare_form(primary_artist(track.artist));
    bool artist_ok = false;
    for (const auto& name : song.artist_names) {
        const std::string a = compare_form(name);
        if (!a.empty() && (contains(a, p) || contains(p, a))) {
            artist_ok = true;
            break;
        }
    }
    if (!artist_ok) return false;

    if (song.duration_ms && *song.duration_ms >= 1 && track.duration_s >= 1) {
        const double apart = static_cast<double>(*song.duration_ms) / 1000.0 -
                             static_cast<double>(track.duration_s);
        if (std::fabs(apart) > 3.0) return false;
    }
    return true;
}

std::optional<SongCandidate> parse_song_candidate(std::string_view json_text) {
    const json song = parse_json(json_text);
    if (!song.is_object()) return std::nullopt;
    return candidate_from(song);
}

bool matches_candidate_json(std::string_view song_json, const TrackQuery& track, bool strict) {
    const auto song = parse_song_candidate(song_json);
    return song && matches_candidate(*song, track, strict);
}

std::optional<std::vector<SongCandidate>> parse_song_search(std::string_view body) {
    const json doc = parse_json(body);
    if (doc.is_discarded()) return std::nullopt;
    std::vector<SongCandidate> out;
    if (!doc.is_object()) return out;
    const auto result = doc.find("result");
    if (result == doc.end() || !result->is_object()) return out;
    const auto songs = result->find("songs");
    if (songs == result->end() || !songs->is_array()) return out;
    for (const auto& song : *songs) {
        if (song.is_object()) out.push_back(candidate_from(song));
    }
    return out;
}

}  // namespace halvane
