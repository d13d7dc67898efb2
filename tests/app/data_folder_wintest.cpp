// A data file that another program holds open without sharing cannot be read:
// the program runs on defaults, and its saves must neither destroy the file
// nor lose the user's bytes once the lock is gone.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/data_folder.h"
#include "base/file_io.h"
#include "base/handles_win.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderWin, ALockedFileIsKeptAndCopiedOnceTheLockIsGone) {
    const fs::path base = fs::temp_directory_path() / "halvane-locked-data";
    fs::remove_all(base);
    DataFolder folder{base};
    ASSERT_TRUE(make_directories(*folder.root()));
    const fs::path file = *folder.path("settings.txt");
    const fs::path side = *folder.path(DataFolder::side_file_name("settings.txt", 1));
    ASSERT_TRUE(write_file_atomic(file, "clock_24h=0\n"));

    {
        const win::UniqueFile lock(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(lock);
        EXPECT_FALSE(folder.read("settings.txt"));
        // While locked it cannot be moved aside, so nothing is written over it.
        EXPECT_FALSE(folder.write("settings.txt", "clock_24h=1\n"));
        EXPECT_FALSE(fs::exists(side));
    }
    EXPECT_EQ(read_file_bytes(file, UINT64_MAX), "clock_24h=0\n");

    // The next save, after the lock is gone: the user's bytes first.
    ASSERT_TRUE(folder.write("settings.txt", "clock_24h=1\n"));
    EXPECT_EQ(read_file_bytes(side, UINT64_MAX), "clock_24h=0\n");
    EXPECT_EQ(read_file_bytes(file, UINT64_MAX), "clock_24h=1\n");
    fs::remove_all(base);
}

}  // namespace
}  // namespace halvane
