#include <gtest/gtest.h>

#include "base/file_io.h"

TEST(FileIoWin, AtomicWriteReplaces) {
    auto dir = std::filesystem::temp_directory_path() / "halvane-fileio-test";
    ASSERT_TRUE(halvane::make_directories(dir));
    auto f = dir / "a.txt";
    ASSERT_TRUE(halvane::write_file_atomic(f, "one"));
    ASSERT_TRUE(halvane::write_file_atomic(f, "two"));
    EXPECT_EQ(halvane::read_file_bytes(f).value_or(""), "two");
    std::filesystem::remove_all(dir);
}
