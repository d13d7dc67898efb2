/*
 * Runs one online lyrics lookup over an injected HTTP getter. lookup_lyrics tries each LRCLIB path
 * in order and returns at once on Synced or Instrumental, folding 404s, Plain answers and failures
 * into an outcome. It then always asks the second service (a song search, choose_candidate, a
 * lyric request read by FallbackLyricReader), whose answer replaces that outcome only when it is
 * Synced or Instrumental.
 */
#include "lyrics/lyrics_lookup.h"

#include <array>

#include "base/text.h"
#include "base/version.h"
#include "lyrics/json_walk.h"
#include "lyrics/lrc.h"
#include "lyrics/unicode_text.h"

namespace halvane {

namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool has_text(std::string_view s) { return !unicode::trim(s).empty(); }

// The body with leading white space and a UTF-8 byte-order mark removed.
std::string_view skip_leading_space(std::string_view body) {
    // Repeats until a pass removes nothing, so the mark and white space are stripped in any order
    // and any number.
    for (;;) {
        const size_t before = body.size();
        if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
        body = unicode::trim(body);
        if (body.size() == before) return body;
    }
}

bool is_ok(const http::Result& r) { return r.has_response() && r.response->status == 200; }

}  // namespace

std::string lyrics_user_agent() {
    return std::string(base::kUserAgent) + std::string(kLyricsUserAgentSuffix);
}

LyricsServices default_lyrics_services() { return LyricsServices{"https://lrclib.net", "https://music.163.com"}; }

std::string percent_encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (is_unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// The raw title and artist come first, then normalize_title and primary_artist. The second search
// is added only when a normalised form differs, so no path is tried twice. A duration below one
// second (0 means unknown) is left out.
std::vector<std::string> lrclib_request_paths(const LyricsTrack& track) {
    const std::string t = track.title;
    const std::string a = track.artist;
    const std::string t2 = normalize_title(t);
    const std::string a2 = primary_artist(a);
    std::vector<std::string> paths;
    std::string get = "/api/get?artist_name=" + percent_encode(a) + "&track_name=" + percent_encode(t);
    if (!track.album.empty()) get += "&album_name=" + percent_encode(track.album);
    if (track.duration_s >= 1) get += "&duration=" + std::to_string(track.duration_s);
    paths.push_back(std::move(get));
    paths.push_back("/api/search?track_name=" + percent_encode(t) + "&artist_name=" + percent_encode(a));
    if (t2 != t || a2 != a) {
        paths.push_back("/api/search?track_name=" + percent_encode(t2) + "&artist_name=" + percent_encode(a2));
    }
    paths.push_back("/api/search?q=" + percent_encode(a2 + " " + t2));
    return paths;
}

std::optional<LyricsState> read_lrclib_body(std::string_view body) {
    const std::string_view start = skip_leading_space(body);
    // The shape test looks only at the trimmed start; the UTF-8 test below covers the whole body.
    if (start.empty() || (start.front() != '{' && start.front() != '[')) return std::nullopt;
    if (!is_valid_utf8(body)) return std::nullopt;
    // One value at a time: a body of many values never holds them all.
    std::vector<LyricLine> lines;
    // Empty or white-space values are passed over. The first value with text ends the scan even
    // when parse_lrc finds no timed line in it, and the checks below then decide.
    visit_json_string_values(body, "syncedLyrics", [&lines](std::string& synced) {
        if (!has_text(synced)) return true;
        lines = parse_lrc(synced);
        return false;  // only the first non-empty value counts
    });
    if (!lines.empty()) return LyricsState::synced(std::move(lines));
    // A byte match, not a parse: only the key, the colon and true with nothing between them count.
    if (body.find("\"instrumental\":true") != std::string_view::npos) return LyricsState{LyricsKind::Instrumental, {}};
    bool plain = false;
    visit_json_string_values(body, "plainLyrics", [&plain](std::string& text) {
        plain = has_text(text);
        return !plain;
    });
    return LyricsState{plain ? LyricsKind::Plain : LyricsKind::NotFound, {}};
}

std::string fallback_search_path(const LyricsTrack& track) {
    return "/api/search/get?s=" + percent_encode(primary_artist(track.artist) + " " + normalize_title(track.title)) +
           "&type=1&limit=10";
}

std::string fallback_lyric_path(uint64_t id) { return "/api/song/lyric?id=" + std::to_string(id) + "&lv=1&tv=-1"; }

// Each strict pass covers the whole list before any loose match is taken: for songs [loose match,
// strict match] the answer is index 1.
std::optional<size_t> choose_candidate(const std::vector<SongCandidate>& songs, const LyricsTrack& track) {
    const TrackQuery query{track.title, track.artist, track.duration_s};
    for (const bool strict : {true, false}) {
        for (size_t i = 0; i < songs.size(); ++i) {
            if (matches_candidate(songs[i], query, strict)) return i;
        }
    }
    return std::nullopt;
}

// The role is the text before the earlier of the two colons (npos, the largest size_t, loses the
// min), trimmed and lower-cased, and must equal a listed role: "Composer: X" matches, "Lyrics by:
// X" does not.
bool is_credit_line(std::string_view text) {
    const size_t ascii = text.find(':');
    const size_t wide = text.find("\xEF\xBC\x9A");  // U+FF1A FULLWIDTH COLON
    const size_t colon = std::min(ascii, wide);
    if (colon == std::string_view::npos) return false;
    const std::string role = unicode::to_lower(unicode::trim(text.substr(0, colon)));
    static constexpr std::array<std::string_view, 10> kRoles = {
        "\xE4\xBD\x9C\xE8\xAF\x8D",              // 作词 lyricist
        "\xE4\xBD\x9C\xE6\x9B\xB2",              // 作曲 composer
        "\xE7\xBC\x96\xE6\x9B\xB2",              // 编曲 arranger
        "\xE5\x88\xB6\xE4\xBD\x9C\xE4\xBA\xBA",  // 制作人 producer
        "\xE6\xB7\xB7\xE9\x9F\xB3",              // 混音 mixing
        "\xE6\xAF\x8D\xE5\xB8\xA6",              // 母带 mastering
        "lyricist", "composer", "arranger", "producer"};
    for (const auto r : kRoles) {
        if (role == r) return true;
    }
    return false;
}

namespace {

// The fallback lyric answer's fields, read as the walk goes by: "lrc" ->
// "lyric" (a string), "pureMusic" and "nolyric" (booleans), all in the root
// object. A repeated key counts with its last value, as in a parsed
// document, so each field is cleared when its key appears.
class FallbackLyricReader final : public lyrics_json::Walker {
public:
    std::string text;
    bool pure_music = false;
    bool no_lyric = false;

protected:
    // Only an object opened at depth 2 while the root key in hand is lrc turns in_lrc_ on; an
    // array, or another key's object, leaves it off.
    void on_start(bool object) override {
        if (depth() == 2) in_lrc_ = object && key_ == Key::Lrc;
    }
    void on_key(const std::string& key) override {
        if (depth() == 1) {
            key_ = key == "lrc"         ? Key::Lrc
                   : key == "pureMusic" ? Key::PureMusic
                   : key == "nolyric"   ? Key::NoLyric
                                        : Key::Other;
            if (key_ == Key::Lrc) text.clear();
            if (key_ == Key::PureMusic) pure_music = false;
            if (key_ == Key::NoLyric) no_lyric = false;
        } else if (depth() == 2 && in_lrc_) {
            // Set again on every key inside lrc, so only the value that directly follows lyric is
            // kept.
            lyric_key_ = key == "lyric";
            if (lyric_key_) text.clear();
        }
    }
    void on_value(const lyrics_json::Scalar& v) override {
        using Kind = lyrics_json::Scalar::Kind;
        if (depth() == 1 && v.kind == Kind::Boolean) {
            if (key_ == Key::PureMusic) pure_music = v.boolean;
            if (key_ == Key::NoLyric) no_lyric = v.boolean;
        } else if (depth() == 2 && in_lrc_ && lyric_key_ && v.kind == Kind::String) {
            text = std::move(*v.string);
        }
    }
    // Closing the depth-2 container ends the lrc object, so an object under a later root key is
    // never read as lyrics.
    void on_end() override {
        if (depth() == 2) in_lrc_ = false;
    }

private:
    enum class Key : uint8_t { Other, Lrc, PureMusic, NoLyric };
    Key key_ = Key::Other;  // the root object's key in hand
    bool in_lrc_ = false;   // the object at depth 2 is the value of "lrc"
    bool lyric_key_ = false;
};

}  // namespace

std::optional<LyricsState> read_fallback_lyric(std::string_view body) {
    // Read as it streams by: only the lyric text is kept, never a document.
    FallbackLyricReader reader;
    if (!lyrics_json::walk(body, reader)) return std::nullopt;
    const std::string& text = reader.text;
    // Either flag, or the marker phrase anywhere in the lyric text, makes the track instrumental
    // before any line is parsed.
    if (reader.pure_music || reader.no_lyric ||
        text.find("\xE7\xBA\xAF\xE9\x9F\xB3\xE4\xB9\x90") != std::string::npos) {  // 纯音乐
        return LyricsState{LyricsKind::Instrumental, {}};
    }
    std::vector<LyricLine> lines = parse_lrc(text);
    // Credit lines go before the check below, so lyrics made only of credits give no result.
    std::erase_if(lines, [](const LyricLine& line) { return is_credit_line(line.text); });
    // Lines with empty text mark gaps; a list of nothing but gaps gives no result.
    for (const auto& line : lines) {
        if (!line.text.empty()) return LyricsState::synced(std::move(lines));
    }
    return std::nullopt;
}

namespace {

// Every step must succeed in turn. A failed request, an unparsable search, no matching candidate
// or a chosen id that tests false each end the fallback with nullopt.
std::optional<LyricsState> run_fallback(const LyricsTrack& track, const LyricsServices& services,
                                        const http::HttpGet& get) {
    const http::Result search = get(services.fallback_base + fallback_search_path(track));
    if (!is_ok(search)) return std::nullopt;
    const auto songs = parse_song_search(search.response->body);
    if (!songs) return std::nullopt;
    const auto chosen = choose_candidate(*songs, track);
    if (!chosen) return std::nullopt;
    const auto id = (*songs)[*chosen].id;
    if (!id) return std::nullopt;
    const http::Result lyric = get(services.fallback_base + fallback_lyric_path(*id));
    if (!is_ok(lyric)) return std::nullopt;
    return read_fallback_lyric(lyric.response->body);
}

}  // namespace

LyricsState lookup_lyrics(const LyricsTrack& track, const LyricsServices& services, const http::HttpGet& get) {
    bool plain_seen = false;
    int failures = 0;
    std::optional<LyricsKind> outcome;
    for (const auto& path : lrclib_request_paths(track)) {
        const http::Result r = get(services.lrclib_base + path);
        // A 404 is an answer, not a failure: it is skipped without counting.
        if (r.has_response() && r.response->status == 404) continue;
        std::optional<LyricsState> said;
        if (r.has_response() && r.response->status == 200) said = read_lrclib_body(r.response->body);
        // Plain is remembered while later paths may still find timed lines; NotFound just moves
        // on.
        if (said) {
            if (said->kind == LyricsKind::Synced || said->kind == LyricsKind::Instrumental) return std::move(*said);
            if (said->kind == LyricsKind::Plain) plain_seen = true;
            continue;
        }
        // Another status, no response, or a body read_lrclib_body rejects is a failure, and the
        // second one stops LRCLIB. Example: a timeout, then a 404, then a 500 gives NetworkError
        // (Plain if plain lyrics were seen).
        if (++failures == 2) {
            outcome = plain_seen ? LyricsKind::Plain : LyricsKind::NetworkError;
            break;
        }
    }
    // The walk ran to its end: Plain if seen, NotFound when nothing failed, NetworkError after
    // exactly one failure.
    if (!outcome) {
        outcome = plain_seen ? LyricsKind::Plain : failures == 0 ? LyricsKind::NotFound : LyricsKind::NetworkError;
    }
    // Runs after every LRCLIB outcome, network errors included.
    if (auto fallback = run_fallback(track, services, get);
        fallback && (fallback->kind == LyricsKind::Synced || fallback->kind == LyricsKind::Instrumental)) {
        return std::move(*fallback);
    }
    return LyricsState{*outcome, {}};
}

http::RequestOptions lyrics_request_options(std::chrono::steady_clock::time_point deadline,
                                            std::function<bool(std::string_view)> after_read) {
    http::RequestOptions options;
    options.disable_cookies = true;
    options.body_cap = kLyricsBodyCap;
    options.deadline = deadline;
    options.after_read = std::move(after_read);
    return options;
}

}  // namespace halvane
