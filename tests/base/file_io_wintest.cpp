/*
 * Checks the same file helpers in fixed-name temp folders. A second write_file_atomic replaces the
 * first contents, and move_file_no_replace refuses an occupied target but moves to a free name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "base/file_io.h"

TEST(FileIoWin, AtomicWriteReplaces) {
    auto dir = std::filesystem::temp_directory_path() / "halvane-fileio-test";
    ASSERT_TRUE(halvane::make_directories(dir));
    auto f = dir / "a.txt";
    ASSERT_TRUE(halvane::write_file_atomic(f, "one"));
    ASSERT_TRUE(halvane::write_file_atomic(f, "two"));
    // value_or turns a failed read into a plain mismatch instead of reading an empty optional.
    EXPECT_EQ(halvane::read_file_bytes(f, UINT64_MAX).value_or(""), "two");
    std::filesystem::remove_all(dir);
}

TEST(FileIoWin, MoveNeverReplaces) {
    const auto dir = std::filesystem::temp_directory_path() / "halvane-fileio-move";
    // Clearing the folder first keeps files from an earlier run from changing the outcome.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(halvane::make_directories(dir));
    ASSERT_TRUE(halvane::write_file_atomic(dir / "a", "first"));
    ASSERT_TRUE(halvane::write_file_atomic(dir / "taken", "kept"));
    EXPECT_FALSE(halvane::move_file_no_replace(dir / "a", dir / "taken"));
    EXPECT_EQ(halvane::read_file_bytes(dir / "taken", UINT64_MAX).value_or(""), "kept");
    EXPECT_TRUE(halvane::move_file_no_replace(dir / "a", dir / "b"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    EXPECT_EQ(halvane::read_file_bytes(dir / "b", UINT64_MAX).value_or(""), "first");
    std::filesystem::remove_all(dir);
}
