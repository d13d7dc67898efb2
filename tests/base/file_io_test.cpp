/*
 * Tests read_file_bytes, write_file_atomic, make_directories and move_file_no_replace in a scratch
 * folder under the temp directory, which is removed before and after each test. read_file_bytes
 * yields nullopt for missing paths, folders and files longer than its limit. move_file_no_replace
 * refuses to overwrite an existing target.
 */
#include "base/file_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace halvane {
namespace {

namespace fs = std::filesystem;

TEST(ReadFileBytes, WholeRegularFilesOnly) {
    const fs::path dir = fs::temp_directory_path() /
                         ("halvane-read-" + std::to_string(reinterpret_cast<uintptr_t>(&dir)));
    // Any leftover folder from an earlier run is removed before the files are written.
    fs::remove_all(dir);
    ASSERT_TRUE(make_directories(dir / "folder"));
    // The explicit length 6 keeps the embedded NUL, and the equality checks below show that the
    // line ending and the high byte come back unchanged.
    const std::string bytes("a\0b\r\n\xFF", 6);
    ASSERT_TRUE(write_file_atomic(dir / "file", bytes));
    ASSERT_TRUE(write_file_atomic(dir / "empty", ""));

    EXPECT_EQ(read_file_bytes(dir / "file", UINT64_MAX), bytes);
    EXPECT_EQ(read_file_bytes(dir / "empty", UINT64_MAX), "");
    EXPECT_EQ(read_file_bytes(dir / "missing", UINT64_MAX), std::nullopt);
    // A folder is not a file of unknown size.
    EXPECT_EQ(read_file_bytes(dir / "folder", UINT64_MAX), std::nullopt);
    // The bound: a file of exactly max_bytes is read, a longer one is not.
    EXPECT_EQ(read_file_bytes(dir / "file", bytes.size()), bytes);
    // One byte under the size is refused, while an empty file passes even a zero limit.
    EXPECT_EQ(read_file_bytes(dir / "file", bytes.size() - 1), std::nullopt);
    EXPECT_EQ(read_file_bytes(dir / "empty", 0), "");
    fs::remove_all(dir);
}

TEST(MoveFileNoReplace, NeverOverAnotherFile) {
    const fs::path dir = fs::temp_directory_path() /
                         ("halvane-move-" + std::to_string(reinterpret_cast<uintptr_t>(&dir)));
    fs::remove_all(dir);
    ASSERT_TRUE(make_directories(dir));
    ASSERT_TRUE(write_file_atomic(dir / "a", "first"));
    ASSERT_TRUE(write_file_atomic(dir / "taken", "kept"));

    // The refused move leaves both the source and the target as they were.
    EXPECT_FALSE(move_file_no_replace(dir / "a", dir / "taken"));
    EXPECT_EQ(read_file_bytes(dir / "a", UINT64_MAX), "first");
    EXPECT_EQ(read_file_bytes(dir / "taken", UINT64_MAX), "kept");

    EXPECT_TRUE(move_file_no_replace(dir / "a", dir / "b"));
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_EQ(read_file_bytes(dir / "b", UINT64_MAX), "first");
    // A missing source fails rather than creating the target.
    EXPECT_FALSE(move_file_no_replace(dir / "missing", dir / "c"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace halvane
