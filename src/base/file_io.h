#pragma once
// File helpers with one portable interface; the platform halves live in
// file_io_win.cpp and file_io_posix.cpp.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace halvane {

// Reads a whole file; nullopt when it cannot be opened or read, or when it
// is longer than max_bytes (nothing of it is read then).
std::optional<std::string> read_file_bytes(const std::filesystem::path& path,
                                           uint64_t max_bytes = UINT64_MAX);

// Replaces a file's contents without ever leaving a truncated or empty file
// behind: the bytes go to a temporary file in the same folder, are flushed to
// disk, and the temporary file then replaces the target in one step. Returns
// false (and leaves the old file untouched) on any failure.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// Value of an environment variable as a path; nullopt when unset or empty.
std::optional<std::filesystem::path> env_path(const char* name);

// What the file system tells about a path, links followed.
struct PathInfo {
    bool is_directory = false;
    uint64_t size = 0;  // bytes; 0 for a folder
};
// nullopt when the path is missing or cannot be read. On Windows absolute
// paths go to the system in their extended-length form, so paths of 260
// characters and more work too.
std::optional<PathInfo> path_info(const std::filesystem::path& path);

// Creates a folder and its parents; errors are reported, not thrown.
bool make_directories(const std::filesystem::path& dir);

// Builds a UTF-8 path string and back, the same on every platform.
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace halvane
