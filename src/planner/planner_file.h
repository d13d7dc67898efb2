#pragma once
// How the planner reaches the data folder: the app passes its whole-file read
// and write, so this folder needs nothing from the app.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"

namespace halvane::planner {

// A read is refused over max_bytes.
using ReadDataFn =
    std::function<std::optional<std::string>(std::string_view name, uint64_t max_bytes)>;
using WriteDataFn = std::function<bool(std::string_view name, std::string_view bytes)>;

inline constexpr std::string_view kCalendarFileName = "calendar.txt";
inline constexpr std::string_view kTodosFileName = "todos.txt";
// A line per event or to-do, a few hundred bytes each: tens of thousands
// stay below these. A larger file loads as an unreadable one would.
inline constexpr uint64_t kMaxCalendarFileBytes = 8u << 20;
inline constexpr uint64_t kMaxTodosFileBytes = 4u << 20;

// A list read from its file. `partial` is set when the file was there but at
// least one line was skipped: saving the list would lose those lines, so the
// caller keeps a side copy of the file before the first save, as the data
// folder does itself for a file that does not load at all.
template <typename List>
struct Loaded {
    List items;
    bool partial = false;
};

// Calls `fn` for each line of `text`, split as halvane::for_each_line does,
// except that carriage returns at the end of a line are part of the break:
// all of them, so that a line written back with "\n" alone reads the same
// again.
template <typename Fn>
void for_each_planner_line(std::string_view text, Fn&& fn) {
    for_each_line(text, [&fn](std::string_view line) {
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        fn(line);
    });
}

}  // namespace halvane::planner
