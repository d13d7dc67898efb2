#pragma once
// One online lyrics lookup: the LRCLIB requests in order, then the fallback
// music service when LRCLIB gave no timed lyrics. Pure logic over an HttpGet,
// so the whole walk runs natively against scripted answers.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/http.h"
#include "lyrics/lyrics.h"
#include "lyrics/matching.h"

namespace halvane {

// One lookup (every request to both services, reads included) ends this
// long after it starts, whatever the servers do.
inline constexpr std::chrono::seconds kLyricsLookupDeadline{60};

// Base addresses of both services ("https://host", no trailing slash), and
// how long a lookup may take.
struct LyricsServices {
    std::string lrclib_base;
    std::string fallback_base;
    std::chrono::seconds lookup_deadline = kLyricsLookupDeadline;
    // Called by the worker with every result it sends (its key and state):
    // test builds of the program log them. Empty in the program.
    std::function<void(const std::string& key, const LyricsState& state)> observe;
};

// The shipped services.
LyricsServices default_lyrics_services();

// The services the program links: the shipped ones in halvane.exe (beside
// the system media broker), a loopback server's in the fake-broker test build.
LyricsServices program_lyrics_services();

// The program's User-Agent with the lyrics client's own suffix.
inline constexpr std::string_view kLyricsUserAgentSuffix = " (Windows notch)";
std::string lyrics_user_agent();
// No lyrics body is larger; a longer one is treated as a transport failure.
inline constexpr size_t kLyricsBodyCap = 4u << 20;

// The track to look up, as the media session reports it.
struct LyricsTrack {
    std::string title;
    std::string artist;
    std::string album;
    int64_t duration_s = 0;  // whole seconds, 0 when unknown
};

// Bytes of the UTF-8 text that are ASCII letters, digits, "-", ".", "_" or
// "~" stay; every other byte becomes "%" and two upper-case hex digits.
std::string percent_encode(std::string_view text);

// The LRCLIB paths with their queries, in the order they are tried.
std::vector<std::string> lrclib_request_paths(const LyricsTrack& track);

// What an LRCLIB 200 body says: Synced, Instrumental, Plain or NotFound;
// nullopt (a failure) when the body is not JSON-shaped, that is when it does
// not start with "{" or "[" after white space and a byte-order mark, or
// when it is not UTF-8 (as no JSON text is).
std::optional<LyricsState> read_lrclib_body(std::string_view body);

std::string fallback_search_path(const LyricsTrack& track);
std::string fallback_lyric_path(uint64_t id);

// The chosen candidate's index: strict matches first, then loose ones.
std::optional<size_t> choose_candidate(const std::vector<SongCandidate>& songs, const LyricsTrack& track);

// What a fallback lyric body gives: Instrumental for the instrumental
// markers, Synced for lyrics with at least one non-empty line once credit
// lines are dropped, nullopt (no result) otherwise, including a body that is
// not valid JSON.
std::optional<LyricsState> read_fallback_lyric(std::string_view body);

// True for a credit line such as "作词 : Name" or "Composer: Name".
bool is_credit_line(std::string_view text);

// The whole lookup: Synced, Plain, Instrumental, NotFound or NetworkError.
LyricsState lookup_lyrics(const LyricsTrack& track, const LyricsServices& services, const http::HttpGet& get);

// The request settings the lyrics worker uses for each request: cookies off,
// the body cap, the lookup's deadline and the hook.
http::RequestOptions lyrics_request_options(std::chrono::steady_clock::time_point deadline,
                                            std::function<bool(std::string_view)> after_read);

}  // namespace halvane
