// The shelf's view of the real file system.
#include "base/file_io.h"
#include "shelf/shelf.h"

namespace halvane::shelf {

std::optional<FileMeta> read_file_meta(std::string_view utf8_path) {
    if (utf8_path.empty()) return std::nullopt;
    // Links are followed: a link to a folder is shown as that folder, and a
    // link whose target is gone counts as missing.
    const std::optional<PathInfo> info = path_info(path_from_utf8(utf8_path));
    if (!info) return std::nullopt;
    FileMeta m;
    m.is_directory = info->is_directory;
    m.size = info->size;
    return m;
}

}  // namespace halvane::shelf
