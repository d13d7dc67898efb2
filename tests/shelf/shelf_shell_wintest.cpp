#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/file_io.h"
#include "shelf/shelf_shell.h"

namespace halvane::shelf {
namespace {

class ShelfDragData : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        dir = std::filesystem::temp_directory_path() / "halvane-shelf-drag";
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(make_directories(dir));
        for (const char* name : {"one.txt", "two.txt"}) std::ofstream(dir / name) << name;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        OleUninitialize();
    }
    std::string path(const char* name) { return path_to_utf8(dir / name); }

    std::filesystem::path dir;
};

TEST_F(ShelfDragData, ExistingFilesMakeADataObject) {
    const std::vector<std::string> paths{path("one.txt"), path("two.txt")};
    DragData data = build_drag_data(paths);
    ASSERT_TRUE(data);
    const std::vector<std::string> listed = drag_data_paths(data.get());
    ASSERT_EQ(listed.size(), 2u);
    for (const std::string& p : paths) {
        const bool found = std::any_of(listed.begin(), listed.end(), [&](const std::string& l) {
            return std::filesystem::equivalent(path_from_utf8(l), path_from_utf8(p));
        });
        EXPECT_TRUE(found) << p;
    }
}

TEST_F(ShelfDragData, MissingFilesAreLeftOut) {
    const std::vector<std::string> none{path("gone.txt"), "", path("also-gone.txt")};
    EXPECT_FALSE(build_drag_data(none));

    const std::vector<std::string> mixed{path("gone.txt"), path("one.txt")};
    DragData data = build_drag_data(mixed);
    ASSERT_TRUE(data);
    EXPECT_EQ(drag_data_paths(data.get()).size(), 1u);
}

}  // namespace
}  // namespace halvane::shelf
