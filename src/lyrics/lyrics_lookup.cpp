#include "lyrics/lyrics_lookup.h"

#include <array>
#include <nlohmann/json.hpp>

#include "base/text.h"
#include "base/version.h"
#include "lyrics/lrc.h"
#include "lyrics/unicode_text.h"

namespace halvane {

namespace {

using json = nlohmann::json;

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool has_text(std::string_view s) { return !unicode::trim(s).empty(); }

// The body with leading white space and a UTF-8 byte-order mark removed.
std::string_view skip_leading_space(std::string_view body) {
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
    if (start.empty() || (start.front() != '{' && start.front() != '[')) return std::nullopt;
    if (!is_valid_utf8(body)) return std::nullopt;
    for (const auto& synced : json_string_values(body, "syncedLyrics")) {
        if (!has_text(synced)) continue;
        auto lines = parse_lrc(synced);
        if (!lines.empty()) return LyricsState::synced(std::move(lines));
        break;  // only the first non-empty value counts
    }
    if (body.find("\"instrumental\":true") != std::string_view::npos) return LyricsState{LyricsKind::Instrumental, {}};
    for (const auto& plain : json_string_values(body, "plainLyrics")) {
        if (has_text(plain)) return LyricsState{LyricsKind::Plain, {}};
    }
    return LyricsState{LyricsKind::NotFound, {}};
}

std::string fallback_search_path(const LyricsTrack& track) {
    return "/api/search/get?s=" + percent_encode(primary_artist(track.artist) + " " + normalize_title(track.title)) +
           "&type=1&limit=10";
}

std::string fallback_lyric_path(uint64_t id) { return "/api/song/lyric?id=" + std::to_string(id) + "&lv=1&tv=-1"; }

std::optional<size_t> choose_candidate(const std::vector<SongCandidate>& songs, const LyricsTrack& track) {
    const TrackQuery query{track.title, track.artist, track.duration_s};
    for (const bool strict : {true, false}) {
        for (size_t i = 0; i < songs.size(); ++i) {
            if (matches_candidate(songs[i], query, strict)) return i;
        }
    }
    return std::nullopt;
}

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

std::optional<LyricsState> read_fallback_lyric(std::string_view body) {
    if (!json_depth_within(body)) return std::nullopt;
    const json doc = json::parse(body.begin(), body.end(), nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    std::string text;
    bool pure_music = false;
    bool no_lyric = false;
    if (doc.is_object()) {
        const auto lrc = doc.find("lrc");
        if (lrc != doc.end() && lrc->is_object()) {
            const auto lyric = lrc->find("lyric");
            if (lyric != lrc->end() && lyric->is_string()) text = lyric->get<std::string>();
        }
        const auto pure = doc.find("pureMusic");
        pure_music = pure != doc.end() && pure->is_boolean() && pure->get<bool>();
        const auto none = doc.find("nolyric");
        no_lyric = none != doc.end() && none->is_boolean() && none->get<bool>();
    }
    if (pure_music || no_lyric || text.find("\xE7\xBA\xAF\xE9\x9F\xB3\xE4\xB9\x90") != std::string::npos) {  // 纯音乐
        return LyricsState{LyricsKind::Instrumental, {}};
    }
    std::vector<LyricLine> lines = parse_lrc(text);
    std::erase_if(lines, [](const LyricLine& line) { return is_credit_line(line.text); });
    for (const auto& line : lines) {
        if (!line.text.empty()) return LyricsState::synced(std::move(lines));
    }
    return std::nullopt;
}

namespace {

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
        if (r.has_response() && r.response->status == 404) continue;
        std::optional<LyricsState> said;
        if (r.has_response() && r.response->status == 200) said = read_lrclib_body(r.response->body);
        if (said) {
            if (said->kind == LyricsKind::Synced || said->kind == LyricsKind::Instrumental) return std::move(*said);
            if (said->kind == LyricsKind::Plain) plain_seen = true;
            continue;
        }
        if (++failures == 2) {
            outcome = plain_seen ? LyricsKind::Plain : LyricsKind::NetworkError;
            break;
        }
    }
    if (!outcome) {
        outcome = plain_seen ? LyricsKind::Plain : failures == 0 ? LyricsKind::NotFound : LyricsKind::NetworkError;
    }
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
