/*
 * Tests the edition settings: parse_edition reads key=value text into a TabSet of visible-tab
 * bits, remembered tab, tab order and two flags, and format_edition writes six keys back.
 * load_edition and save_edition pass that text through injected reader and writer callbacks under
 * the name edition.txt. The other tests cover select_tab, first_visible, toggle_tab and move_tab,
 * which share two rules: a hidden or out-of-range tab falls back along the stored order, and
 * Settings keeps the last slot. Tab ids run 0 to 8, with Settings as 5.
 */
#include "app/edition.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace halvane {
namespace {

// The order-accepted case reads this from the text 0,1,2,3,4,6,7,8,5, and format_edition writes it
// back as that line.
constexpr TabOrder kOrder012346785 = {Tab::NowPlaying,  Tab::Calendar,  Tab::Todo,
                                      Tab::FocusTimer,  Tab::FileShelf, Tab::Screenshots,
                                      Tab::Clipboard,   Tab::Templates, Tab::Settings};

uint16_t mask_of(std::initializer_list<Tab> tabs) {
    uint16_t m = 0;
    for (Tab t : tabs) m |= tab_bit(t);
    return m;
}

// 0x1C1 (449) is the bits of Now Playing, Screenshots, Clipboard and Templates; 193 lacks
// Templates' bit 256, which is added unless templates_tab_added is exactly 1. Bits above 8 are
// dropped and a result of 0 is ignored, as is any value past 16 bits: 514 keeps only Calendar's
// bit 2, while 512 and 65538 fall back to 0x1C1.
TEST(EditionFile, ReadingRules) {
    const TabSet defaults;
    const struct Case {
        const char* name;
        std::string_view text;
        uint16_t visible;
        Tab selected;
        TabOrder order;
        bool online_lyrics;
        bool hide_fullscreen;
    } cases[] = {
        {"no file", "", 0x1C1, Tab::NowPlaying, kDefaultTabOrder, false, true},
        {"old file gains Templates", "tabs=193\n", 449, Tab::NowPlaying, kDefaultTabOrder, false,
         true},
        {"templates already offered", "tabs=193\ntemplates_tab_added=1\n", 193, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"templates flag not exactly 1", "tabs=1\ntemplates_tab_added=yes\n", 0x101,
         Tab::NowPlaying, kDefaultTabOrder, false, true},
        {"tabs 0 ignored", "tabs=0\ntemplates_tab_added=1\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"tabs 512 ignored", "tabs=512\ntemplates_tab_added=1\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"high bits dropped", "tabs=514\ntemplates_tab_added=1\n", 0x2, Tab::Calendar,
         kDefaultTabOrder, false, true},
        {"above 16 bits ignored", "tabs=65538\ntemplates_tab_added=1\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"plus sign", "tabs=+6\ntemplates_tab_added=1\n", 0x6, Tab::Calendar, kDefaultTabOrder,
         false, true},
        {"values are not trimmed", "tabs= 6\ntemplates_tab_added=1\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"order accepted", "tab_order=0,1,2,3,4,6,7,8,5\n", 0x1C1, Tab::NowPlaying,
         kOrder012346785, false, true},
        {"order with Settings not last", "tab_order=0,1,2,3,4,5,6,7,8\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"order incomplete", "tab_order=0,1,2\n", 0x1C1, Tab::NowPlaying, kDefaultTabOrder, false,
         true},
        {"order with a repeat", "tab_order=0,0,1,2,3,4,6,7,8\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"order with an id above 8", "tab_order=0,1,2,3,4,9,7,8,5\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"order with a space", "tab_order=0,1,2,3,4,6,7,8, 5\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"order read up to a bad tenth value", "tab_order=0,1,2,3,4,6,7,8,5,9\n", 0x1C1,
         Tab::NowPlaying, kOrder012346785, false, true},
        {"order with a trailing comma", "tab_order=0,1,2,3,4,6,7,8,5,\n", 0x1C1, Tab::NowPlaying,
         kOrder012346785, false, true},
        {"empty order", "tab_order=\n", 0x1C1, Tab::NowPlaying, kDefaultTabOrder, false, true},
        // Only `tabs` and `last_tab` take a leading "+"; an id in the order does not.
        {"order with a plus first", "tab_order=+0,1,2,3,4,6,7,8,5\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"order with a plus last", "tab_order=0,1,2,3,4,6,7,8,+5\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"last tab with a plus", "tabs=+6\ntemplates_tab_added=1\nlast_tab=+2\n", 0x6,
         Tab::Todo, kDefaultTabOrder, false, true},
        {"online lyrics on", "online_lyrics=1\n", 0x1C1, Tab::NowPlaying, kDefaultTabOrder, true,
         true},
        {"online lyrics true is off", "online_lyrics=true\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"online lyrics 01 is off", "online_lyrics=01\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"hide fullscreen off", "hide_fullscreen=0\n", 0x1C1, Tab::NowPlaying, kDefaultTabOrder,
         false, false},
        {"hide fullscreen no is on", "hide_fullscreen=no\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"hide fullscreen empty is on", "hide_fullscreen=\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"hide fullscreen 0 with space is on", "hide_fullscreen=0 \n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"CRLF lines", "tabs=3\r\nonline_lyrics=1\r\nhide_fullscreen=0\r\ntemplates_tab_added=1\r\n",
         0x3, Tab::NowPlaying, kDefaultTabOrder, true, false},
        {"no final newline", "templates_tab_added=1\nhide_fullscreen=0", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, false},
        {"keys compared exactly", "Tabs=3\n tabs=3\ntabs =3\nonline_lyrics\ntemplates_tab_added=1\n",
         0x1C1, Tab::NowPlaying, kDefaultTabOrder, false, true},
        {"split at the first =", "online_lyrics==1\nhide_fullscreen=0=0\n", 0x1C1,
         Tab::NowPlaying, kDefaultTabOrder, false, true},
        {"unknown keys and junk", "x=1\n\n\xFF\xFE\n=\nlast_tab\n", 0x1C1, Tab::NowPlaying,
         kDefaultTabOrder, false, true},
        {"last tab kept", "last_tab=+7\n", 0x1C1, Tab::Clipboard, kDefaultTabOrder, false, true},
        {"last tab hidden", "tabs=320\ntemplates_tab_added=1\nlast_tab=7\n", 320,
         Tab::Screenshots, kDefaultTabOrder, false, true},
        {"last tab out of range", "tabs=320\ntemplates_tab_added=1\nlast_tab=9\n", 320,
         Tab::Screenshots, kDefaultTabOrder, false, true},
        {"last tab follows the stored order",
         "tabs=384\ntemplates_tab_added=1\nlast_tab=0\ntab_order=1,8,7,0,2,3,4,6,5\n", 384,
         Tab::Templates, TabOrder{Tab::Calendar, Tab::Templates, Tab::Clipboard, Tab::NowPlaying,
                                  Tab::Todo, Tab::FocusTimer, Tab::FileShelf, Tab::Screenshots,
                                  Tab::Settings},
         false, true},
        {"only Settings visible", "tabs=32\ntemplates_tab_added=1\nlast_tab=2\n", 32,
         Tab::Settings, kDefaultTabOrder, false, true},
        {"Settings and the added Templates", "tabs=32\nlast_tab=2\n", 0x120, Tab::Templates,
         kDefaultTabOrder, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TabSet set = parse_edition(c.text);
        EXPECT_EQ(set.visible, c.visible);
        // A hidden or out-of-range last_tab falls to the first visible tab in the stored order:
        // with tabs=320 (Screenshots and Templates), ids 7 and 9 both give Screenshots; with
        // Settings and the added Templates, id 8 precedes Settings' 5 in the default order, so
        // Templates wins.
        EXPECT_EQ(set.selected, c.selected);
        // An order is kept only when its first nine comma-separated values are distinct ids 0 to
        // 8, unsigned and unspaced, with Settings last; anything after the ninth value is not
        // checked, and a rejected order leaves kDefaultTabOrder.
        EXPECT_EQ(set.order, c.order);
        // online_lyrics turns on only for the exact value 1, and hide_fullscreen turns off only
        // for the exact value 0; values are not trimmed and the key ends at the first =, so 01,
        // true, no, "0 " and ==1 all leave the defaults.
        EXPECT_EQ(set.online_lyrics, c.online_lyrics);
        EXPECT_EQ(set.hide_fullscreen, c.hide_fullscreen);
    }
    // Beyond the five fields checked above, empty text equals a default-constructed TabSet as a
    // whole.
    EXPECT_EQ(parse_edition(""), defaults);
}

TEST(EditionFile, WritesSixLinesAndReadsThemBack) {
    // templates_tab_added is always written as 1, so reading the file back does not add Templates
    // again; the default order comes out as 0,6,7,8,4,1,2,3,5.
    EXPECT_EQ(format_edition(TabSet{}),
              "tabs=449\nlast_tab=0\nonline_lyrics=0\nhide_fullscreen=1\n"
              "templates_tab_added=1\ntab_order=0,6,7,8,4,1,2,3,5\n");

    TabSet set;
    set.order = kOrder012346785;
    set.visible = mask_of({Tab::Calendar, Tab::Todo, Tab::Settings});
    set.selected = Tab::Todo;
    set.online_lyrics = true;
    set.hide_fullscreen = false;
    const std::string text = format_edition(set);
    EXPECT_EQ(text,
              "tabs=38\nlast_tab=2\nonline_lyrics=1\nhide_fullscreen=0\n"
              "templates_tab_added=1\ntab_order=0,1,2,3,4,6,7,8,5\n");
    // Templates stays hidden: the file says it was already offered.
    EXPECT_EQ(parse_edition(text), set);
}

TEST(EditionFile, LoadAndSaveThroughTheDataFolder) {
    std::map<std::string, std::string, std::less<>> files;
    // The reader serves the map by name and ignores its numeric second argument; a missing name
    // yields nullopt, which load_edition answers with the defaults.
    const DataFileReader read = [&](std::string_view name, uint64_t) -> std::optional<std::string> {
        const auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    bool writable = true;
    // Returns false while writable is cleared, so the test can see save_edition report a failed
    // write.
    const DataFileWriter write = [&](std::string_view name, std::string_view bytes) {
        if (!writable) return false;
        files[std::string(name)] = std::string(bytes);
        return true;
    };

    EXPECT_EQ(load_edition(read), TabSet{});
    // A null reader is accepted and also gives the defaults.
    EXPECT_EQ(load_edition(nullptr), TabSet{});

    TabSet set;
    set.selected = Tab::Clipboard;
    // The remembered Clipboard survives the trip through edition.txt and back.
    ASSERT_TRUE(save_edition(set, write));
    ASSERT_EQ(files.count("edition.txt"), 1u);
    EXPECT_EQ(files["edition.txt"], format_edition(set));
    EXPECT_EQ(load_edition(read), set);

    writable = false;
    EXPECT_FALSE(save_edition(TabSet{}, write));
    // A null writer also makes save_edition return false.
    EXPECT_FALSE(save_edition(TabSet{}, nullptr));
}

TEST(TabSetOps, SelectAndFirstVisible) {
    TabSet set;  // Now Playing, Screenshots, Clipboard, Templates
    Tab current = Tab::NowPlaying;
    select_tab(set, current, Tab::Clipboard);
    EXPECT_EQ(current, Tab::Clipboard);
    EXPECT_EQ(set.selected, Tab::Clipboard);
    // Settings from the tray while hidden: shown, but not remembered.
    select_tab(set, current, Tab::Settings);
    EXPECT_EQ(current, Tab::Settings);
    EXPECT_EQ(set.selected, Tab::Clipboard);

    // first_visible returns its argument when that tab is visible, otherwise the first visible tab
    // along set.order; hidden Calendar and the invalid id 9 both get Now Playing.
    EXPECT_EQ(first_visible(set, Tab::Templates), Tab::Templates);
    EXPECT_EQ(first_visible(set, Tab::Calendar), Tab::NowPlaying);
    EXPECT_EQ(first_visible(set, static_cast<Tab>(9)), Tab::NowPlaying);
    set.visible = mask_of({Tab::Settings});
    EXPECT_EQ(first_visible(set, Tab::Calendar), Tab::Settings);
    // With nothing visible, Now Playing is the final fallback.
    set.visible = 0;
    EXPECT_EQ(first_visible(set, Tab::Calendar), Tab::NowPlaying);
}

// Opening from the fully collapsed notch shows first_visible of the selected tab.
TEST(TabSetOps, OpeningTabIsSelectedElseFirstVisibleElseNowPlaying) {
    TabSet set;  // order 0, 6, 7, 8, 4, 1, 2, 3, 5
    auto opening = [&](Tab selected, uint16_t visible) {
        set.visible = visible;
        return first_visible(set, selected);
    };
    // By bit: 0x141 drops Clipboard's bit 7 but keeps Now Playing's bit 0; 0x140 drops both,
    // leaving Screenshots (bit 6) first in the order; 0x020 is Settings' bit 5 alone.
    EXPECT_EQ(opening(Tab::Clipboard, 0x1C1), Tab::Clipboard);
    EXPECT_EQ(opening(Tab::Clipboard, 0x141), Tab::NowPlaying);      // Clipboard hidden
    EXPECT_EQ(opening(Tab::Clipboard, 0x140), Tab::Screenshots);     // first visible in the order
    EXPECT_EQ(opening(static_cast<Tab>(12), 0x020), Tab::Settings);  // out of range; only Settings
    EXPECT_EQ(opening(static_cast<Tab>(255), 0), Tab::NowPlaying);
}

TEST(TabSetOps, ToggleTab) {
    TabSet set;
    set.selected = Tab::Clipboard;

    // Showing a tab keeps the selection.
    const std::optional<TabSet> shown = toggle_tab(set, Tab::Calendar);
    ASSERT_TRUE(shown);
    // 0x1C1 plus Calendar's bit 2 gives 0x1C3.
    EXPECT_EQ(shown->visible, 0x1C3);
    EXPECT_EQ(shown->selected, Tab::Clipboard);

    // Hiding the selected tab moves the selection to the first visible one.
    set.visible = mask_of({Tab::Templates, Tab::Clipboard, Tab::Settings});
    const std::optional<TabSet> hidden = toggle_tab(set, Tab::Clipboard);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->visible, mask_of({Tab::Templates, Tab::Settings}));
    // In the default order Templates (8) comes before Settings (5), so it takes the selection.
    EXPECT_EQ(hidden->selected, Tab::Templates);

    // ...or to Settings when nothing else is left.
    const std::optional<TabSet> settings_only = toggle_tab(*hidden, Tab::Templates);
    ASSERT_TRUE(settings_only);
    EXPECT_EQ(settings_only->visible, tab_bit(Tab::Settings));
    EXPECT_EQ(settings_only->selected, Tab::Settings);

    // The last visible tab, Settings included, cannot be hidden.
    EXPECT_FALSE(toggle_tab(*settings_only, Tab::Settings));
    set.visible = tab_bit(Tab::NowPlaying);
    // A refusal is an empty optional: hiding the only visible tab or toggling an id above 8 both
    // give one.
    EXPECT_FALSE(toggle_tab(set, Tab::NowPlaying));
    EXPECT_FALSE(toggle_tab(set, static_cast<Tab>(9)));
    EXPECT_FALSE(toggle_tab(set, static_cast<Tab>(200)));
}

TEST(TabSetOps, MoveTabKeepsHiddenSlotsAndSettings) {
    TabSet set;  // order 0,6,7,8,4,1,2,3,5; visible 0,6,7,8
    // Only visible tabs move: the result is 7,0,6,8, then the hidden 4,1,2,3 and Settings' 5 in
    // their old slots.
    ASSERT_TRUE(move_tab(set, Tab::Clipboard, Tab::NowPlaying, DropSide::Before));
    EXPECT_EQ(set.order, (TabOrder{Tab::Clipboard, Tab::NowPlaying, Tab::Screenshots,
                                   Tab::Templates, Tab::FileShelf, Tab::Calendar, Tab::Todo,
                                   Tab::FocusTimer, Tab::Settings}));

    // Hidden tabs interleaved with visible ones keep their places.
    set.order = {Tab::NowPlaying, Tab::FileShelf,  Tab::Screenshots, Tab::Calendar, Tab::Clipboard,
                 Tab::Templates,  Tab::Todo,       Tab::FocusTimer,  Tab::Settings};
    // The visible tabs fill slots 0, 2, 4 and 5; moving Now Playing after Templates reorders just
    // them to Screenshots, Clipboard, Templates, Now Playing and writes them back into those
    // slots, so FileShelf and Calendar stay at 1 and 3.
    ASSERT_TRUE(move_tab(set, Tab::NowPlaying, Tab::Templates, DropSide::After));
    EXPECT_EQ(set.order, (TabOrder{Tab::Screenshots, Tab::FileShelf, Tab::Clipboard, Tab::Calendar,
                                   Tab::Templates, Tab::NowPlaying, Tab::Todo, Tab::FocusTimer,
                                   Tab::Settings}));
    // This restores the visible sequence, putting Now Playing back in slot 0 with FileShelf still
    // at 1.
    ASSERT_TRUE(move_tab(set, Tab::NowPlaying, Tab::Screenshots, DropSide::Before));
    EXPECT_EQ(set.order[0], Tab::NowPlaying);
    EXPECT_EQ(set.order[1], Tab::FileShelf);
    EXPECT_EQ(set.order[2], Tab::Screenshots);

    // Each refused move must return false and leave the set equal to this copy, including moves
    // that would change nothing because the tab already sits on that side.
    const TabSet before = set;
    const struct {
        const char* name;
        Tab dragged;
        Tab target;
        DropSide side;
    } refused[] = {
        {"onto itself", Tab::Clipboard, Tab::Clipboard, DropSide::Before},
        {"Settings dragged", Tab::Settings, Tab::NowPlaying, DropSide::Before},
        {"onto Settings", Tab::Clipboard, Tab::Settings, DropSide::Before},
        {"hidden dragged", Tab::Calendar, Tab::NowPlaying, DropSide::Before},
        {"hidden target", Tab::Clipboard, Tab::Calendar, DropSide::After},
        {"bad dragged id", static_cast<Tab>(9), Tab::NowPlaying, DropSide::Before},
        {"bad target id", Tab::Clipboard, static_cast<Tab>(12), DropSide::Before},
        {"no side", Tab::Clipboard, Tab::NowPlaying, DropSide::None},
        {"already there", Tab::NowPlaying, Tab::Screenshots, DropSide::Before},
        {"already after", Tab::Screenshots, Tab::NowPlaying, DropSide::After},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(move_tab(set, c.dragged, c.target, c.side));
        EXPECT_EQ(set, before);
    }
    // Settings visible still keeps the last slot.
    set.visible |= tab_bit(Tab::Settings);
    ASSERT_TRUE(move_tab(set, Tab::NowPlaying, Tab::Templates, DropSide::After));
    EXPECT_EQ(set.order.back(), Tab::Settings);
}

TEST(TabSetOps, Labels) {
    EXPECT_EQ(tab_label(Tab::NowPlaying), "Now Playing");
    EXPECT_EQ(tab_label(Tab::Todo), "To-do");
    EXPECT_EQ(tab_label(Tab::Templates), "Templates");
    // An id above 8 has an empty label and no Tab from tab_from_id, while id 8 maps to Templates.
    EXPECT_EQ(tab_label(static_cast<Tab>(9)), "");
    EXPECT_EQ(tab_from_id(8), Tab::Templates);
    EXPECT_FALSE(tab_from_id(9));
}

}  // namespace
}  // namespace halvane
