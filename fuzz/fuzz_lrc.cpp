// parse_lrc, the cache reader built on it and current_line_index on
// arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lyrics/lrc.h"
#include "lyrics/lyrics_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = halvane::parse_lrc(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!std::isfinite(lines[i].time)) std::abort();
        if (i > 0 && lines[i - 1].time > lines[i].time) std::abort();
        if (lines[i].text.find('\n') != std::string::npos) std::abort();
    }
    if (!lines.empty()) {
        const auto index = halvane::current_line_index(lines, lines.back().time);
        if (index != static_cast<std::ptrdiff_t>(lines.size()) - 1) std::abort();
        // What the cache writes for these lines reads back as the same number of lines.
        const auto bytes = halvane::format_cache_entry(halvane::LyricsState::synced(lines), 0);
        const auto back = halvane::parse_cache_entry(*bytes, 0);
        if (!back || back->lines.size() != lines.size()) std::abort();
    }
    (void)halvane::parse_cache_entry(text, 1'700'000'000);
    return 0;
}
