// The shelf's view of the file system where there is no Win32 (the native
// test bed). Links are not followed, as on Windows: a link is described by
// itself, with the directory flag of what it points at (a directory link
// carries it on Windows) and no size.
#include <filesystem>
#include <system_error>

#include "base/file_io.h"
#include "shelf/shelf.h"

namespace halvane::shelf {

std::optional<FileMeta> read_file_meta(std::string_view utf8_path) {
    if (utf8_path.empty()) return std::nullopt;
    namespace fs = std::filesystem;
    const fs::path p = path_from_utf8(utf8_path);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || !fs::exists(st)) return std::nullopt;
    FileMeta m;
    if (fs::is_symlink(st)) {
        m.name_surrogate = true;
        m.is_directory = fs::is_directory(p, ec);  // false when the target is gone
        return m;
    }
    m.is_directory = fs::is_directory(st);
    if (fs::is_regular_file(st)) {
        const uintmax_t size = fs::file_size(p, ec);
        if (ec) return std::nullopt;
        m.size = static_cast<uint64_t>(size);
    }
    return m;
}

}  // namespace halvane::shelf
