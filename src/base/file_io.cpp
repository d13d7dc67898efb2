/*
 * Reads whole files under a size cap, creates directory trees, and converts paths to and from
 * UTF-8, going through UTF-16 on Windows.
 */
#include "base/file_io.h"

#include <fstream>
#include <system_error>

#include "base/text.h"

namespace halvane {

std::optional<std::string> read_file_bytes(const std::filesystem::path& path, uint64_t max_bytes) {
    // Only regular files: a folder opens as a stream on some systems and then
    // reports a nonsense size.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // A failed tellg reports -1. A file exactly max_bytes long is still read.
    if (size < 0 || static_cast<uint64_t>(size) > max_bytes) return std::nullopt;
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<size_t>(size));
    // An empty file skips the read and yields an empty string, not nullopt.
    if (size > 0 && !in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

bool make_directories(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An existing directory counts as success. A non-directory at that path makes the result
    // false.
    return !ec && std::filesystem::is_directory(dir, ec);
}

std::filesystem::path path_from_utf8(std::string_view utf8) {
#if defined(_WIN32)
    const std::u16string w = utf8_to_utf16(utf8);
    // Widens each UTF-16 unit into a wchar_t, the native form of Windows paths.
    return std::filesystem::path(std::wstring(w.begin(), w.end()));
#else
    return std::filesystem::path(std::string(utf8));
#endif
}

std::string path_to_utf8(const std::filesystem::path& path) {
#if defined(_WIN32)
    const std::wstring& w = path.native();
    return utf16_to_utf8(std::u16string(w.begin(), w.end()));
#else
    return path.native();
#endif
}

}  // namespace halvane
