/*
 * Tests the shelf's line format and its persistence. parse_shelf reads "F" lines holding one path
 * and "G" lines holding group members, and keeps only the paths the metadata function knows.
 * format_shelf writes the items back. ShelfPage::load reads "shelf.txt" and records the normalised
 * text. save_tick writes only when the formatted text differs from what was last saved or loaded,
 * and only on save ticks.
 */
#include <gtest/gtest.h>

#include "shelf/shelf_fakes.h"
#include "shelf/shelf_file.h"
#include "shelf/shelf_page.h"

namespace halvane::shelf {
namespace {

using testing::FakeFiles;

TEST(ShelfFile, ParseRules) {
    FakeFiles fs;
    fs.file("C:\\a.txt");
    fs.file("C:\\b.txt");
    fs.file("C:\\c.txt");
    // Registered so that the last case shows a path ending in CR is dropped even though the
    // metadata function knows it.
    fs.file("C:\\cr.txt\r");  // a file the shelf could not write back
    const struct {
        const char* text;
        // The text format_shelf gives after parsing; empty means every line was dropped.
        std::string expected;  // formatted result
    } cases[] = {
        {"F\tC:\\a.txt\n", "F\tC:\\a.txt\n"},
        {"F\tC:\\a.txt\tC:\\b.txt\n", ""},                // F with two paths
        {"F\n", ""},                                       // F with none
        {"G\tC:\\a.txt\tC:\\gone.txt\n", "F\tC:\\a.txt\n"},  // one path left
        {"G\tC:\\gone.txt\tC:\\gone2.txt\n", ""},
        {"G\n", ""},
        {"G\tC:\\a.txt\tC:\\b.txt\tC:\\c.txt", "G\tC:\\a.txt\tC:\\b.txt\tC:\\c.txt\n"},
        {"f\tC:\\a.txt\ng\tC:\\a.txt\tC:\\b.txt\nX\tC:\\a.txt\n F\tC:\\a.txt\n", ""},
        {"\n\nF\tC:\\b.txt\n\n", "F\tC:\\b.txt\n"},
        {"F\tC:\\a.txt\r\nG\tC:\\b.txt\tC:\\c.txt\r\n", "F\tC:\\a.txt\nG\tC:\\b.txt\tC:\\c.txt\n"},
        {"G\tC:\\a.txt\t\tC:\\b.txt\n", "G\tC:\\a.txt\tC:\\b.txt\n"},
        {"F\tC:\\gone.txt\n", ""},
        // A second CR stays in the path: the shelf could not write it back.
        {"F\tC:\\cr.txt\r\r\nG\tC:\\a.txt\tC:\\cr.txt\r\r\n", "F\tC:\\a.txt\n"},
    };
    // A round trip yields the normalised form. Line ends become LF; blank lines and empty fields
    // go; a one-path group becomes an F line; a missing final newline is added. Lower-case tags,
    // unknown tags and a leading space drop the whole line.
    for (const auto& c : cases) EXPECT_EQ(format_shelf(parse_shelf(c.text, fs.fn())), c.expected) << c.text;

    // A group is named "Folder", its size label counts members, and shelf_count counts the files
    // inside groups.
    const std::vector<ShelfItem> items = parse_shelf("G\tC:\\a.txt\tC:\\b.txt\n", fs.fn());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, "Folder");
    EXPECT_EQ(items[0].size_label, "2 items");
    EXPECT_TRUE(items[0].folder);
    EXPECT_EQ(shelf_count(items), 2u);
}

TEST(ShelfFile, LoadAndPeriodicSave) {
    FakeFiles fs;
    fs.file("C:\\a.txt");
    fs.file("C:\\b.txt");
    ShelfPage page(fs.fn());
    // load drops the missing path and stores the re-formatted text as saved_text, which later save
    // ticks compare against.
    page.load([](std::string_view name, uint64_t) -> std::optional<std::string> {
        EXPECT_EQ(name, "shelf.txt");
        return std::string("F\tC:\\a.txt\nF\tC:\\gone.txt\n");
    });
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.saved_text, "F\tC:\\a.txt\n");

    std::vector<std::string> written;
    bool fail = false;
    const WriteDataFn write = [&](std::string_view name, std::string_view bytes) {
        EXPECT_EQ(name, "shelf.txt");
        if (fail) return false;
        written.emplace_back(bytes);
        return true;
    };
    // Unchanged since loading: nothing to write, even on a save tick.
    EXPECT_FALSE(page.save_tick(30, write));

    // Pushing onto items directly changes the formatted text without going through add_paths.
    page.items.push_back(make_item("C:\\b.txt", fs.fn()));
    // Ticks 29 and 31 are not save ticks, so nothing is written despite the change.
    EXPECT_FALSE(page.save_tick(29, write));
    EXPECT_FALSE(page.save_tick(31, write));
    fail = true;
    // The write returns false, so save_tick reports false and the change stays pending.
    EXPECT_FALSE(page.save_tick(60, write));
    EXPECT_TRUE(written.empty());
    fail = false;
    EXPECT_TRUE(page.save_tick(90, write));  // retried after the failure
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], "F\tC:\\a.txt\nF\tC:\\b.txt\n");
    EXPECT_FALSE(page.save_tick(120, write));

    // No file at all: an empty shelf.
    ShelfPage fresh(fs.fn());
    // An empty optional from the reader means no file: an empty shelf and empty saved_text.
    fresh.load([](std::string_view, uint64_t) { return std::optional<std::string>{}; });
    EXPECT_TRUE(fresh.items.empty());
    EXPECT_EQ(fresh.saved_text, "");
}

}  // namespace
}  // namespace halvane::shelf
