// The shelf's view of the real file system.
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
    // Links are followed: a link to a folder is shown as that folder, and a
    // link whose target is gone counts as missing.
    const fs::file_status st = fs::status(p, ec);
    if (ec || !fs::exists(st)) return std::nullopt;
    FileMeta m;
    m.is_directory = fs::is_directory(st);
    if (fs::is_regular_file(st)) {
        const uintmax_t size = fs::file_size(p, ec);
        if (ec) return std::nullopt;
        m.size = static_cast<uint64_t>(size);
    }
    return m;
}

}  // namespace halvane::shelf
