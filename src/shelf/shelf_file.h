#pragma once
// shelf.txt, the File Shelf's file in the data folder: its format, and the
// callbacks through which the page loads it and saves it periodically.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shelf/shelf.h"

namespace halvane::shelf {

// One line per top-level item, "F\t<path>\n" or "G\t<p1>\t<p2>...\n".
std::string format_shelf(std::span<const ShelfItem> items);
// Lines other than "F" with exactly one path or "G" are ignored; paths whose
// metadata cannot be read, and paths storable_path refuses, are dropped; a
// line with one path left becomes a plain item, with two or more a group.
std::vector<ShelfItem> parse_shelf(std::string_view text, const MetadataFn& meta);

// Callbacks into the data folder (the app's read_data_file / write_data_file);
// a read is refused over max_bytes.
using ReadDataFn =
    std::function<std::optional<std::string>(std::string_view name, uint64_t max_bytes)>;
using WriteDataFn = std::function<bool(std::string_view name, std::string_view bytes)>;

inline constexpr std::string_view kShelfFileName = "shelf.txt";
// A line per shelf item with its paths: thousands of long paths stay far
// below 4 MiB; a larger file loads as an unreadable one would.
inline constexpr uint64_t kMaxShelfFileBytes = 4u << 20;
inline constexpr uint64_t kSaveEveryTicks = 30;

}  // namespace halvane::shelf
