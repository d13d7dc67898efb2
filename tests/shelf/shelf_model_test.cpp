/*
 * Tests the item model pieces: size labels, names and extensions taken from paths, and how
 * make_item turns metadata into a card. It also covers the mapping from extension to kind and
 * colour, path comparison that folds ASCII case only, and splitting a file dialog's UTF-16
 * multi-select buffer into UTF-8 paths. The last two tests run read_file_meta on real temporary
 * directories and check that links are described by themselves, not by their targets.
 */
#include <gtest/gtest.h>

#include "text/case_map.h"
#include "text/translate.h"
#include "shelf/shelf.h"
#include "shelf/shelf_file.h"
#include "shelf/shelf_fakes.h"

namespace halvane::shelf {
namespace {

using testing::FakeFiles;

// Units step by 1024, with one decimal above bytes. 1048575 gives "1024.0 KB", not "1.0 MB", so
// the unit is picked before rounding. GB is the largest unit, so UINT64_MAX stays in GB.
TEST(ShelfModel, SizeLabels) {
    const struct {
        uint64_t bytes;
        const char* label;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.0 GB"},
        {UINT64_MAX, "17179869184.0 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(size_label_for(c.bytes), c.label) << c.bytes;
}

// The name is the last component once trailing separators and a trailing "." are removed; a path
// ending in ".." or a bare drive is kept whole. The extension is the text after the last dot with
// full Unicode lower-casing, and it is empty when the dot is first or last.
TEST(ShelfModel, NamesAndExtensions) {
    const struct {
        const char* path;
        const char* name;
        const char* ext;
    } cases[] = {
        {"C:\\Users\\a\\Report.PDF", "Report.PDF", "pdf"},
        {"C:\\Users\\a\\archive.tar.GZ", "archive.tar.GZ", "gz"},
        {"C:\\Users\\a\\.bashrc", ".bashrc", ""},
        {"C:\\Users\\a\\notes.", "notes.", ""},
        {"C:\\Users\\a\\Makefile", "Makefile", ""},
        {"C:\\Users\\a\\photos\\", "photos", ""},
        {"C:\\Users\\a\\photos\\.", "photos", ""},
        {"C:\\Users\\a\\..", "C:\\Users\\a\\..", ""},
        {"..", "..", ""},
        {"C:\\", "C:\\", ""},
        {"D:", "D:", ""},
        {"/home/a/x.Md", "x.Md", "md"},
        {"C:\\d\\ОТЧЁТ.ДОКС", "ОТЧЁТ.ДОКС", "докс"},
        {"C:\\d\\Straße.ÀÉÎ", "Straße.ÀÉÎ", "àéî"},
        {"C:\\d\\x.ΣΑΣ", "x.ΣΑΣ", "σας"},         // final sigma
        {"C:\\d\\x.İ", "x.İ", "i\u0307"},         // full lower-case mapping
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name_of_path(c.path), c.name) << c.path;
        EXPECT_EQ(extension_of_name(name_of_path(c.path)), c.ext) << c.path;
    }
    // Full case mapping can change length: ß becomes SS.
    EXPECT_EQ(unicode::to_upper("straße.док"), "STRASSE.ДОК");
}

TEST(ShelfModel, MakeItemReadsMetadata) {
    FakeFiles fs;
    fs.file("C:\\a\\photo.JPG", 1536);
    fs.dir("C:\\a\\dir.d");
    // Both flags set: a directory that is a name surrogate.
    fs.files["C:\\a\\link"] = FileMeta{true, true, 0};  // a directory link
    const ShelfItem photo = make_item("C:\\a\\photo.JPG", fs.fn());
    EXPECT_EQ(photo.name, "photo.JPG");
    EXPECT_EQ(photo.extension, "jpg");
    EXPECT_EQ(photo.size_label, "1.5 KB");
    EXPECT_FALSE(photo.folder);

    const ShelfItem dir = make_item("C:\\a\\dir.d", fs.fn());
    EXPECT_EQ(dir.size_label, "Folder");
    EXPECT_TRUE(dir.folder);
    // A folder still takes an extension from its name.
    EXPECT_EQ(dir.extension, "d");

    const ShelfItem link = make_item("C:\\a\\link", fs.fn());
    // A link to a directory gets a byte label, not "Folder", and is no folder card.
    EXPECT_EQ(link.size_label, "0 B");
    EXPECT_FALSE(link.folder);

    const ShelfItem gone = make_item("C:\\a\\gone.txt", fs.fn());
    // With no metadata the label is "--".
    EXPECT_EQ(gone.size_label, "--");
    EXPECT_FALSE(gone.folder);
}

// Only lower-case, listed spellings match, so "PNG", "yml", "jsonc" and "markdown" are all Other.
TEST(ShelfModel, FileKinds) {
    const struct {
        const char* ext;
        FileKind kind;
    } cases[] = {
        {"png", FileKind::Image},   {"jpeg", FileKind::Image},   {"tiff", FileKind::Image},
        {"flac", FileKind::Audio},  {"m4a", FileKind::Audio},    {"h", FileKind::Code},
        {"ps1", FileKind::Code},    {"yaml", FileKind::Code},    {"7z", FileKind::Archive},
        {"bz2", FileKind::Archive}, {"pptx", FileKind::Document}, {"md", FileKind::Document},
        {"", FileKind::Other},      {"PNG", FileKind::Other},    {"yml", FileKind::Other},
        {"jsonc", FileKind::Other}, {"markdown", FileKind::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(file_kind(c.ext), c.kind) << c.ext;
    EXPECT_EQ(kind_colour(FileKind::Image), render::hex(0xFF375F));
    EXPECT_EQ(kind_colour(FileKind::Document), render::hex(0x0A84FF));
    EXPECT_EQ(kind_colour(FileKind::Archive), kind_colour(FileKind::Other));
}

// ASCII letters fold, letters outside ASCII do not, and a trailing separator makes paths differ.
TEST(ShelfModel, SamePathIsAsciiCaseOnly) {
    EXPECT_TRUE(same_path("C:\\A\\Note.TXT", "c:\\a\\note.txt"));
    EXPECT_FALSE(same_path("C:\\a\\É.txt", "C:\\a\\é.txt"));
    EXPECT_FALSE(same_path("C:\\a\\b", "C:\\a\\b\\"));
}

// The buffer holds either one path ended by a double NUL, or a directory followed by NUL-ended
// names. Names join the directory with a backslash unless it already ends in one. Text after the
// double NUL is ignored, a name cut off at the buffer's end is still taken, and an all-NUL buffer
// gives no paths.
TEST(ShelfDialog, SplitsMultiSelectBuffer) {
    using namespace std::string_view_literals;
    EXPECT_EQ(split_open_file_buffer(u"C:\\a\\one.txt\0\0junk"sv),
              (std::vector<std::string>{"C:\\a\\one.txt"}));
    EXPECT_EQ(split_open_file_buffer(u"C:\\a\0x.txt\0y.txt\0\0"sv),
              (std::vector<std::string>{"C:\\a\\x.txt", "C:\\a\\y.txt"}));
    EXPECT_EQ(split_open_file_buffer(u"C:\\\0x.txt\0y.txt\0\0"sv),
              (std::vector<std::string>{"C:\\x.txt", "C:\\y.txt"}));
    // No terminator before the end of the buffer.
    EXPECT_EQ(split_open_file_buffer(u"C:\\a\0x.txt\0y"sv),
              (std::vector<std::string>{"C:\\a\\x.txt", "C:\\a\\y"}));
    EXPECT_TRUE(split_open_file_buffer(std::u16string(8, u'\0')).empty());
}

// A name with an unpaired surrogate (legal on NTFS) cannot be kept as UTF-8:
// it would come back as U+FFFD and name another file, so it is left out.
TEST(ShelfDialog, LeavesOutNamesUtf8CannotCarry) {
    using namespace std::string_literals;
    // A high surrogate with no low surrogate after it.
    const char16_t lone = 0xD800;
    const std::u16string single = u"C:\\a\\b" + std::u16string(1, lone) + u".txt";
    EXPECT_TRUE(split_open_file_buffer(single).empty());
    std::u16string several = u"C:\\a"s + u'\0' + u"ok.txt" + u'\0' + u"x" + lone + u'\0' + u'\0';
    // Only the name that cannot be carried is dropped; the others stay.
    EXPECT_EQ(split_open_file_buffer(several), (std::vector<std::string>{"C:\\a\\ok.txt"}));
    std::u16string bad_dir = u"C:\\" + std::u16string(1, lone) + u'\0' + u"ok.txt" + u'\0' + u'\0';
    // A directory that cannot be carried drops every name under it.
    EXPECT_TRUE(split_open_file_buffer(bad_dir).empty());
}

}  // namespace
}  // namespace halvane::shelf

#include <filesystem>
#include <fstream>

namespace halvane::shelf {
namespace {

TEST(ShelfModel, RealFileSystemMetadata) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "halvane-shelf-meta";
    // Cleared first so files left by an earlier run do not change the results.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    {
        std::ofstream out(dir / "f.bin", std::ios::binary);
        out << std::string(1536, 'x');
    }
    const std::string base = dir.string() + "/";
    const ShelfItem f = make_item(base + "f.bin", read_file_meta);
    EXPECT_EQ(f.size_label, "1.5 KB");
    const ShelfItem sub = make_item(base + "sub", read_file_meta);
    EXPECT_EQ(sub.size_label, "Folder");
    EXPECT_TRUE(sub.folder);
    EXPECT_EQ(make_item(base + "missing", read_file_meta).size_label, "--");
    // An empty path has no metadata.
    EXPECT_FALSE(read_file_meta(""));
    fs::remove_all(dir);
}

// Links are described by themselves: a link to a folder is no folder card,
// and a link whose target is gone is still there.
TEST(ShelfModel, RealFileSystemLinksAreNotFollowed) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "halvane-shelf-links";
    fs::remove_all(dir);
    fs::create_directories(dir / "target");
    std::error_code ec;
    fs::create_directory_symlink(dir / "target", dir / "dir-link", ec);
    // Skipped where the system refuses symbolic links.
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    // A link whose target was never made.
    fs::create_symlink(dir / "gone.txt", dir / "dangling", ec);
    ASSERT_FALSE(ec);
    const std::string base = dir.string() + "/";

    const std::optional<FileMeta> link = read_file_meta(base + "dir-link");
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->name_surrogate);
    EXPECT_TRUE(link->is_directory);
    const ShelfItem card = make_item(base + "dir-link", read_file_meta);
    EXPECT_FALSE(card.folder);
    EXPECT_EQ(card.size_label, "0 B");

    const std::optional<FileMeta> dangling = read_file_meta(base + "dangling");
    ASSERT_TRUE(dangling);
    EXPECT_TRUE(dangling->name_surrogate);
    EXPECT_FALSE(dangling->is_directory);
    // Kept when the shelf is loaded again.
    const auto items = parse_shelf("F\t" + base + "dangling\n", read_file_meta);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].size_label, "0 B");

    const std::optional<FileMeta> plain = read_file_meta(base + "target");
    ASSERT_TRUE(plain);
    // A plain directory is not a name surrogate.
    EXPECT_FALSE(plain->name_surrogate);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace halvane::shelf
