// The shelf's view of the file system on Windows. Reparse points are not
// followed: a junction or symbolic link is described by itself, and its tag
// tells whether it stands for another name (then it is not shown as a folder).
#include <windows.h>

#include <string>

#include "base/handles_win.h"
#include "base/text.h"
#include "shelf/shelf.h"

namespace halvane::shelf {

std::optional<FileMeta> read_file_meta(std::string_view utf8_path) {
    if (utf8_path.empty()) return std::nullopt;
    std::u16string name = utf8_to_utf16(utf8_path);
    // The directory entry itself (FindFirstFileW does not follow reparse
    // points and gives their tag); a root has no entry of its own.
    while (name.size() > 3 && (name.back() == u'\\' || name.back() == u'/')) name.pop_back();
    // Absolute paths in their extended-length form: 260 characters and more.
    const std::u16string wide = extended_length_path(name);
    const std::wstring path(wide.begin(), wide.end());
    FileMeta m;
    WIN32_FIND_DATAW found{};
    if (const win::UniqueFind search(FindFirstFileW(path.c_str(), &found)); search) {
        m.is_directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        m.size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        m.name_surrogate = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                           IsReparseTagNameSurrogate(found.dwReserved0);
        return m;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    m.is_directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    m.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return m;
}

}  // namespace halvane::shelf
