/*
 * Checks, through tables of inputs and expected outputs, the text rules used to decide whether a
 * search result is the requested song. These are title normalising, primary-artist picking, the
 * comparison form and Unicode trimming, plus the candidate match with its strict and loose modes.
 * The matcher is fed both built SongCandidate values and raw JSON. Further tests cover the
 * streaming parser of song-search answers, including repeated keys and the caps on its lists. Each
 * table loop tags a failure with the quoted input, so the failing row can be found.
 */
#include "lyrics/matching.h"

#include <gtest/gtest.h>

#include "lyrics/unicode_text.h"

namespace halvane {
namespace {

// Each row gives a title and what normalize_title must return. Rows cover " - " suffixes,
// bracketed groups removed for their inner words, malformed or unbalanced brackets, and inputs
// that come back unchanged because stripping would leave nothing.
TEST(NormalizeTitle, Table) {
    struct Case {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"Song - Remastered 2011", "Song"},
        {"Song - Radio Version", "Song"},
        {"Song - Part 2", "Song - Part 2"},
        {"Song - Part 2 - Live", "Song"},  // cut at the first " - " when anything after it names an edition
        {"Song-Live", "Song-Live"},                 // no spaces round the dash
        {"Song (feat. X) [Live at Wembley]", "Song"},
        {"Song (Acoustic)", "Song (Acoustic)"},
        {"Song (Alive)", "Song"},                   // "live" as a substring
        {"Song (with Friends)", "Song"},
        {"Song (Ft. X)", "Song"},
        {"Song ( FEAT X )", "Song"},                // inner text trimmed and lower-cased
        {"Song (Within)", "Song (Within)"},         // "with " needs its space
        {"(Live)", "(Live)"},                       // nothing would be left
        {" - Live", " - Live"},
        {"Song  (Deluxe)   Edition", "Song Edition"},
        {"Song (Live) (Acoustic) (Remix)", "Song (Acoustic)"},
        {"Song (Live", "Song (Live"},               // no closing bracket
        {"Song ]Live[ (x", "Song ]Live[ (x"},
        {"Song ((live) x)", "Song x)"},             // first closing bracket ends the group
        {"Song [Bonus Track] (feat. Y)", "Song"},
        {"\xC2\xA0Song\xE3\x80\x80(Live)\xE2\x80\x83", "Song"},  // Unicode spaces collapse
        {"", ""},
    };
    // Quoting the input in the failure message makes leading or trailing spaces and the empty row
    // visible.
    for (const auto& c : cases) EXPECT_EQ(normalize_title(c.in), c.out) << '"' << c.in << '"';
}

// Rows show that the trimmed text before the earliest separator is kept. The separators are comma,
// ampersand, "and" in any case, a spaced "x", feat., featuring, ft. and semicolon. "AxB" shows
// that x counts only with spaces round it, and a separator at the very start gives back the whole
// input, trimmed.
TEST(PrimaryArtist, Table) {
    struct Case {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"A, B & C", "A"},
        {"Simon and Garfunkel", "Simon"},
        {"Simon AND Garfunkel", "Simon"},
        {"A x B", "A"},
        {"AxB", "AxB"},
        {"Artist feat. Someone", "Artist"},
        {"Artist Featuring Someone", "Artist"},
        {"Artist ft. Someone", "Artist"},
        {"A; B", "A"},
        {"A & B, C", "A"},           // the earliest separator wins, whatever its rank
        {"  Solo  ", "Solo"},
        {", Lead", ", Lead"},        // nothing before the separator: the whole text, trimmed
        {" feat X", "feat X"},
        {"", ""},
        {"\xD0\x90\xD0\xBD\xD1\x8F, B", "\xD0\x90\xD0\xBD\xD1\x8F"},
    };
    for (const auto& c : cases) EXPECT_EQ(primary_artist(c.in), c.out) << '"' << c.in << '"';
}

// Rows show case folded across several scripts and runs of white space collapsed to one space. The
// first row also shows a multi-byte character becoming a plain apostrophe, so its output equals
// the second row's. A byte that is not valid UTF-8 passes through with its neighbours lower-cased.
TEST(CompareForm, Table) {
    struct Case {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"Don\xE2\x80\x99t  Stop", "don't stop"},
        {"don't stop", "don't stop"},
        {"  \tMiXeD\n ", "mixed"},
        {"\xD0\x9F\xD0\x95\xD0\xA1\xD0\x9D\xD0\xAF", "\xD0\xBF\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F"},  // ПЕСНЯ
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},                                              // ÉTÉ
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"},  // ΣΟΦΙΑ
        {"\xC4\xB0", "i\xCC\x87"},                                                               // İ
        {"\xEF\xBC\xA1", "\xEF\xBD\x81"},                                                        // fullwidth A
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                                                // Deseret
        {"\xC5\xBF", "\xC5\xBF"},                                                                // ſ has no lower form
        {"A\xFF" "B", "a\xFF" "b"},                                                              // stray byte kept
    };
    for (const auto& c : cases) EXPECT_EQ(compare_form(c.in), c.out) << '"' << c.in << '"';
}

// 0xFF and 0xC0 never occur in valid UTF-8, yet both helpers must keep them in place. Only the
// white space around such bytes is trimmed or collapsed.
TEST(UnicodeText, TrimAndCollapseKeepStrayBytes) {
    EXPECT_EQ(unicode::trim("\xE2\x80\xA8 x\xFF \xC2\x85"), "x\xFF");
    EXPECT_EQ(unicode::trim(" \t "), "");
    EXPECT_EQ(unicode::collapse_space("a\xE2\x80\x8A\xE2\x80\x8A" "b\xC0"), "a b\xC0");
    // U+200B (zero width space) is not white space.
    EXPECT_EQ(unicode::collapse_space("a\xE2\x80\x8B" "b"), "a\xE2\x80\x8B" "b");
}

// Fixes the id at 1, so rows differ only in name, artists and duration.
SongCandidate song(std::string name, std::vector<std::string> artists, std::optional<uint64_t> ms) {
    return SongCandidate{std::move(name), std::move(artists), ms, 1};
}

// Strict mode needs the comparison forms of the two full names to be equal. Loose mode also
// accepts a match once a name is normalised. "Song" matches the remastered title after its " - "
// part is cut, and "Song (Live)" matches "Song" after its bracket goes. "Song (Acoustic)" fails
// both modes because normalising keeps that group.
TEST(MatchesCandidate, StrictAndLooseNameTests) {
    // The query artist "A, B" also goes through primary_artist, so only "A" has to appear among
    // the candidate's artists.
    const TrackQuery remaster{"Song - Remastered 2011", "A, B", 0};
    struct Case {
        SongCandidate song;
        TrackQuery track;
        bool strict;
        bool loose;
    } cases[] = {
        {song("Song - Remastered 2011", {"A"}, {}), remaster, true, true},
        {song("song - remastered  2011", {"a"}, {}), remaster, true, true},
        {song("Song", {"A"}, {}), remaster, false, true},                // N = T2
        {song("Song (Live)", {"A"}, {}), {"Song", "A", 0}, false, true},  // N2 = T1
        {song("Song [Live]", {"A"}, {}), {"Song (Remix)", "A", 0}, false, true},  // N2 = T2
        {song("Other", {"A"}, {}), {"Song", "A", 0}, false, false},
        {song("Song (Acoustic)", {"A"}, {}), {"Song", "A", 0}, false, false},
        {song("Don\xE2\x80\x99t Stop", {"A"}, {}), {"DON'T STOP", "a", 0}, true, true},
    };
    // Both modes run on the same pair, so each row records the strict and the loose result side by
    // side.
    for (const auto& c : cases) {
        EXPECT_EQ(matches_candidate(c.song, c.track, true), c.strict) << c.song.name << " / " << c.track.title;
        EXPECT_EQ(matches_candidate(c.song, c.track, false), c.loose) << c.song.name << " / " << c.track.title;
    }
}

// A candidate artist matches when its comparison form contains the request's primary artist or is
// contained in it. Blank names are skipped. An empty primary artist is contained in every string,
// so it matches any non-blank name.
TEST(MatchesCandidate, ArtistTest) {
    struct Case {
        std::vector<std::string> artists;
        std::string_view request_artist;
        bool match;
    } cases[] = {
        {{"Someone"}, "Someone feat. Other", true},
        {{"X", "someone"}, "Someone", true},       // any element will do
        {{"Someone Band"}, "Someone", true},       // contains P
        {{"Some"}, "Someone", true},               // contained in P
        {{"Other"}, "Someone", false},
        {{"", "  "}, "Someone", false},            // empty names never count
        {{}, "Someone", false},                    // no artists never matches
        {{"Anyone"}, "", true},                    // an empty primary artist is contained everywhere
    };
    for (const auto& c : cases) {
        // The title is equal, and both durations are unknown (0 for the request, missing for the
        // candidate), so only the artist column decides.
        const TrackQuery track{"Song", c.request_artist, 0};
        EXPECT_EQ(matches_candidate(song("Song", c.artists, {}), track, true), c.match) << c.request_artist;
    }
}

// The bound is inclusive: 183,000 ms against 180 s is exactly 3,000 ms apart and matches, while
// 183,400 is 3,400 ms apart and fails. The check is skipped when the candidate duration is below 1
// or absent, or when the request duration is 0 or less.
TEST(MatchesCandidate, DurationWithinThreeSeconds) {
    struct Case {
        std::optional<uint64_t> ms;
        int64_t request_s;
        bool match;
    } cases[] = {
        {183'400, 180, false},  // 3.4 s apart
        {182'999, 180, true},
        {183'000, 180, true},   // exactly 3 s
        {176'999, 180, false},
        {177'000, 180, true},
        {0, 180, true},         // d < 1: unknown
        {{}, 180, true},        // missing or not a non-negative integer
        {900'000, 0, true},     // request duration unknown
        {900'000, -5, true},
    };
    for (const auto& c : cases) {
        const TrackQuery track{"Song", "A", c.request_s};
        EXPECT_EQ(matches_candidate(song("Song", {"A"}, c.ms), track, true), c.match)
            << (c.ms ? *c.ms : 0) << " ms vs " << c.request_s << " s";
    }
}

// The same rules are reached through raw JSON. A duration counts only as a non-negative integer,
// so the negative, fractional and string rows skip the check and match. Artists must be an array,
// and elements without a usable name do not stop a later one from matching. A name that is not a
// string reads as empty. A non-object root, truncated JSON and empty input give false rather than
// an error.
TEST(MatchesCandidate, ReadsJsonFieldsDefensively) {
    const TrackQuery track{"Song", "A", 180};
    struct Case {
        std::string_view json;
        bool match;
    } cases[] = {
        {R"({"name":"Song","artists":[{"name":"A"}],"duration":183400})", false},
        {R"({"name":"Song","artists":[{"name":"A"}],"duration":182999})", true},
        {R"({"name":"Song","artists":[{"name":"A"}],"duration":-183400})", true},   // negative: ignored
        {R"({"name":"Song","artists":[{"name":"A"}],"duration":183400.0})", true},  // not an integer
        {R"({"name":"Song","artists":[{"name":"A"}],"duration":"183400"})", true},
        {R"({"name":"Song","artists":[{"id":3},{"name":null},"A",{"name":"a"}]})", true},
        {R"({"name":"Song","artists":{"name":"A"}})", false},  // not an array
        {R"({"name":"Song"})", false},                         // no artists
        {R"({"name":7,"artists":[{"name":"A"}]})", false},    // name reads as empty
        {R"(["Song"])", false},
        {R"({"name":"Song","artists":[{"name":"A"}])", false},  // truncated JSON
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matches_candidate_json(c.json, track, true), c.match) << c.json;
}

// Only objects in result.songs are kept, in order, and the bare 5 is dropped. An id is kept only
// when it fits an unsigned 64-bit value, so -1 gives no id and 18446744073709551615 gives
// UINT64_MAX.
TEST(ParseSongSearch, ReadsResultSongsInOrder) {
    const auto list = parse_song_search(
        R"({"result":{"songs":[{"name":"One","id":17,"artists":[{"name":"A"}],"duration":1000},)"
        R"(5,{"name":"Two","id":-1},{"name":"Three","id":18446744073709551615}]},"code":200})");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].name, "One");
    EXPECT_EQ((*list)[0].id, 17u);
    EXPECT_EQ((*list)[0].artist_names, std::vector<std::string>{"A"});
    EXPECT_EQ((*list)[0].duration_ms, 1000u);
    EXPECT_EQ((*list)[1].id, std::nullopt);
    EXPECT_EQ((*list)[2].id, UINT64_MAX);

    // A well-formed answer without the songs path yields an empty list, while incomplete or
    // non-JSON text yields nullopt. Callers can therefore tell "no songs" from "unreadable
    // answer".
    EXPECT_EQ(parse_song_search("{\"result\":{}}"), std::vector<SongCandidate>{});
    EXPECT_EQ(parse_song_search("[1,2]"), std::vector<SongCandidate>{});
    EXPECT_EQ(parse_song_search("{\"result\":"), std::nullopt);
    EXPECT_EQ(parse_song_search("<html>"), std::nullopt);
}

// The answer is read as it streams by; a repeated key counts with its last
// value, as it does in a parsed document.
TEST(ParseSongSearch, RepeatedAndMisplacedKeys) {
    // Only songs under top-level "result" then "songs" count. A later key replaces an earlier one
    // even when its value has an unusable shape, which leaves the list empty. A repeated name or
    // id keeps its last value, and a value of the wrong type leaves the field empty. Nested album
    // songs and arrays inside the list are ignored, -0 reads as duration 0, and 1e3 is not read as
    // an id.
    struct Case {
        const char* body;
        std::vector<SongCandidate> songs;
    } cases[] = {
        {R"({"result":{"songs":[{"name":"A"}]},"result":{"songs":[{"name":"B"}]}})", {{"B"}}},
        {R"({"result":{"songs":[{"name":"A"}]},"result":5})", {}},
        {R"({"result":{"songs":[{"name":"A"}],"songs":{"name":"B"}}})", {}},
        {R"({"result":{"songs":[{"name":"A","name":7,"id":3,"id":"x"}]}})", {{""}}},
        {R"({"result":{"songs":[{"artists":[{"name":"A"}],"artists":[{"name":"B","name":"C"},{"name":1}]}]}})",
         {{"", {"C"}}}},
        {R"({"result":{"songs":[{"name":"A","album":{"name":"X","songs":[{"name":"Y"}]}}]}})", {{"A"}}},
        {R"({"x":{"result":{"songs":[{"name":"A"}]}},"songs":[{"name":"B"}]})", {}},
        {R"([{"result":{"songs":[{"name":"A"}]}}])", {}},
        {R"({"result":{"songs":[[{"name":"A"}],{"name":"B","duration":-0,"id":1e3}]}})", {{"B", {}, 0u}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_song_search(c.body), c.songs) << c.body;
    // A single object is read under the same last-key-wins rule, and trailing text after it makes
    // the whole read fail.
    EXPECT_EQ(parse_song_candidate(R"({"name":"A","name":"B"})")->name, "B");
    EXPECT_EQ(parse_song_candidate(R"({"name":"A"} x)"), std::nullopt);
}

// However many songs and artists an answer lists, only the first are kept.
TEST(ParseSongSearch, KeepsAtMostTheBoundedNumberOfCandidates) {
    // Builds 200 songs with 150 artists each. The asserts require the parser's output to stop at
    // kMaxSongCandidates songs and kMaxCandidateArtists artists per song.
    std::string artists;
    for (int i = 0; i < 150; ++i) artists += R"({"name":"Someone"},)";
    artists.pop_back();
    std::string body = R"({"result":{"songs":[)";
    for (int i = 0; i < 200; ++i) body += R"({"name":"Song","id":1,"artists":[)" + artists + "]},";
    body.back() = ']';
    body += "}}";
    const auto songs = parse_song_search(body);
    ASSERT_TRUE(songs);
    ASSERT_EQ(songs->size(), kMaxSongCandidates);
    for (const auto& song : *songs) EXPECT_EQ(song.artist_names.size(), kMaxCandidateArtists);
    EXPECT_EQ(songs->back().name, "Song");
}

}  // namespace
}  // namespace halvane
