#pragma once
// The on-disk lyrics cache: one small file per track in the "lyrics" folder
// of the data folder. The first line says what the file holds:
//   #synced            followed by one "[mm:ss.xx]text" line per lyric line
//   #plain             untimed lyrics exist
//   #instrumental      the track has no words
//   #notfound <t>      nothing was found at t (seconds since 1970 UTC);
//                      trusted for kNotFoundLifetime seconds
// Every line, the first included, ends in a line feed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lyrics/lyrics.h"

namespace halvane {

inline constexpr int64_t kNotFoundLifetime = 86'400;
// No entry the program writes comes near this (a list within the bounds of
// parse_lrc is under 400 KB); a longer file is a miss and is never read.
inline constexpr uint64_t kMaxCacheFileBytes = 1u << 20;

// 64-bit FNV-1a over bytes.
uint64_t fnv1a64(std::string_view bytes);

// "<16 lower-case hex digits>.lrc": the FNV-1a hash of the Unicode-lower-cased
// title, a NUL byte and the Unicode-lower-cased artist.
std::string cache_file_name(std::string_view title, std::string_view artist);

// <data folder>/lyrics/<cache_file_name>; nullopt when there is no data folder.
std::optional<std::filesystem::path> cache_path(const std::optional<std::filesystem::path>& data_folder,
                                                std::string_view title, std::string_view artist);

// File contents for a final state written at now_unix (seconds since 1970
// UTC); nullopt for Loading, Busy and NetworkError, which are never cached.
std::optional<std::string> format_cache_entry(const LyricsState& state, int64_t now_unix);

// Reads file contents back. nullopt (a miss) for anything unknown or corrupt,
// a synced entry without a single valid line, and a NotFound entry that is
// kNotFoundLifetime seconds old or older.
std::optional<LyricsState> parse_cache_entry(std::string_view contents, int64_t now_unix);

// The cached answer for a track, or nullopt on a miss (no data folder, no
// file, unreadable, longer than kMaxCacheFileBytes or stale).
std::optional<LyricsState> read_cache(const std::optional<std::filesystem::path>& data_folder,
                                      std::string_view title, std::string_view artist, int64_t now_unix);

// Stores a final answer, creating the lyrics folder when needed. The file is
// replaced in one step, so a crash or a full disk never leaves half an entry.
// Returns false when nothing was written (state not cacheable, no data folder
// or a file-system failure); callers may ignore it.
bool write_cache(const std::optional<std::filesystem::path>& data_folder, std::string_view title,
                 std::string_view artist, const LyricsState& state, int64_t now_unix);

}  // namespace halvane
