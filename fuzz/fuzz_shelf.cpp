// shelf.txt on arbitrary bytes, with a stand-in file system in which a path
// exists unless it contains "gone" (a directory when it ends in "/"). Every
// item read is a file or a group of two or more files, each with a storable
// path, and the list writes to text that reads back as the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "shelf/shelf.h"
#include "shelf/shelf_file.h"

namespace {

using namespace halvane::shelf;

std::optional<FileMeta> fake_meta(std::string_view path) {
    if (path.find("gone") != std::string_view::npos) return std::nullopt;
    FileMeta m;
    m.is_directory = !path.empty() && path.back() == '/';
    m.size = path.size() * 1000;
    return m;
}

void check_file(const ShelfItem& item) {
    if (item.is_group() || item.path.empty()) std::abort();
    for (const char c : item.path) {
        if (c == '\t' || c == '\n') std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto items = parse_shelf(text, fake_meta);
    for (const ShelfItem& item : items) {
        if (!item.is_group()) {
            check_file(item);
            continue;
        }
        if (!item.path.empty() || item.members.size() < 2) std::abort();
        for (const ShelfItem& m : item.members) check_file(m);
    }
    const std::string written = format_shelf(items);
    if (!(parse_shelf(written, fake_meta) == items)) std::abort();
    return 0;
}
