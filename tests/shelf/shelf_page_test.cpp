/*
 * Tests ShelfPage's edits to its items through the fixture. add_paths appends new paths and skips
 * empty ones, ASCII-case duplicates and paths holding a tab or newline. A drop lands in a group
 * when the host cursor is over a card on the current shelf tab, or when a group is open.
 * group_items, remove_member and remove_item reshape the items while keeping folder view, hover
 * and scroll consistent.
 */
#include <gtest/gtest.h>

#include "shelf/shelf_fakes.h"
#include "shelf/shelf_page.h"

namespace halvane::shelf {
namespace {

using testing::FakeFiles;
using testing::FakeHost;
using testing::ShelfPageTest;

TEST_F(ShelfPageTest, AppendsAndSkipsAsciiCaseDuplicates) {
    // The empty path and "c:\\A.TXT" are skipped; the latter repeats the first path in another
    // ASCII case.
    add({"C:\\a.txt", "", "c:\\A.TXT", "C:\\b.txt"});
    add({"C:\\B.txt"});
    EXPECT_EQ(paths_of(page.items), (std::vector<std::string>{"C:\\a.txt", "C:\\b.txt"}));
    EXPECT_EQ(host.shelf_shows, 2);  // every drop with a path shows the shelf
    add({""});
    EXPECT_EQ(host.shelf_shows, 2);
    // Paths that would break the line format are refused.
    add({"C:\\x\ty.txt", "C:\\x\ny.txt"});
    EXPECT_EQ(page.items.size(), 2u);
}

// A drop of thousands of paths, half of them repeats in another ASCII case:
// one card per path, one metadata look-up per new path; letters outside ASCII
// keep their case.
TEST(ShelfPage, LargeDropKeepsOneCardPerPath) {
    int lookups = 0;
    // Counts metadata look-ups, which proves each new path is looked up once.
    ShelfPage page([&](std::string_view) {
        ++lookups;
        return std::optional<FileMeta>(FileMeta{false, false, 1});
    });
    FakeHost host;
    std::vector<std::string> paths;
    for (int i = 0; i < 3000; ++i) {
        paths.push_back("C:\\drop\\file-" + std::to_string(i) + ".txt");
        paths.push_back("c:\\DROP\\FILE-" + std::to_string(i) + ".TXT");
    }
    // Returns the number of cards added. Every second path repeats the one before it, so 6000
    // paths give 3000 cards.
    EXPECT_EQ(page.add_paths(paths, host), 3000u);
    // All duplicates: nothing is added and, as the later check shows, nothing is looked up.
    EXPECT_EQ(page.add_paths(paths, host), 0u);
    EXPECT_EQ(page.items.size(), 3000u);
    EXPECT_EQ(lookups, 3000);
    // É and é differ outside ASCII, so both are added.
    EXPECT_EQ(page.add_paths(std::vector<std::string>{"C:\\drop\\É.txt", "C:\\drop\\é.txt"}, host), 2u);
}

TEST_F(ShelfPageTest, DropOntoCardMakesGroup) {
    add({"C:\\b.txt"});
    // Set as if a drag-over had marked card 0; the drop must clear it.
    page.external_target = 0;
    host.cursor = PointF{270, 100};  // over the single card (x 210..330)
    // The group starts with the target card and then the new paths; the repeat of b.txt is
    // skipped.
    add({"C:\\a.txt", "C:\\c.txt", "C:\\b.txt"});
    ASSERT_EQ(page.items.size(), 1u);
    const ShelfItem& g = page.items[0];
    EXPECT_EQ(g.name, "Folder");
    EXPECT_EQ(paths_of(g.members), (std::vector<std::string>{"C:\\b.txt", "C:\\a.txt", "C:\\c.txt"}));
    EXPECT_EQ(g.size_label, "3 items");
    EXPECT_EQ(page.count(), 3u);
    EXPECT_EQ(page.external_target, -1);

    // Onto the group: new members only.
    add({"C:\\A.TXT", "C:\\d.txt"});
    EXPECT_EQ(page.items[0].members.size(), 4u);
    EXPECT_EQ(page.items[0].size_label, "4 items");

    // Not over a card (or not on the shelf tab): appended.
    host.cursor = PointF{270, 190};
    add({"C:\\e.txt"});
    host.cursor = PointF{270, 100};
    // Off the shelf tab the cursor is ignored and the drop is appended.
    host.shelf_current = false;
    add({"C:\\f.txt"});
    EXPECT_EQ(paths_of(page.items), (std::vector<std::string>{"G:4", "C:\\e.txt", "C:\\f.txt"}));
}

TEST_F(ShelfPageTest, EdgeCaseDropATxtOnBTxt) {
    add({"C:\\b.txt"});
    host.cursor = PointF{270, 100};
    // external_target is not set here; the cursor alone picks the card.
    add({"C:\\a.txt"});
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(paths_of(page.items[0].members), (std::vector<std::string>{"C:\\b.txt", "C:\\a.txt"}));
    EXPECT_EQ(page.items[0].size_label, "2 items");
    EXPECT_EQ(page.count(), 2u);
}

TEST_F(ShelfPageTest, DropIntoOpenFolder) {
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"});
    page.group_items(1, 0);
    page.open_folder(0);
    // The cursor is over nothing, yet the open group takes the drop; C:\\A.txt repeats a member
    // and is skipped.
    host.cursor = PointF{0, 0};
    add({"C:\\d.txt", "C:\\A.txt"});
    EXPECT_EQ(paths_of(page.items[0].members),
              (std::vector<std::string>{"C:\\a.txt", "C:\\b.txt", "C:\\d.txt"}));
    EXPECT_EQ(page.items[0].size_label, "3 items");
    EXPECT_EQ(page.items.size(), 2u);
}

// group_items(from, to) drops item from onto item to. The group takes the target's place, with the
// target's path or members first and then those of the dragged item. The same index or an index
// out of range changes nothing.
TEST_F(ShelfPageTest, GroupItems) {
    const struct {
        const char* what;
        std::vector<std::pair<size_t, size_t>> moves;
        std::vector<std::string> top;
        std::vector<std::string> first_group;
    } cases[] = {
        {"plain onto plain, from before to", {{0, 2}}, {"C:\\b.txt", "G:2"}, {"C:\\c.txt", "C:\\a.txt"}},
        {"plain onto plain, from after to", {{2, 0}}, {"G:2", "C:\\b.txt"}, {"C:\\a.txt", "C:\\c.txt"}},
        {"plain onto group", {{1, 0}, {1, 0}}, {"G:3"}, {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}},
        {"group onto plain", {{1, 0}, {0, 1}}, {"G:3"}, {"C:\\c.txt", "C:\\a.txt", "C:\\b.txt"}},
        {"same or out of range", {{1, 1}, {3, 0}, {0, 3}}, {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}, {}},
    };
    for (const auto& c : cases) {
        page.clear();
        add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"});
        for (auto [from, to] : c.moves) page.group_items(from, to);
        EXPECT_EQ(paths_of(page.items), c.top) << c.what;
        for (const auto& it : page.items) {
            if (!it.is_group()) continue;
            EXPECT_EQ(paths_of(it.members), c.first_group) << c.what;
            // The size label always follows the member count.
            EXPECT_EQ(it.size_label, std::to_string(it.members.size()) + " items") << c.what;
            break;
        }
    }
    // Group onto group: the members move over.
    page.clear();
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt"});
    // [G[a, b], c, d], then c and d form a second group, which then merges into the first.
    page.group_items(1, 0);
    page.group_items(2, 1);
    page.group_items(1, 0);
    EXPECT_EQ(paths_of(page.items[0].members),
              (std::vector<std::string>{"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt"}));
}

TEST_F(ShelfPageTest, RemoveMember) {
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt"});
    page.group_items(1, 0);
    page.group_items(1, 0);  // G[a, b, c], d
    page.open_folder(0);
    // Set so the test can show remove_member clears hover.
    page.hover_card = 2;
    // Removes b; a and c remain, so the view stays open.
    page.remove_member(0, 1);
    EXPECT_TRUE(page.folder_open);
    EXPECT_EQ(page.hover_card, -1);
    EXPECT_EQ(page.items[0].size_label, "2 items");
    // An out-of-range member index and a plain item are both ignored.
    page.remove_member(0, 7);
    page.remove_member(1, 0);  // not a group
    EXPECT_EQ(page.items.size(), 2u);

    // After the group turns plain two cards remain, so max_scroll is 0 and scroll must drop to it.
    page.scroll = 30;
    page.remove_member(0, 0);  // one left: becomes plain, view closes
    EXPECT_EQ(paths_of(page.items), (std::vector<std::string>{"C:\\c.txt", "C:\\d.txt"}));
    EXPECT_FALSE(page.folder_open);
    EXPECT_EQ(page.scroll, 0);
}

TEST_F(ShelfPageTest, SmokeTestSequence) {
    // Relative paths the in-memory files lack are still added, labelled "--".
    add({"test_shelf_file.txt"});
    add({"test_shelf_file_2.txt"});
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].size_label, "--");
    page.group_items(1, 0);
    ASSERT_EQ(page.items.size(), 1u);
    page.open_folder(0);
    ASSERT_NE(page.open_group(), nullptr);
    EXPECT_EQ(page.open_group()->members.size(), 2u);
    // One member left: the group becomes a plain item and the view closes.
    page.remove_member(0, 0);
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_FALSE(page.items[0].is_group());
    EXPECT_FALSE(page.folder_open);
    page.clear();
    EXPECT_EQ(page.count(), 0u);
}

TEST_F(ShelfPageTest, RemoveItemResetsScroll) {
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt", "C:\\e.txt", "C:\\f.txt"});
    page.scroll = 264;  // the end of six cards
    // Five cards overflow by 648 - 516 = 132, which caps the scroll.
    page.remove_item(0);
    EXPECT_EQ(page.scroll, 132);  // five left: kept within the shorter strip
    page.remove_item(0);
    // Four cards fit, so max_scroll is 0.
    EXPECT_EQ(page.scroll, 0);
    // An index past the end removes nothing.
    page.remove_item(9);
    EXPECT_EQ(page.items.size(), 4u);
}

}  // namespace
}  // namespace halvane::shelf
