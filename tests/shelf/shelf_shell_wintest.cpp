/*
 * Exercises the Windows shell side of the shelf against the real file system: building an OLE drag
 * data object from UTF-8 paths and listing them back, reading names out of a dropped-files handle,
 * restoring the current directory around a dialog, and reading file metadata for paths longer than
 * MAX_PATH. Each test creates its files under the temp directory and removes them at the end. The
 * drag tests get OLE initialised in SetUp and uninitialised in TearDown.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/file_io.h"
#include "base/text.h"
#include "shelf/shelf.h"
#include "shelf/shelf_shell.h"

#include <shlobj.h>

namespace halvane::shelf {
namespace {

class ShelfDragData : public ::testing::Test {
protected:
    void SetUp() override {
        // The drag data object is an OLE object, so OLE has to be running on this thread before
        // build_drag_data.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        dir = std::filesystem::temp_directory_path() / "halvane-shelf-drag";
        // Clears whatever an interrupted earlier run left behind, so each test starts from exactly
        // the two files.
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(make_directories(dir));
        // Each file holds its own name as content.
        for (const char* name : {"one.txt", "two.txt"}) std::ofstream(dir / name) << name;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        OleUninitialize();
    }
    // Gives the path as UTF-8, the form the shelf functions take.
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
            // equivalent compares file identity, so a differently spelled path to the same file
            // still matches.
            return std::filesystem::equivalent(path_from_utf8(l), path_from_utf8(p));
        });
        EXPECT_TRUE(found) << p;
    }
}

TEST_F(ShelfDragData, MissingFilesAreLeftOut) {
    // An empty string among missing paths still leaves nothing to drag, so no object is built.
    const std::vector<std::string> none{path("gone.txt"), "", path("also-gone.txt")};
    EXPECT_FALSE(build_drag_data(none));

    const std::vector<std::string> mixed{path("gone.txt"), path("one.txt")};
    DragData data = build_drag_data(mixed);
    ASSERT_TRUE(data);
    // Only the existing file makes it into the object.
    EXPECT_EQ(drag_data_paths(data.get()).size(), 1u);
}

// A dropped-files handle as Explorer makes it: movable memory holding
// DROPFILES and the wide names, each ended by a NUL, then one more NUL.
HGLOBAL make_hdrop(const std::u16string& names) {
    // One char16_t more than the names for the closing NUL; GMEM_ZEROINIT leaves it zero, since
    // the copy writes only names.size() units, e.g. 5 units give the header plus 12 bytes.
    const size_t bytes = sizeof(DROPFILES) + (names.size() + 1) * sizeof(char16_t);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (h == nullptr) return nullptr;
    auto* df = static_cast<DROPFILES*>(GlobalLock(h));
    // pFiles is the byte offset from the start of the structure to the first name, here straight
    // after the header.
    df->pFiles = sizeof(DROPFILES);
    df->fWide = TRUE;
    std::copy(names.begin(), names.end(),
              reinterpret_cast<char16_t*>(reinterpret_cast<char*>(df) + sizeof(DROPFILES)));
    GlobalUnlock(h);
    return h;
}

// NTFS allows an unpaired surrogate in a name; UTF-8 cannot carry it, and the
// replacement character would name another file. Such names are refused.
TEST(ShelfHdrop, LeavesOutNamesUtf8CannotCarry) {
    std::u16string names = u"C:\\good.txt";
    names += u'\0';
    names += u"C:\\b";
    // A lone high surrogate, so this second name cannot be written as UTF-8 and must be dropped.
    names += char16_t(0xD800);
    names += u"d.txt";
    names += u'\0';
    // The proper surrogate pair turns into a single four-byte UTF-8 sequence in the expected
    // result.
    names += u"C:\\\xD83C\xDFB5.txt";  // a proper pair stays
    names += u'\0';
    HGLOBAL h = make_hdrop(names);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(hdrop_paths(h),
              (std::vector<std::string>{"C:\\good.txt", "C:\\\xF0\x9F\x8E\xB5.txt"}));
    GlobalFree(h);
}

// The open-file dialog moves the current directory; the guard around it
// puts it back so that no folder (a USB stick) stays held open.
TEST(CurrentDirectoryGuardWin, PutsTheFolderBack) {
    namespace fs = std::filesystem;
    const fs::path original = fs::current_path();
    const fs::path base = fs::temp_directory_path() / "halvane-cwd-guard";
    fs::remove_all(base);
    ASSERT_TRUE(make_directories(base / "home"));
    ASSERT_TRUE(make_directories(base / "stick"));
    // Makes home the current folder before the guard records it.
    ASSERT_TRUE(SetCurrentDirectoryW((base / "home").c_str()));
    {
        const CurrentDirectoryGuard guard;
        ASSERT_TRUE(SetCurrentDirectoryW((base / "stick").c_str()));
    }
    EXPECT_TRUE(fs::equivalent(fs::current_path(), base / "home"));
    // The folder that was current in between is free again.
    EXPECT_TRUE(RemoveDirectoryW((base / "stick").c_str()));
    // Puts back the folder the test process started in, so later tests are unaffected.
    SetCurrentDirectoryW(original.c_str());
    fs::remove_all(base);
}

// Paths past MAX_PATH: the metadata the shelf keeps and drags out by.
TEST(PathInfoWin, LongPathsFilesAndFolders) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / "halvane-long-path";
    const std::wstring prefix = L"\\\\?\\";
    std::vector<std::wstring> made;  // removed in reverse at the end
    // The destructor runs even when an ASSERT returns early; going in reverse removes the file
    // before its folders, and RemoveDirectoryW failing on the file falls through to DeleteFileW.
    struct Cleanup {
        std::vector<std::wstring>& made;
        ~Cleanup() {
            for (auto it = made.rbegin(); it != made.rend(); ++it) {
                if (!RemoveDirectoryW(it->c_str())) DeleteFileW(it->c_str());
            }
        }
    } cleanup{made};
    std::wstring dir = base.wstring();
    CreateDirectoryW((prefix + dir).c_str(), nullptr);
    made.push_back(prefix + dir);
    // Each round adds 61 characters, stopping once the path is at least 300 long.
    while (dir.size() < 300) {
        dir += L"\\" + std::wstring(60, L'd');
        ASSERT_TRUE(CreateDirectoryW((prefix + dir).c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
        made.push_back(prefix + dir);
    }
    const std::wstring file = dir + L"\\notes.txt";
    {
        HANDLE h = CreateFileW((prefix + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        made.push_back(prefix + file);
        DWORD written = 0;
        WriteFile(h, "hello", 5, &written, nullptr);
        CloseHandle(h);
    }
    // path_info gets the path without the prefix and still has to reach the file.
    const auto f = path_info(fs::path(file));
    ASSERT_TRUE(f.has_value());
    EXPECT_FALSE(f->is_directory);
    EXPECT_EQ(f->size, 5u);
    const auto d = path_info(fs::path(dir));
    ASSERT_TRUE(d.has_value());
    EXPECT_TRUE(d->is_directory);
    EXPECT_FALSE(path_info(fs::path(dir + L"\\missing.txt")).has_value());
    const std::string utf8 = path_to_utf8(fs::path(file));
    const auto meta = read_file_meta(utf8);
    ASSERT_TRUE(meta.has_value());
    EXPECT_EQ(meta->size, 5u);
    // The 5 bytes written show as "5 B".
    EXPECT_EQ(make_item(utf8, read_file_meta).size_label, "5 B");
}

}  // namespace
}  // namespace halvane::shelf
