#include "lyrics/lyrics_cache.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>

#include "base/file_io.h"
#include "base/text.h"
#include "lyrics/lrc.h"
#include "lyrics/unicode_text.h"

namespace halvane {

namespace {

constexpr std::string_view kSynced = "#synced";
constexpr std::string_view kPlain = "#plain";
constexpr std::string_view kInstrumental = "#instrumental";
constexpr std::string_view kNotFound = "#notfound ";

// Centiseconds up to this size fit an int64 with room to spare.
constexpr double kMaxExactSeconds = 9.0e15;

// "[mm:ss.xx]" for one time. The time is rounded to hundredths first so a
// value such as 59.999 becomes [01:00.00] rather than [00:60.00]; negative
// times keep the seconds part positive ([-01:58.50] is -1.5 s) so that the
// line reads back as the same time.
void append_time_tag(std::string& out, double time) {
    char buf[64];
    if (std::fabs(time) < kMaxExactSeconds) {
        const auto centis = static_cast<int64_t>(std::llround(time * 100.0));
        int64_t minutes = centis / 6000;
        int64_t rest = centis % 6000;
        if (rest < 0) {
            rest += 6000;
            --minutes;
        }
        // The sign stands before the two digits: -1 minute is "-01", not "-1".
        std::snprintf(buf, sizeof buf, "[%s%02lld:%02lld.%02lld]", minutes < 0 ? "-" : "",
                      static_cast<long long>(minutes < 0 ? -minutes : minutes),
                      static_cast<long long>(rest / 100), static_cast<long long>(rest % 100));
        out += buf;
        return;
    }
    // Far outside any track: the minutes alone carry the value.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::floor(time / 60.0));
    out += '[';
    if (ec == std::errc()) out.append(buf, end);
    out += ":00.00]";
}

}  // namespace

uint64_t fnv1a64(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string cache_file_name(std::string_view title, std::string_view artist) {
    std::string key = unicode::to_lower(title);
    key += '\0';
    key += unicode::to_lower(artist);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(fnv1a64(key)));
    return std::string(buf) + ".lrc";
}

std::optional<std::filesystem::path> cache_path(const std::optional<std::filesystem::path>& data_folder,
                                                std::string_view title, std::string_view artist) {
    if (!data_folder || data_folder->empty()) return std::nullopt;
    return *data_folder / "lyrics" / cache_file_name(title, artist);
}

std::optional<std::string> format_cache_entry(const LyricsState& state, int64_t now_unix) {
    switch (state.kind) {
        case LyricsKind::Synced: {
            std::string out(kSynced);
            out += '\n';
            for (const auto& line : state.lines) {
                if (!std::isfinite(line.time)) continue;  // cannot be written as a tag
                append_time_tag(out, line.time);
                // Text such as "[00:12.50]" right after the tag would read back
                // as a second tag; a space in between ends the tags and is
                // trimmed away on reading.
                if (!line.text.empty() && line.text.front() == '[') out += ' ';
                // A line break inside the text would split the line and lose
                // its second half on reading.
                for (const char c : line.text) out += (c == '\n' || c == '\r') ? ' ' : c;
                out += '\n';
            }
            return out;
        }
        case LyricsKind::Plain: return std::string(kPlain) + '\n';
        case LyricsKind::Instrumental: return std::string(kInstrumental) + '\n';
        case LyricsKind::NotFound: return std::string(kNotFound) + std::to_string(now_unix) + '\n';
        case LyricsKind::Loading:
        case LyricsKind::Busy:
        case LyricsKind::NetworkError: break;
    }
    return std::nullopt;
}

std::optional<LyricsState> parse_cache_entry(std::string_view contents, int64_t now_unix) {
    // Cache files are UTF-8 text; anything else is a damaged entry.
    if (!is_valid_utf8(contents)) return std::nullopt;
    std::string_view rest = contents;
    const std::string_view first = unicode::trim(take_line(rest).value_or(std::string_view()));

    if (first == kSynced) {
        auto lines = parse_lrc(rest);
        if (lines.empty()) return std::nullopt;
        return LyricsState::synced(std::move(lines));
    }
    if (first == kPlain) return LyricsState{LyricsKind::Plain, {}};
    if (first == kInstrumental) return LyricsState{LyricsKind::Instrumental, {}};
    if (first.substr(0, kNotFound.size()) == kNotFound) {
        const auto written = parse_u64(first.substr(kNotFound.size()));
        if (!written) return std::nullopt;
        // A clock before 1970, or an entry written "in the future", counts as fresh.
        const bool fresh = now_unix < 0 || *written > static_cast<uint64_t>(now_unix) ||
                           static_cast<uint64_t>(now_unix) - *written < static_cast<uint64_t>(kNotFoundLifetime);
        if (!fresh) return std::nullopt;
        return LyricsState{LyricsKind::NotFound, {}};
    }
    return std::nullopt;
}

std::optional<LyricsState> read_cache(const std::optional<std::filesystem::path>& data_folder,
                                      std::string_view title, std::string_view artist, int64_t now_unix) {
    const auto path = cache_path(data_folder, title, artist);
    if (!path) return std::nullopt;
    const auto contents = read_file_bytes(*path, kMaxCacheFileBytes);
    if (!contents) return std::nullopt;
    return parse_cache_entry(*contents, now_unix);
}

bool write_cache(const std::optional<std::filesystem::path>& data_folder, std::string_view title,
                 std::string_view artist, const LyricsState& state, int64_t now_unix) {
    const auto contents = format_cache_entry(state, now_unix);
    if (!contents) return false;
    const auto path = cache_path(data_folder, title, artist);
    if (!path) return false;
    if (!make_directories(path->parent_path())) return false;
    return write_file_atomic(*path, *contents);
}

}  // namespace halvane
