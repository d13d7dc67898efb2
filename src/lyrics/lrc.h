#pragma once
// LRC text, the string scanner for lyrics-service bodies, and the current
// line for a playback position.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/lyrics.h"

namespace halvane {

// Parses LRC text: every line may start with time tags such as [01:05.30];
// each tag makes one LyricLine with the rest of the line as its text.
// Metadata tags ([ar:...], [offset:...]) and lines without a time give
// nothing. The result is sorted by time, stably. Only finite times are kept.
std::vector<LyricLine> parse_lrc(std::string_view text);

// Every string value of `key` in a JSON body, in document order and with
// escapes decoded. The scan is textual: keys are found at any depth, values
// that are not strings are skipped, and a string that never ends is dropped.
std::vector<std::string> json_string_values(std::string_view body, std::string_view key);

// Lines are shown this much ahead of the playback position.
inline constexpr double kLyricLead = 0.25;

// Index of the last line whose time is at most position + kLyricLead, or -1
// when there is none (or the position is not a number). `lines` must be
// sorted by time.
std::ptrdiff_t current_line_index(std::span<const LyricLine> lines, double position);

}  // namespace halvane
