#include "base/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace halvane {
namespace {

namespace fs = std::filesystem;

TEST(ReadFileBytes, WholeRegularFilesOnly) {
    const fs::path dir = fs::temp_directory_path() /
                         ("halvane-read-" + std::to_string(reinterpret_cast<uintptr_t>(&dir)));
    fs::remove_all(dir);
    ASSERT_TRUE(make_directories(dir / "folder"));
    const std::string bytes("a\0b\r\n\xFF", 6);
    ASSERT_TRUE(write_file_atomic(dir / "file", bytes));
    ASSERT_TRUE(write_file_atomic(dir / "empty", ""));

    EXPECT_EQ(read_file_bytes(dir / "file"), bytes);
    EXPECT_EQ(read_file_bytes(dir / "empty"), "");
    EXPECT_EQ(read_file_bytes(dir / "missing"), std::nullopt);
    // A folder is not a file of unknown size.
    EXPECT_EQ(read_file_bytes(dir / "folder"), std::nullopt);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace halvane
