#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "base/file_io.h"
#include "shelf/shelf.h"

namespace halvane::shelf {
namespace {

// The Win32 metadata reader: sizes, folders, missing paths, and links that
// are described by themselves instead of their targets.
TEST(ShelfFileMeta, ReadsTheEntryItself) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "halvane-shelf-fs";
    fs::remove_all(dir);
    ASSERT_TRUE(make_directories(dir / "sub"));
    std::ofstream(dir / "f.bin", std::ios::binary) << std::string(1536, 'x');
    const std::string base = path_to_utf8(dir) + "\\";

    EXPECT_EQ(make_item(base + "f.bin", read_file_meta).size_label, "1.5 KB");
    const ShelfItem sub = make_item(base + "sub", read_file_meta);
    EXPECT_TRUE(sub.folder);
    EXPECT_EQ(make_item(base + "sub\\", read_file_meta).size_label, "Folder");
    EXPECT_EQ(make_item(base + "missing", read_file_meta).size_label, "--");

    const std::wstring link = (dir / "link").wstring();
    const std::wstring target = (dir / "sub").wstring();
    // Wine reports success without making the link; only a link that is
    // there can be read.
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* unprivileged */) ||
        GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) {
        fs::remove_all(dir);
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    const std::optional<FileMeta> m = read_file_meta(base + "link");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->name_surrogate);
    EXPECT_FALSE(make_item(base + "link", read_file_meta).folder);
    RemoveDirectoryW(link.c_str());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace halvane::shelf
