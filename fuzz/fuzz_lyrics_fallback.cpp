// The fallback service's answers: the search body with the candidate choice
// (the first line of the input is "title\tartist"), and the lyric body with
// its credit lines removed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lyrics/lyrics_lookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    // Used as is when the input has no newline in its first 201 bytes; the whole input is then the
    // body.
    halvane::LyricsTrack track{"Song", "Someone", "", 200};
    // The header is taken only when a newline sits at offset 200 or less: for "A\tB\n{...}" the
    // title is "A", the artist "B", and the body starts at byte 4. A line without a tab becomes
    // the whole title with an empty artist.
    if (const size_t nl = body.find('\n'); nl != std::string_view::npos && nl <= 200) {
        const std::string_view first = body.substr(0, nl);
        const size_t tab = first.find('\t');
        track.title = std::string(first.substr(0, tab));
        track.artist = tab == std::string_view::npos ? "" : std::string(first.substr(tab + 1));
        body.remove_prefix(nl + 1);
    }
    if (const auto songs = halvane::parse_song_search(body)) {
        // Any chosen candidate must be an index into the parsed song list.
        if (const auto chosen = halvane::choose_candidate(*songs, track); chosen && *chosen >= songs->size()) {
            std::abort();
        }
    }
    // The same body goes through both readers, so one input exercises the search and the lyric
    // paths.
    if (const auto lyric = halvane::read_fallback_lyric(body)) {
        if (lyric->kind == halvane::LyricsKind::Synced) {
            bool any_text = false;
            // A synced result must keep at least one non-empty line, and no credit line may
            // survive. Kinds other than Synced and Instrumental are rejected.
            for (const auto& line : lyric->lines) {
                if (halvane::is_credit_line(line.text)) std::abort();
                any_text |= !line.text.empty();
            }
            if (!any_text) std::abort();
        } else if (lyric->kind != halvane::LyricsKind::Instrumental) {
            std::abort();
        }
    }
    return 0;
}
