/*
 * Tests lyrics lookup: request paths and percent encoding, reading LRCLIB and fallback bodies, the
 * walk through LRCLIB requests and then the fallback's search and lyric steps, candidate choice,
 * credit-line removal, and memory held while reading huge answers. Script stands in for
 * http::HttpGet, answering the n-th LRCLIB request from its list and each fallback step from its
 * own slot, while recording every URL. The walk tests read the outcome through the kind
 * lookup_lyrics returns and through the URL counts. A timed or instrumental answer ends the walk.
 * Plain keeps looking. Two failures end the LRCLIB part. A fallback result replaces the LRCLIB
 * outcome only when it is Synced or Instrumental.
 */
#include "lyrics/lyrics_lookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "base/text.h"
#include <string>
#include <vector>

#include "lyrics/lrc.h"
#include "lyrics/matching.h"
#include "support/heap_peak.h"

namespace halvane {
namespace {

// Script tells the two services apart only by these URL prefixes.
constexpr const char* kLrclib = "https://lrclib.test";
constexpr const char* kFallback = "https://fallback.test";
const LyricsServices kServices{kLrclib, kFallback};

// status gives a valid "{}" body, so only the code can make such an answer fail.
http::Result ok(std::string body) { return http::Result::ok(200, std::move(body)); }
http::Result status(int code) { return http::Result::ok(code, "{}"); }
http::Result fail(http::Failure f = http::Failure::Transport) { return http::Result::failed(f); }

// Answers by the request's position in the LRCLIB list (1-based) and by
// fallback step; records every URL asked for.
struct Script {
    // The n-th LRCLIB request, counting from 1, gets lrclib[n-1].
    std::vector<http::Result> lrclib;  // missing entries answer 404
    std::optional<http::Result> search;  // nullopt: 200 with no songs
    std::optional<http::Result> lyric;   // nullopt: 404
    std::vector<std::string> urls;

    // The lambda captures this, so the Script must outlive the lookup that uses it. The URL is
    // recorded before counting, so n is at least 1 and includes the current request. A fallback
    // URL with the search path gets the search answer, and any other fallback URL is the lyric
    // step.
    http::HttpGet get() {
        return [this](const std::string& url) {
            urls.push_back(url);
            if (url.starts_with(kFallback)) {
                if (url.find("/api/search/get?") != std::string::npos) {
                    return search ? *search : ok(R"({"result":{"songs":[]}})");
                }
                return lyric ? *lyric : status(404);
            }
            size_t n = 0;
            for (const auto& u : urls) n += u.starts_with(kLrclib) ? 1 : 0;
            // The bound check answers 404 past the end of the list instead of indexing out of
            // range.
            return n <= lrclib.size() ? lrclib[n - 1] : status(404);
        };
    }
    size_t lrclib_count() const {
        size_t n = 0;
        for (const auto& u : urls) n += u.starts_with(kLrclib) ? 1 : 0;
        return n;
    }
    size_t fallback_count() const { return urls.size() - lrclib_count(); }
};

// An empty album and a duration of 0 leave album_name and duration out of the /api/get path.
const LyricsTrack kSong{"Song", "Someone", "", 0};
const std::string kSynced = R"([{"syncedLyrics":"[00:01.00]One\n[00:02.00]Two"}])";
const std::string kPlain = R"([{"syncedLyrics":"","plainLyrics":"words"}])";
// One song with id 42 and the exact title and artist, so the walk goes on to the lyric step.
const std::string kMatchingSearch = R"({"result":{"songs":[{"id":42,"name":"Song","artists":[{"name":"Someone"}]}]}})";

// A title with a parenthetical and a listed artist add a fourth path that searches the bare title
// "Song" and the first artist "A". The q search joins the artist, then the title.
TEST(LyricsRequests, PathsAndEncoding) {
    EXPECT_EQ(lrclib_request_paths(LyricsTrack{"Song", "Someone", "", 0}),
              (std::vector<std::string>{"/api/get?artist_name=Someone&track_name=Song",
                                        "/api/search?track_name=Song&artist_name=Someone",
                                        "/api/search?q=Someone%20Song"}));
    EXPECT_EQ(lrclib_request_paths(LyricsTrack{"Song", "Someone", "Album X", 183})[0],
              "/api/get?artist_name=Someone&track_name=Song&album_name=Album%20X&duration=183");
    EXPECT_EQ(lrclib_request_paths(LyricsTrack{"Song (Remastered 2011)", "A, B", "", 0}),
              (std::vector<std::string>{
                  "/api/get?artist_name=A%2C%20B&track_name=Song%20%28Remastered%202011%29",
                  "/api/search?track_name=Song%20%28Remastered%202011%29&artist_name=A%2C%20B",
                  "/api/search?track_name=Song&artist_name=A", "/api/search?q=A%20Song"}));

    // Each byte outside the unreserved set is encoded, including '/', '+', a space, multibyte
    // UTF-8 and NUL.
    EXPECT_EQ(percent_encode("/?&#%+ "), "%2F%3F%26%23%25%2B%20");
    EXPECT_EQ(percent_encode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(percent_encode("\xC3\xA9\xE6\x97\xA5"), "%C3%A9%E6%97%A5");  // é 日
    EXPECT_EQ(percent_encode(std::string("a\0b", 3)), "a%00b");

    // The search drops " - Remastered" from the title and " feat. B" from the artist before
    // joining them.
    EXPECT_EQ(fallback_search_path(LyricsTrack{"Song - Remastered", "A feat. B", "", 0}),
              "/api/search/get?s=A%20Song&type=1&limit=10");
    EXPECT_EQ(fallback_lyric_path(42), "/api/song/lyric?id=42&lv=1&tv=-1");
    EXPECT_EQ(fallback_lyric_path(18446744073709551615ull), "/api/song/lyric?id=18446744073709551615&lv=1&tv=-1");
}

// Only the first non-empty syncedLyrics is tried. If it has no tags, plainLyrics decides between
// Plain and NotFound. Instrumental needs the exact text "instrumental":true. Whitespace-only
// values count as empty. A leading BOM and whitespace are skipped. A body that is not JSON, is
// "null", or holds bytes that are not UTF-8 gives no state at all, unlike NotFound.
TEST(LyricsRequests, LrclibBodies) {
    struct Case {
        std::string body;
        std::optional<LyricsKind> kind;
        size_t lines = 0;
    };
    const Case cases[] = {
        {R"([{"syncedLyrics":""},{"syncedLyrics":"[00:01.00]Hi"}])", LyricsKind::Synced, 1},
        {R"({"syncedLyrics":"  \n "} )", LyricsKind::NotFound},
        // Only the first non-empty value is tried.
        {R"([{"syncedLyrics":"no tags"},{"syncedLyrics":"[00:01.00]Hi"}])", LyricsKind::NotFound},
        {R"([{"syncedLyrics":"no tags","plainLyrics":"x"}])", LyricsKind::Plain},
        {R"({"instrumental":true,"syncedLyrics":""})", LyricsKind::Instrumental},
        {R"({"instrumental": true})", LyricsKind::NotFound},  // the exact text only
        {R"({"plainLyrics":"words","syncedLyrics":null})", LyricsKind::Plain},
        {R"({"plainLyrics":" \t "})", LyricsKind::NotFound},
        {"[]", LyricsKind::NotFound},
        {"\xEF\xBB\xBF \r\n{\"syncedLyrics\":\"[00:01.00]A\"}", LyricsKind::Synced, 1},
        {"<html><body>{\"syncedLyrics\":\"[00:01.00]A\"}</body></html>", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"null", std::nullopt},
        // No JSON text holds bytes that are not UTF-8.
        {"{\"syncedLyrics\":\"[00:01.00]A\xFF\"}", std::nullopt},
        {"{\"plainLyrics\":\"\xED\xA0\x80\"}", std::nullopt},
        {"{\"plainLyrics\":\"\xC0\xAF\"}", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto state = read_lrclib_body(c.body);
        ASSERT_EQ(state.has_value(), c.kind.has_value()) << c.body;
        if (!state) continue;
        EXPECT_EQ(state->kind, *c.kind) << c.body;
        EXPECT_EQ(state->lines.size(), c.lines) << c.body;
    }
}

TEST(LyricsWalk, TimedOrInstrumentalStopsTheWalk) {
    Script s;
    s.lrclib = {status(404), ok(kSynced)};
    // The 404 on /api/get moves on to the second path, whose timed lyrics end the walk after two
    // requests.
    const auto state = lookup_lyrics(kSong, kServices, s.get());
    EXPECT_EQ(state.kind, LyricsKind::Synced);
    ASSERT_EQ(state.lines.size(), 2u);
    EXPECT_EQ(state.lines[1].text, "Two");
    EXPECT_EQ(s.urls.size(), 2u);

    Script i;
    i.lrclib = {ok(R"({"instrumental":true,"syncedLyrics":""})")};
    EXPECT_EQ(lookup_lyrics(kSong, kServices, i.get()).kind, LyricsKind::Instrumental);
    // The instrumental answer on the first path ends the walk before any other LRCLIB or fallback
    // request.
    EXPECT_EQ(i.urls, (std::vector<std::string>{std::string(kLrclib) + "/api/get?artist_name=Someone&track_name=Song"}));
}

TEST(LyricsWalk, PlainKeepsLookingThenFallbackDecides) {
    // Plain everywhere, fallback finds nothing: Plain after the whole list.
    Script s;
    s.lrclib = {status(404), ok(kPlain), ok(kPlain)};
    // Plain on every path still asks all three LRCLIB paths and then runs one fallback search,
    // which finds no songs and stops there.
    EXPECT_EQ(lookup_lyrics(kSong, kServices, s.get()).kind, LyricsKind::Plain);
    EXPECT_EQ(s.lrclib_count(), 3u);
    EXPECT_EQ(s.fallback_count(), 1u);
    EXPECT_EQ(s.urls.back(), std::string(kFallback) + "/api/search/get?s=Someone%20Song&type=1&limit=10");

    // Nothing anywhere: NotFound, fallback tried.
    Script none;
    EXPECT_EQ(lookup_lyrics(kSong, kServices, none.get()).kind, LyricsKind::NotFound);
    EXPECT_EQ(none.fallback_count(), 1u);

    // Only a fallback Synced or Instrumental replaces the LRCLIB outcome.
    for (const auto& lrclib : {std::vector<http::Result>{}, std::vector<http::Result>{ok(kPlain)},
                               std::vector<http::Result>{fail(), fail()}}) {
        Script f;
        f.lrclib = lrclib;
        f.search = ok(kMatchingSearch);
        f.lyric = ok(R"({"lrc":{"lyric":"[00:03.00]From fallback"}})");
        const auto state = lookup_lyrics(kSong, kServices, f.get());
        EXPECT_EQ(state.kind, LyricsKind::Synced);
        EXPECT_EQ(f.urls.back(), std::string(kFallback) + "/api/song/lyric?id=42&lv=1&tv=-1");

        Script g;
        g.lrclib = lrclib;
        g.search = ok(kMatchingSearch);
        g.lyric = ok(R"({"pureMusic":true})");
        EXPECT_EQ(lookup_lyrics(kSong, kServices, g.get()).kind, LyricsKind::Instrumental);
    }
}

TEST(LyricsWalk, FailuresOfEveryKind) {
    // Statuses other than 200, transport, size and deadline failures, and a 200 whose body is not
    // JSON all count as failures.
    const http::Result failures[] = {status(429), status(500), status(302), fail(http::Failure::Transport),
                                     fail(http::Failure::TooLarge), fail(http::Failure::Deadline),
                                     ok("<html>busy</html>")};
    for (size_t k = 0; k < std::size(failures); ++k) {
        SCOPED_TRACE(k);
        // Two failures end the walk at once.
        Script two;
        // The third answer would be timed lyrics, but the second failure stops the walk before it
        // is asked.
        two.lrclib = {failures[k], failures[k], ok(kSynced)};
        EXPECT_EQ(lookup_lyrics(kSong, kServices, two.get()).kind, LyricsKind::NetworkError);
        EXPECT_EQ(two.lrclib_count(), 2u);

        // Plain was seen before the second failure.
        Script plain;
        plain.lrclib = {ok(kPlain), failures[k], failures[k]};
        // A Plain result seen before the failures outranks the network error.
        EXPECT_EQ(lookup_lyrics(kSong, kServices, plain.get()).kind, LyricsKind::Plain);

        // One failure then nothing found: still a network error.
        Script one;
        one.lrclib = {failures[k]};
        EXPECT_EQ(lookup_lyrics(kSong, kServices, one.get()).kind, LyricsKind::NetworkError);
        // A single failure lets the remaining LRCLIB paths run, 3 in all, yet with nothing found
        // the outcome is still NetworkError.
        EXPECT_EQ(one.lrclib_count(), 3u);

        // One failure, then timed lyrics.
        Script recovered;
        recovered.lrclib = {failures[k], ok(kSynced)};
        EXPECT_EQ(lookup_lyrics(kSong, kServices, recovered.get()).kind, LyricsKind::Synced);
    }
}

TEST(LyricsFallback, ChoosesStrictBeforeLoose) {
    const LyricsTrack track{"Song (Live)", "Someone", "", 180};
    // Durations here are in milliseconds, while the track's 180 is in seconds: 181,000 counts as
    // matching and 190,000 does not.
    const std::vector<SongCandidate> songs = {
        {"Song", {"Someone"}, 180'000, 1},         // loose only (normalised title)
        {"Song (Live)", {"Other"}, 180'000, 2},    // wrong artist
        {"Song (Live)", {"Someone"}, 190'000, 3},  // too long
        {"Song (Live)", {"Someone"}, 181'000, 4},  // strict
    };
    // The strict match at index 3 wins over the earlier loose one at index 0, and a loose match is
    // taken only when no strict one exists.
    EXPECT_EQ(choose_candidate(songs, track), 3u);
    EXPECT_EQ(choose_candidate({songs[0], songs[1]}, track), 0u);
    EXPECT_EQ(choose_candidate({songs[1], songs[2]}, track), std::nullopt);
    EXPECT_EQ(choose_candidate({}, track), std::nullopt);
}

TEST(LyricsFallback, SearchAndLyricAnswers) {
    struct Case {
        const char* name;
        std::optional<http::Result> search;
        std::optional<http::Result> lyric;
        std::optional<LyricsKind> kind;  // nullopt: no result (the LRCLIB NotFound stays)
        size_t fallback_requests;
    };
    // Two credit lines: one has spaces around an ASCII colon, the other a full-width colon.
    const std::string credits_ascii = "[00:00.50]\xE4\xBD\x9C\xE8\xAF\x8D : Name";
    const std::string credits_wide = "[00:01.00]\xE4\xBD\x9C\xE6\x9B\xB2\xEF\xBC\x9A Name";
    // Search-step failures stop after 1 fallback request, and lyric-step failures after 2. An id
    // must be a non-negative whole number. pureMusic, nolyric or the marker text gives
    // Instrumental even when lrc holds lines. An empty lyric or one with only empty lines gives no
    // result.
    const Case cases[] = {
        {"no match", ok(R"({"result":{"songs":[{"id":1,"name":"Other","artists":[{"name":"Someone"}]}]}})"),
         std::nullopt, std::nullopt, 1},
        {"search not 200", status(503), std::nullopt, std::nullopt, 1},
        {"search not JSON", ok("<html>"), std::nullopt, std::nullopt, 1},
        {"negative id", ok(R"({"result":{"songs":[{"id":-1,"name":"Song","artists":[{"name":"Someone"}]}]}})"),
         std::nullopt, std::nullopt, 1},
        {"missing id", ok(R"({"result":{"songs":[{"name":"Song","artists":[{"name":"Someone"}]}]}})"),
         std::nullopt, std::nullopt, 1},
        {"fraction id", ok(R"({"result":{"songs":[{"id":1.5,"name":"Song","artists":[{"name":"Someone"}]}]}})"),
         std::nullopt, std::nullopt, 1},
        {"lyric not 200", ok(kMatchingSearch), status(500), std::nullopt, 2},
        {"lyric not JSON", ok(kMatchingSearch), ok("{\"lrc\":"), std::nullopt, 2},
        {"pureMusic", ok(kMatchingSearch), ok(R"({"pureMusic":true,"lrc":{"lyric":"[00:01.00]x"}})"),
         LyricsKind::Instrumental, 2},
        {"nolyric", ok(kMatchingSearch), ok(R"({"nolyric":true})"), LyricsKind::Instrumental, 2},
        {"marker", ok(kMatchingSearch),
         ok(R"({"lrc":{"lyric":"[00:01.00]\u7eaf\u97f3\u4e50, \u8bf7\u6b23\u8d4f"}})"), LyricsKind::Instrumental, 2},
        {"pureMusic false", ok(kMatchingSearch), ok(R"({"pureMusic":false,"lrc":{"lyric":"[00:01.00]x"}})"),
         LyricsKind::Synced, 2},
        {"empty lyric", ok(kMatchingSearch), ok(R"({"lrc":{"lyric":""}})"), std::nullopt, 2},
        {"only gaps", ok(kMatchingSearch), ok(R"({"lrc":{"lyric":"[00:01.00]\n[00:02.00]"}})"), std::nullopt, 2},
        {"lyric not UTF-8", ok(kMatchingSearch), ok("{\"lrc\":{\"lyric\":\"[00:01.00]\xFE\"}}"), std::nullopt, 2},
    };
    for (const auto& c : cases) {
        Script s;
        s.search = c.search;
        s.lyric = c.lyric;
        const auto state = lookup_lyrics(kSong, kServices, s.get());
        EXPECT_EQ(state.kind, c.kind.value_or(LyricsKind::NotFound)) << c.name;
        EXPECT_EQ(s.fallback_count(), c.fallback_requests) << c.name;
    }

    // Credit lines go, whichever colon they use; a synced answer keeps the rest.
    const std::string lyric = credits_ascii + "\n" + credits_wide + "\n[00:02.00]Lyricist: Someone\n" +
                              "[00:03.00]Hello\n[00:04.00]\n[00:05.00]  PRODUCER :x";
    std::string body = R"({"lrc":{"lyric":")";
    // Only newlines need escaping here, since the lyric has no quotes or backslashes.
    for (const char ch : lyric) body += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    body += "\"}}";
    const auto synced = read_fallback_lyric(body);
    ASSERT_TRUE(synced);
    ASSERT_EQ(synced->kind, LyricsKind::Synced);
    // Four credit lines go, including "Lyricist" and "  PRODUCER :x", which shows case and the
    // spaces before the colon do not matter. "Hello" and the empty line at 4 seconds stay.
    ASSERT_EQ(synced->lines.size(), 2u);
    EXPECT_EQ(synced->lines[0].text, "Hello");
    EXPECT_EQ(synced->lines[1].text, "");

    // All credits: no result.
    std::string credits_only = R"({"lrc":{"lyric":")" + credits_ascii + "\\n" + credits_wide + "\"}}";
    EXPECT_EQ(read_fallback_lyric(credits_only), std::nullopt);

    EXPECT_TRUE(is_credit_line("Composer:X"));
    EXPECT_TRUE(is_credit_line("  \xE6\xB7\xB7\xE9\x9F\xB3 \xEF\xBC\x9A Y"));  // 混音 ：
    EXPECT_FALSE(is_credit_line("Love: a song"));
    EXPECT_FALSE(is_credit_line("composer"));
    // The first colon of either kind decides.
    EXPECT_FALSE(is_credit_line("a:composer:"));
}

// Answers of any shape under the body cap: reading one holds at most one
// decoded string of it besides the bounded lyrics list, never a document or
// every value at once. (The JSON reader's token buffer also keeps a run of
// brackets without a value between them: up to twice the answer.)
TEST(LyricsAnswers, ReadingAHugeAnswerHoldsLittleMemory) {
    // The peak is measured through the address sanitizer's hooks, so without them the test is
    // skipped.
    if (!testing::heap_peak_available()) GTEST_SKIP() << "needs the address sanitizer's allocation hooks";
    constexpr size_t kSlack = 1u << 20;  // the list, the parser's own buffers

    // One line of 150,000 time tags and 2.4 MB of text: one decoded copy.
    std::string huge = R"({"syncedLyrics":")";
    for (int i = 0; i < 150'000; ++i) huge += "[00:01.00]";
    huge += std::string(2'400'000, 'x') + "\"}";
    // 100,000 answers with synced lyrics: only the first is decoded.
    std::string many = "[";
    for (int i = 0; i < 100'000; ++i) many += R"({"syncedLyrics":"[00:01.00]a line of some words"},)";
    many.back() = ']';
    // A fallback lyric padded with a million empty objects.
    std::string padded = R"({"pad":[)";
    for (int i = 0; i < 1'000'000; ++i) padded += "{},";
    padded += R"({}],"lrc":{"lyric":"[00:01.00]x"}})";
    // A search answer of 30,000 matching songs.
    std::string search = R"({"result":{"songs":[)";
    for (int i = 0; i < 30'000; ++i) search += R"({"id":42,"name":"Song","artists":[{"name":"Someone"}]},)";
    search.back() = ']';
    search += "}}";
    // Both answers must be under the body cap, or the reader's limit rather than its memory use
    // would be under test.
    ASSERT_LE(huge.size(), kLyricsBodyCap);
    ASSERT_LE(padded.size(), kLyricsBodyCap);

    struct Case {
        const char* what;
        const std::string& body;
        size_t limit;
        std::function<void()> read;
    } cases[] = {
        {"one huge value", huge, huge.size() + kSlack,
         [&] { EXPECT_EQ(read_lrclib_body(huge)->kind, LyricsKind::NotFound); }},
        {"many values", many, kSlack, [&] { EXPECT_EQ(read_lrclib_body(many)->lines.size(), 1u); }},
        {"padded fallback lyric", padded, 2 * padded.size() + kSlack,
         [&] { EXPECT_EQ(read_fallback_lyric(padded)->lines.size(), 1u); }},
        {"long search answer", search, kSlack,
         [&] { EXPECT_EQ(parse_song_search(search)->size(), kMaxSongCandidates); }},
    };
    for (const auto& c : cases) {
        // heap_peak_during runs the read and reports the highest heap use seen while it ran.
        const size_t peak = testing::heap_peak_during(c.read);
        EXPECT_LE(peak, c.limit) << c.what << ": " << c.body.size() << "-byte answer";
    }
}

}  // namespace
}  // namespace halvane
