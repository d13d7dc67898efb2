// A data file that exists but did not load (not UTF-8, unreadable) gives its
// owner the defaults; the first save over it must keep the user's bytes in a
// side file instead of silently replacing them.
#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/edition.h"
#include "app/settings.h"
#include "base/file_io.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// 0x28 cannot follow the lead byte 0xC3 in UTF-8, so the whole file fails to read even though its
// first line is valid.
constexpr std::string_view kBadBytes = "language=en\n\xC3\x28 broken\n";

// Each test gets its own folder under the temp directory, named after the test and the fixture's
// address. SetUp removes leftovers before creating the root, so every count starts empty.
class UnloadedFiles : public ::testing::Test {
public:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base_ = fs::temp_directory_path() /
                (std::string("halvane-unloaded-") + info->name() + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(base_);
        folder_ = DataFolder{base_};
        ASSERT_TRUE(make_directories(*folder_.root()));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(base_, ec);
    }

    // The path is dereferenced without a check, so callers pass only names the folder gives a path
    // for.
    fs::path file(std::string_view name) const { return *folder_.path(name); }
    fs::path side(std::string_view name, unsigned n) const {
        return file(DataFolder::side_file_name(name, n));
    }
    void put(std::string_view name, std::string_view bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    static std::string bytes_of(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts the direct children of the root, side files included. This is how the tests see
    // whether a side file was made.
    size_t entries() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(*folder_.root())) ++n;
        return n;
    }

    fs::path base_;
    DataFolder folder_;
};

TEST_F(UnloadedFiles, EveryDataFileKeepsItsBytesBeforeTheFirstSave) {
    for (const std::string_view name : {"settings.txt", "edition.txt", "shelf.txt", "todos.txt",
                                        "templates.json"}) {
        SCOPED_TRACE(name);
        put(name, kBadBytes);
        // The failed read is what marks the file to be kept. The following write first copies the
        // bad bytes to side file 1, then writes the new contents.
        EXPECT_FALSE(folder_.read(name));
        ASSERT_TRUE(folder_.write(name, "new\n"));
        EXPECT_EQ(bytes_of(file(name)), "new\n");
        EXPECT_EQ(bytes_of(side(name, 1)), kBadBytes);
        // Kept once: later saves just replace the file.
        ASSERT_TRUE(folder_.write(name, "newer\n"));
        EXPECT_FALSE(fs::exists(side(name, 2)));
        EXPECT_EQ(folder_.read(name), "newer\n");
    }
    // Five names, each with its file and a single side file, make 10. The second write of each
    // name added no side file.
    EXPECT_EQ(entries(), 10u);
}

TEST_F(UnloadedFiles, SettingsAndEditionThroughTheirLoadersAndSavers) {
    put("settings.txt", kBadBytes);
    put("edition.txt", "tabs=6\n\xFF\n");
    Settings s = load_settings(folder_);
    // An unloaded file counts as missing as a whole. The valid first line is not applied either,
    // so the result equals the defaults.
    EXPECT_EQ(s, Settings{});  // the English line is not applied: the file is missing
    const TabSet tabs = load_edition([&](std::string_view n, uint64_t max) { return folder_.read(n, max); });
    EXPECT_EQ(tabs, TabSet{});

    s.clock_24h = false;
    ASSERT_TRUE(save_settings(folder_, s));
    ASSERT_TRUE(save_edition(tabs, [&](std::string_view n, std::string_view b) {
        return folder_.write(n, b);
    }));
    EXPECT_EQ(bytes_of(side("settings.txt", 1)), kBadBytes);
    EXPECT_EQ(bytes_of(side("edition.txt", 1)), "tabs=6\n\xFF\n");
    EXPECT_EQ(load_settings(folder_), s);
}

TEST_F(UnloadedFiles, AFileThatLoadedInPartIsKeptWhenItsOwnerAsks) {
    // todos.txt read fine as a whole, but its owner skipped a line of it.
    const std::string_view partly = "0\tBuy milk\n7\tnot a state\n";
    put("todos.txt", partly);
    ASSERT_EQ(folder_.read("todos.txt"), partly);
    // Marks a file that read successfully. Only the next write keeps a copy, and the write after
    // it simply replaces the file.
    folder_.keep_before_next_write("todos.txt");
    ASSERT_TRUE(folder_.write("todos.txt", "0\tBuy milk\n"));
    EXPECT_EQ(bytes_of(side("todos.txt", 1)), partly);
    ASSERT_TRUE(folder_.write("todos.txt", "1\tBuy milk\n"));
    EXPECT_FALSE(fs::exists(side("todos.txt", 2)));
}

// Side files take the first unused number. With 1 already present, the copy goes to 2, and a
// second breakage goes to 3, leaving 1 and 2 as they were.
TEST_F(UnloadedFiles, AnEarlierSideFileIsNeverReplaced) {
    put("settings.txt", "first \xFF");
    put(DataFolder::side_file_name("settings.txt", 1), "the user's own");
    ASSERT_FALSE(folder_.read("settings.txt"));
    ASSERT_TRUE(folder_.write("settings.txt", "a\n"));
    EXPECT_EQ(bytes_of(side("settings.txt", 1)), "the user's own");
    EXPECT_EQ(bytes_of(side("settings.txt", 2)), "first \xFF");

    // The file breaks again later in the run: the next load and save make a
    // third copy.
    put("settings.txt", "second \xFF");
    ASSERT_FALSE(folder_.read("settings.txt"));
    ASSERT_TRUE(folder_.write("settings.txt", "b\n"));
    EXPECT_EQ(bytes_of(side("settings.txt", 2)), "first \xFF");
    EXPECT_EQ(bytes_of(side("settings.txt", 3)), "second \xFF");
}

TEST_F(UnloadedFiles, NoSideFileWhenThereIsNothingToKeep) {
    struct Case {
        const char* name;
        void (*before_read)(const UnloadedFiles&);
        void (*before_write)(const UnloadedFiles&);
    } cases[] = {
        {"missing file", [](const UnloadedFiles&) {}, [](const UnloadedFiles&) {}},
        {"file that loaded", [](const UnloadedFiles& t) { t.put("settings.txt", "clock_24h=0\n"); },
         [](const UnloadedFiles&) {}},
        {"unloaded file removed before the save",
         [](const UnloadedFiles& t) { t.put("settings.txt", kBadBytes); },
         [](const UnloadedFiles& t) { fs::remove(t.file("settings.txt")); }},
        {"broken file repaired and read again",
         [](const UnloadedFiles& t) { t.put("settings.txt", kBadBytes); },
         [](const UnloadedFiles& t) {
             // A successful read after the repair clears the earlier mark, so the write keeps
             // nothing.
             t.put("settings.txt", "clock_24h=0\n");
             (void)t.folder_.read("settings.txt");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The root is rebuilt for each case, so files from earlier cases do not count. An
        // entries() result of 1 means only settings.txt, with no side file.
        fs::remove_all(*folder_.root());
        ASSERT_TRUE(make_directories(*folder_.root()));
        c.before_read(*this);
        (void)folder_.read("settings.txt");
        c.before_write(*this);
        ASSERT_TRUE(folder_.write("settings.txt", "x\n"));
        EXPECT_EQ(entries(), 1u);
    }
}

TEST_F(UnloadedFiles, AFileThatCannotBeCopiedIsNotOverwritten) {
    // Something unreadable in the file's place (here a folder): no copy can be
    // made, so the save is refused and the thing stays as it was.
    ASSERT_TRUE(make_directories(file("shelf.txt") / "inside"));
    EXPECT_FALSE(folder_.read("shelf.txt"));
    // No copy can be taken of a directory, so the write is refused rather than replacing it.
    EXPECT_FALSE(folder_.write("shelf.txt", "F\tC:\\a.txt\n"));
    EXPECT_TRUE(fs::is_directory(file("shelf.txt") / "inside"));
    EXPECT_FALSE(fs::exists(side("shelf.txt", 1)));
}

TEST_F(UnloadedFiles, CopiesOfTheFolderShareWhatDidNotLoad) {
    put("edition.txt", kBadBytes);
    // The copy is made before the read, yet a failed read through it still makes a write through
    // the original keep the bytes. The record of unloaded files is shared between copies.
    const DataFolder copy = folder_;
    ASSERT_FALSE(copy.read("edition.txt"));
    ASSERT_TRUE(folder_.write("edition.txt", "tabs=1\n"));
    EXPECT_EQ(bytes_of(side("edition.txt", 1)), kBadBytes);
}

}  // namespace
}  // namespace halvane
