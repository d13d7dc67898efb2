#pragma once
// LRC text, the string scanner for lyrics-service bodies, and the current
// line for a playback position.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/lyrics.h"

namespace halvane {

// What one lyrics text may make, far above any real song (a long song has a
// few hundred lines of under a hundred bytes, and a chorus line rarely more
// than a handful of tags). A line of the text that would pass one of them is
// dropped whole, and its text is never copied, so the list and its text stay
// small whatever a service sends: at most kMaxLyricLines lines holding at
// most kMaxLyricTextBytes of text between them.
inline constexpr size_t kMaxLrcTagsPerLine = 64;        // tags at the start of one line
inline constexpr size_t kMaxLyricLines = 5'000;         // lines in one list
inline constexpr size_t kMaxLyricLineBytes = 2'000;     // text of one line
inline constexpr size_t kMaxLyricTextBytes = 200'000;   // text of all lines, each copy counted

// Parses LRC text: every line may start with time tags such as [01:05.30];
// each tag makes one LyricLine with the rest of the line as its text.
// Metadata tags ([ar:...], [offset:...]) and lines without a time give
// nothing. The result is sorted by time, stably. Only finite times are kept.
// Texts are UTF-8, every byte of an ill-formed sequence replaced by U+FFFD.
// A line with more than kMaxLrcTagsPerLine tags or more than
// kMaxLyricLineBytes of text, or whose lines would take the list past
// kMaxLyricLines or kMaxLyricTextBytes, gives nothing.
std::vector<LyricLine> parse_lrc(std::string_view text);

// Every string value of `key` in a JSON body, in document order and with
// escapes decoded. The scan is textual: keys are found at any depth, values
// that are not strings are skipped, and a string that never ends is dropped.
std::vector<std::string> json_string_values(std::string_view body, std::string_view key);

// The same values handed to `visit` one at a time, in document order, until
// it returns false; only the value in hand is held.
void visit_json_string_values(std::string_view body, std::string_view key,
                              const std::function<bool(std::string& value)>& visit);

// Lines are shown this much ahead of the playback position.
inline constexpr double kLyricLead = 0.25;

// Index of the last line whose time is at most position + kLyricLead, or -1
// when there is none (or the position is not a number). `lines` must be
// sorted by time.
std::ptrdiff_t current_line_index(std::span<const LyricLine> lines, double position);

}  // namespace halvane
