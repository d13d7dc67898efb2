// Lyrics lookup against in-memory answers (no network, no cache write), the
// LRCLIB body reader, and one frame of the lyrics view.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lyrics/lrc.h"
#include "lyrics/lyrics_lookup.h"
#include "lyrics/lyrics_view.h"
#include "render/recording_canvas.h"

namespace halvane {
namespace {

// `count` LRC lines as a JSON string's contents (line feeds escaped).
std::string lrc_json(int count) {
    std::string out;
    char tag[32];
    for (int i = 0; i < count; ++i) {
        const int centis = i * 310;
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", centis / 6000, centis / 100 % 60, centis % 100);
        out += tag;
        // The backslash and n are two characters, an escaped line feed inside a JSON string, not a
        // real line break.
        out += "Line number " + std::to_string(i) + " of the song, with a few more words\\n";
    }
    return out;
}

std::string song_record(int id, const std::string& synced) {
    // The synced text is spliced in as given, so callers pass it already escaped, as lrc_json's
    // output is.
    return "{\"id\":" + std::to_string(id) +
           ",\"trackName\":\"Song\",\"artistName\":\"Someone\",\"albumName\":\"Album\",\"duration\":201.0,"
           "\"instrumental\":false,\"plainLyrics\":\"Some words\\nMore words\\nAnd more\",\"syncedLyrics\":\"" +
           synced + "\"}";
}

const LyricsServices kServices{"https://lrclib.test", "https://fallback.test"};
const LyricsTrack kTrack{"Song", "Someone", "Album", 201};

void BM_LookupApiGet100Lines(benchmark::State& state) {
    const std::string body = song_record(1, lrc_json(100));
    // Answers every URL with the same record, whichever service lookup_lyrics asks.
    const http::HttpGet get = [&](const std::string&) { return http::Result::ok(200, body); };
    for (auto _ : state) benchmark::DoNotOptimize(lookup_lyrics(kTrack, kServices, get));
}
BENCHMARK(BM_LookupApiGet100Lines);

void BM_LookupFallbackTenCandidates(benchmark::State& state) {
    std::string search = R"({"code":200,"result":{"songCount":10,"songs":[)";
    for (int i = 0; i < 10; ++i) {
        if (i > 0) search += ',';
        // Only the tenth search result is named "Song" like the track; the other nine carry other
        // names, so the match sits last in the list.
        const bool match = i == 9;
        search += "{\"id\":" + std::to_string(1000 + i) + ",\"name\":\"" + (match ? "Song" : "Other " + std::to_string(i)) +
                  "\",\"artists\":[{\"id\":5,\"name\":\"Someone\"}],\"album\":{\"id\":7,\"name\":\"Album\"},"
                  "\"duration\":201000}";
    }
    search += "]}}";
    const std::string lyric = "{\"code\":200,\"lrc\":{\"version\":3,\"lyric\":\"" + lrc_json(60) + "\"}}";
    // Routes by path: search and lyric paths get their bodies, and any other URL gets 404 with an
    // empty object.
    const http::HttpGet get = [&](const std::string& url) {
        if (url.find("/api/search/get") != std::string::npos) return http::Result::ok(200, search);
        if (url.find("/api/song/lyric") != std::string::npos) return http::Result::ok(200, lyric);
        return http::Result::ok(404, "{}");
    };
    for (auto _ : state) benchmark::DoNotOptimize(lookup_lyrics(kTrack, kServices, get));
}
BENCHMARK(BM_LookupFallbackTenCandidates);

void BM_ReadSearchBodyTwentyRecords(benchmark::State& state) {
    std::string body = "[";
    for (int i = 0; i < 20; ++i) {
        if (i > 0) body += ',';
        // Twenty full records of 40 synced lines each, so the reader walks both plain and synced
        // strings in every record.
        body += song_record(i, lrc_json(40));
    }
    body += "]";
    for (auto _ : state) benchmark::DoNotOptimize(read_lrclib_body(body));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_ReadSearchBodyTwentyRecords);

void BM_LyricsViewFrame200Lines(benchmark::State& state) {
    LyricsModel model;
    model.lyrics_key = lyrics_key("Song", "Someone");
    std::vector<LyricLine> lines;
    for (int i = 0; i < 200; ++i) {
        lines.push_back(LyricLine{i * 3.1, i % 10 == 9 ? "" : "Line number " + std::to_string(i) + " of the song"});
    }
    model.lyrics_state = LyricsState::synced(std::move(lines));
    render::RecordingCanvas canvas;
    canvas.ops.reserve(64);
    render::PaintContext ctx{canvas};
    LyricsViewFrame frame{100.4, 1, 1, 0, false};
    // The timed loop therefore sees only frames after that first paint.
    paint_lyrics_view(ctx, model, frame);  // measures once
    for (auto _ : state) {
        // Clearing the vector keeps its capacity, so later frames reuse the storage the first
        // paint grew beyond the reserved 64.
        canvas.ops.clear();
        paint_lyrics_view(ctx, model, frame);
        benchmark::DoNotOptimize(canvas.ops.data());
    }
}
BENCHMARK(BM_LyricsViewFrame200Lines);

}  // namespace
}  // namespace halvane
