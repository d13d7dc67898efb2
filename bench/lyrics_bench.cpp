// Lyrics core: parsing a long synced-lyrics text, and finding the current
// line on every frame tick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lyrics/lrc.h"
#include "lyrics/lyrics_cache.h"
#include "lyrics/matching.h"

namespace {

// `count` lines about 2.5 s apart, every eighth with two tags, as a chorus.
std::string long_lrc(int count) {
    // The text opens with three metadata tags that carry no timestamp, so the parser meets
    // non-timed tags before the first timed line.
    std::string text = "[ti:A long song]\n[ar:Someone]\n[length:99:00]\n";
    char tag[32];
    for (int i = 0; i < count; ++i) {
        const int centis = i * 250;
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", centis / 6000, centis / 100 % 60, centis % 100);
        text += tag;
        if (i % 8 == 0) {
            const int later = centis + 120'000;
            std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", later / 6000, later / 100 % 60, later % 100);
            text += tag;
        }
        // Each line carries a multibyte sequence and ends in CRLF, so the parse also walks
        // non-ASCII bytes and carriage returns.
        text += "Line number " + std::to_string(i) + " with some words \xE2\x80\x94 and a bit more text\r\n";
    }
    return text;
}

void BM_ParseLrc(benchmark::State& state) {
    const std::string text = long_lrc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto lines = halvane::parse_lrc(text);
        benchmark::DoNotOptimize(lines.data());
    }
    // Counts the whole text, header included, per iteration, so the 100- and 2000-line runs
    // compare in bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLrc)->Arg(100)->Arg(2000);

void BM_ReadSyncedCacheEntry(benchmark::State& state) {
    const auto lines = halvane::parse_lrc(long_lrc(100));
    // The entry is made by format_cache_entry and read back by parse_cache_entry with the same 0
    // argument, so the timed read sees exactly what the writer produces.
    const std::string bytes = *halvane::format_cache_entry(halvane::LyricsState::synced(lines), 0);
    for (auto _ : state) {
        auto entry = halvane::parse_cache_entry(bytes, 0);
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_ReadSyncedCacheEntry);

void BM_CurrentLineIndex(benchmark::State& state) {
    const auto lines = halvane::parse_lrc(long_lrc(static_cast<int>(state.range(0))));
    // The position runs to five seconds past the last parsed line's time and then wraps to zero,
    // so lookups cover before-first, each line and after-last.
    const double end = lines.back().time + 5.0;
    double position = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(halvane::current_line_index(lines, position));
        position += 0.0167;  // one frame at 60 Hz
        if (position > end) position = 0.0;
    }
}
BENCHMARK(BM_CurrentLineIndex)->Arg(100)->Arg(2000);

void BM_JsonStringValues(benchmark::State& state) {
    std::string body = "[";
    for (int i = 0; i < 5; ++i) {
        std::string lrc = long_lrc(80);
        std::string escaped;
        // Only line feeds and carriage returns need escaping here: the LRC text holds no quotes or
        // backslashes.
        for (const char c : lrc) {
            if (c == '\n') escaped += "\\n";
            else if (c == '\r') escaped += "\\r";
            else escaped += c;
        }
        body += R"({"id":)" + std::to_string(i) + R"(,"plainLyrics":"x","syncedLyrics":")" + escaped + "\"},";
    }
    // Turns the comma after the fifth record into the closing bracket.
    body.back() = ']';
    for (auto _ : state) {
        auto values = halvane::json_string_values(body, "syncedLyrics");
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_JsonStringValues);

void BM_MatchTenCandidates(benchmark::State& state) {
    std::vector<halvane::SongCandidate> songs;
    for (int i = 0; i < 10; ++i) {
        // Every candidate has the same artists and duration; only the number in the title tells
        // them apart.
        songs.push_back({"Song number " + std::to_string(i) + " (Live at Wembley)", {"Other", "Someone"}, 180'000, 1});
    }
    const halvane::TrackQuery track{"Song number 9 - Remastered 2011", "Someone feat. X", 181};
    for (auto _ : state) {
        int found = -1;
        // The strict pass runs over all ten first; once a candidate is found, the inner loop's
        // condition fails at once, so the lenient pass tries nothing.
        for (const bool strict : {true, false}) {
            for (int i = 0; i < 10 && found < 0; ++i) {
                if (halvane::matches_candidate(songs[static_cast<size_t>(i)], track, strict)) found = i;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MatchTenCandidates);

}  // namespace
