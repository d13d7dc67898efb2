// The title and artist functions and the candidate test on arbitrary text.
// Input: title, artist and song JSON separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lyrics/lyrics_cache.h"
#include "lyrics/matching.h"
#include "lyrics/unicode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    for (auto& part : parts) {
        const size_t nul = input.find('\0');
        part = input.substr(0, nul);
        input = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    }
    const auto title = halvane::normalize_title(parts[0]);
    if (!parts[0].empty() && title.empty()) std::abort();
    const auto artist = halvane::primary_artist(parts[1]);
    if (artist.size() > parts[1].size()) std::abort();
    const auto key = halvane::compare_form(parts[0]);
    if (halvane::compare_form(key) != key) std::abort();  // applying it twice changes nothing
    if (halvane::unicode::trim(parts[1]).size() > parts[1].size()) std::abort();
    (void)halvane::cache_file_name(parts[0], parts[1]);

    const halvane::TrackQuery track{parts[0], parts[1], static_cast<int64_t>(size % 400)};
    const bool strict = halvane::matches_candidate_json(parts[2], track, true);
    const bool loose = halvane::matches_candidate_json(parts[2], track, false);
    if (strict && !loose) std::abort();  // loose accepts everything strict does
    (void)halvane::parse_song_search(parts[2]);
    return 0;
}
