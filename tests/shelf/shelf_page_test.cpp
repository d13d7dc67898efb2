#include <gtest/gtest.h>

#include "text/translate.h"
#include "render/recording_canvas.h"
#include "render/tab_bar.h"
#include "shelf/shelf_fakes.h"
#include "shelf/shelf_page.h"

namespace halvane::shelf {
namespace {

using testing::FakeFiles;
using testing::FakeHost;

// A shelf over a fake file system with a few known files.
class ShelfPageTest : public ::testing::Test {
protected:
    ShelfPageTest() : page(files.fn()) {
        for (const char* p : {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt", "C:\\e.txt",
                              "C:\\f.txt"})
            files.file(p);
    }
    void add(std::vector<std::string> paths) { page.add_paths(paths, host); }
    std::vector<std::string> paths_of(const std::vector<ShelfItem>& items) {
        std::vector<std::string> out;
        for (const auto& it : items) out.push_back(it.is_group() ? "G:" + std::to_string(it.members.size()) : it.path);
        return out;
    }
    // Centre of card i of the shown strip.
    PointF card_centre(size_t i) {
        return PointF{card_x(page.shown().size(), i, page.scroll) + 60, 130};
    }

    FakeFiles files;
    FakeHost host;
    ShelfPage page;
};

// --- geometry --------------------------------------------------------------------

TEST(ShelfGeometry, StripCentresThenScrolls) {
    EXPECT_FLOAT_EQ(strip_width(4), 516);
    EXPECT_FLOAT_EQ(card_x(4, 0, 0), 12);
    EXPECT_FLOAT_EQ(card_x(4, 3, 500), 12 + 3 * 132);  // fits: scroll ignored
    EXPECT_FLOAT_EQ(card_x(1, 0, 0), 210);
    EXPECT_FLOAT_EQ(strip_width(5), 648);
    EXPECT_FLOAT_EQ(max_scroll(5), 132);
    EXPECT_FLOAT_EQ(card_x(5, 0, 0), 12);
    EXPECT_FLOAT_EQ(card_x(5, 0, 60), -48);
    EXPECT_FLOAT_EQ(card_x(5, 4, 1000), 12 - 132 + 4 * 132);  // scroll capped at the end
    EXPECT_FLOAT_EQ(max_scroll(0), 0);
}

TEST(ShelfGeometry, HitRules) {
    // 2 cards: x = 144 and 276.
    const struct {
        PointF p;
        CardHit hit;
    } cases[] = {
        {{144, 62}, {0, false}},  {{264, 180}, {0, false}}, {{265, 120}, {-1, false}},
        {{276, 120}, {1, false}}, {{200, 61.9f}, {-1, false}}, {{200, 180.1f}, {-1, false}},
        {{160, 76}, {0, true}},   {{160, 86}, {0, true}},   {{167, 83}, {0, true}},
        {{168, 84}, {0, false}},  {{292, 70}, {1, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hit_card(2, 0, c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST(ShelfGeometry, ShortensNames) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"quarterly-report-final.pdf", "quarterly....pdf"},
        {"exactly16chars.t", "exactly16chars.t"},
        {"seventeen-chars.x", "seventeen-c....x"},
        {".hidden-config-file", ".hidden-confi..."},     // dot first
        {"trailing-dot-name.", "trailing-dot-..."},       // dot last
        {"a.very-long-extension", "a.very-long-e..."},    // extension part of 12+
        {"abcdefghij.extension", "abc....extension"},     // 10 + dot = 11
        {"отчёт-за-квартал.docx", "отчёт-за....docx"},    // counted in characters
    };
    for (const auto& c : cases) EXPECT_EQ(shorten_name(c.name), c.shown) << c.name;
}

TEST(ShelfGeometry, Breadcrumb) {
    EXPECT_EQ(render::breadcrumb_rect(200, 540), (RectF{216, 10, 130, 24}));
    EXPECT_EQ(render::breadcrumb_rect(350, 540), (RectF{366, 10, 46, 24}));
    EXPECT_EQ(render::breadcrumb_rect(450, 540).w, 0);
}

// --- model operations -----------------------------------------------------------------

TEST_F(ShelfPageTest, AppendsAndSkipsAsciiCaseDuplicates) {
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
    EXPECT_EQ(page.add_paths(paths, host), 3000u);
    EXPECT_EQ(page.add_paths(paths, host), 0u);
    EXPECT_EQ(page.items.size(), 3000u);
    EXPECT_EQ(lookups, 3000);
    EXPECT_EQ(page.add_paths(std::vector<std::string>{"C:\\drop\\É.txt", "C:\\drop\\é.txt"}, host), 2u);
}

TEST_F(ShelfPageTest, DropOntoCardMakesGroup) {
    add({"C:\\b.txt"});
    page.external_target = 0;
    host.cursor = PointF{270, 100};  // over the single card (x 210..330)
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
    host.shelf_current = false;
    add({"C:\\f.txt"});
    EXPECT_EQ(paths_of(page.items), (std::vector<std::string>{"G:4", "C:\\e.txt", "C:\\f.txt"}));
}

TEST_F(ShelfPageTest, EdgeCaseDropATxtOnBTxt) {
    add({"C:\\b.txt"});
    host.cursor = PointF{270, 100};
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
    host.cursor = PointF{0, 0};
    add({"C:\\d.txt", "C:\\A.txt"});
    EXPECT_EQ(paths_of(page.items[0].members),
              (std::vector<std::string>{"C:\\a.txt", "C:\\b.txt", "C:\\d.txt"}));
    EXPECT_EQ(page.items[0].size_label, "3 items");
    EXPECT_EQ(page.items.size(), 2u);
}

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
            EXPECT_EQ(it.size_label, std::to_string(it.members.size()) + " items") << c.what;
            break;
        }
    }
    // Group onto group: the members move over.
    page.clear();
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt"});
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
    page.hover_card = 2;
    page.remove_member(0, 1);
    EXPECT_TRUE(page.folder_open);
    EXPECT_EQ(page.hover_card, -1);
    EXPECT_EQ(page.items[0].size_label, "2 items");
    page.remove_member(0, 7);
    page.remove_member(1, 0);  // not a group
    EXPECT_EQ(page.items.size(), 2u);

    page.scroll = 30;
    page.remove_member(0, 0);  // one left: becomes plain, view closes
    EXPECT_EQ(paths_of(page.items), (std::vector<std::string>{"C:\\c.txt", "C:\\d.txt"}));
    EXPECT_FALSE(page.folder_open);
    EXPECT_EQ(page.scroll, 0);
}

TEST_F(ShelfPageTest, SmokeTestSequence) {
    add({"test_shelf_file.txt"});
    add({"test_shelf_file_2.txt"});
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].size_label, "--");
    page.group_items(1, 0);
    ASSERT_EQ(page.items.size(), 1u);
    page.open_folder(0);
    ASSERT_NE(page.open_group(), nullptr);
    EXPECT_EQ(page.open_group()->members.size(), 2u);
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
    page.remove_item(0);
    EXPECT_EQ(page.scroll, 132);  // five left: kept within the shorter strip
    page.remove_item(0);
    EXPECT_EQ(page.scroll, 0);
    page.remove_item(9);
    EXPECT_EQ(page.items.size(), 4u);
}

// --- input ----------------------------------------------------------------------------

TEST_F(ShelfPageTest, DragThreshold) {
    add({"C:\\a.txt"});
    const PointF c = card_centre(0);
    for (float move : {3.0f, 4.0f}) {
        host = FakeHost{};
        ASSERT_TRUE(page.on_press(c, host));
        EXPECT_TRUE(host.captured);
        page.on_move(PointF{c.x + move, c.y}, true, host);
        EXPECT_EQ(page.dragging, move >= 4) << move;
        page.on_release(PointF{c.x + move, c.y}, host);
        EXPECT_FALSE(host.captured);
        EXPECT_FALSE(page.holds_pointer());
        EXPECT_EQ(host.opened.size(), move < 4 ? 1u : 0u) << move;
    }
    // Diagonal distance counts: (3, 3) is beyond 4.
    page.on_press(c, host);
    page.on_move(PointF{c.x + 3, c.y + 3}, true, host);
    EXPECT_TRUE(page.dragging);
    page.cancel_press(host);
}

TEST_F(ShelfPageTest, DragOntoCardGroups) {
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"});
    page.on_press(card_centre(2), host);
    page.on_move(card_centre(1), true, host);
    EXPECT_EQ(page.internal_target, 1);
    page.on_move(card_centre(2), true, host);  // over itself: no target
    EXPECT_EQ(page.internal_target, -1);
    page.on_move(card_centre(0), true, host);
    EXPECT_EQ(page.internal_target, 0);
    host.outside = true;  // released outside the window: the panel closes too
    page.on_release(card_centre(0), host);
    EXPECT_EQ(paths_of(page.items), (std::vector<std::string>{"G:2", "C:\\b.txt"}));
    EXPECT_EQ(host.panel_closes, 1);
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(page.internal_target, -1);
}

TEST_F(ShelfPageTest, DragLeavingPanelGoesToSystem) {
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"});
    page.group_items(1, 0);  // G[a, b], c
    page.on_press(card_centre(0), host);
    page.on_move(PointF{card_centre(0).x + 10, 130}, true, host);
    EXPECT_TRUE(host.drag_outs.empty());
    page.on_move(PointF{300, 260}, false, host);
    ASSERT_EQ(host.drag_outs.size(), 1u);
    EXPECT_EQ(host.drag_outs[0], (std::vector<std::string>{"C:\\a.txt", "C:\\b.txt"}));
    EXPECT_FALSE(host.captured);
    EXPECT_FALSE(page.holds_pointer());
    page.on_release(PointF{300, 260}, host);  // the button-up after the system drag
    EXPECT_EQ(page.items.size(), 2u);
    EXPECT_TRUE(host.opened.empty());

    // In an open group the drag leaves at once, with the member's path.
    page.open_folder(0);
    page.on_press(card_centre(1), host);
    page.on_move(PointF{card_centre(1).x, 140}, true, host);
    ASSERT_EQ(host.drag_outs.size(), 2u);
    EXPECT_EQ(host.drag_outs[1], (std::vector<std::string>{"C:\\b.txt"}));
}

TEST_F(ShelfPageTest, Clicks) {
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"});
    page.group_items(1, 0);  // G[a, b], c
    auto click = [&](PointF p) {
        page.on_press(p, host);
        page.on_release(p, host);
    };
    click(card_centre(1));
    EXPECT_EQ(host.opened, (std::vector<std::string>{"C:\\c.txt"}));
    click(card_centre(0));
    ASSERT_TRUE(page.folder_open);
    EXPECT_EQ(page.folder_index, 0u);
    click(card_centre(1));
    EXPECT_EQ(host.opened.back(), "C:\\b.txt");

    // The badge of a member removes it; one left closes the group view.
    click(PointF{card_x(2, 0, 0) + 16, 76});
    EXPECT_FALSE(page.folder_open);
    EXPECT_EQ(paths_of(page.items), (std::vector<std::string>{"C:\\b.txt", "C:\\c.txt"}));

    // A top-level badge removes the item.
    click(PointF{card_x(2, 1, 0) + 16, 76});
    EXPECT_EQ(paths_of(page.items), (std::vector<std::string>{"C:\\b.txt"}));

    // With the cursor outside the window a click only closes the panel.
    host.outside = true;
    click(card_centre(0));
    EXPECT_EQ(host.panel_closes, 1);
    EXPECT_EQ(host.opened.size(), 2u);

    // A release without a press on the same element is no click.
    host.outside = false;
    page.on_release(card_centre(0), host);
    page.on_press(PointF{card_x(1, 0, 0) + 16, 76}, host);  // badge pressed...
    page.on_release(card_centre(0), host);                   // ...released on the card
    page.on_press(card_centre(0), host);                     // card pressed...
    page.on_release(PointF{card_x(1, 0, 0) + 16, 76}, host);  // ...released on the badge
    EXPECT_EQ(host.opened.size(), 2u);
    EXPECT_EQ(page.items.size(), 1u);

    // A group view whose group is gone closes on any click.
    host.outside = false;
    page.folder_open = true;
    page.folder_index = 0;
    click(PointF{10, 200});
    EXPECT_FALSE(page.folder_open);
}

TEST_F(ShelfPageTest, DropZoneChoosesFiles) {
    EXPECT_FALSE(page.on_press(PointF{20, 100}, host));
    page.on_release(PointF{20, 100}, host);
    EXPECT_EQ(host.dialogs, 0);
    // Press outside the zone, release inside: not a click on it.
    page.on_release(PointF{100, 100}, host);
    EXPECT_EQ(host.dialogs, 0);

    host.chosen = {"C:\\a.txt", "C:\\b.txt"};
    ASSERT_TRUE(page.on_press(PointF{515, 227}, host));
    EXPECT_EQ(page.pressed_element, kPressedDropZone);
    EXPECT_FALSE(host.captured);
    page.on_release(PointF{515, 227}, host);
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_EQ(page.pressed_element, -1);
    EXPECT_EQ(page.items.size(), 2u);
}

TEST_F(ShelfPageTest, RightClickReveals) {
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"});
    page.group_items(2, 1);  // a, G[b, c]
    page.on_right_click(card_centre(0), host);
    page.on_right_click(card_centre(1), host);
    page.on_right_click(PointF{card_centre(0).x, 40}, host);
    page.on_right_click(PointF{5, 130}, host);
    page.open_folder(1);
    page.on_right_click(card_centre(1), host);
    EXPECT_EQ(host.revealed, (std::vector<std::string>{"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}));
}

TEST_F(ShelfPageTest, WheelScrolls) {
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt", "C:\\e.txt"});
    page.on_wheel(PointF{200, 100}, -120, host);
    EXPECT_EQ(page.scroll, 60);
    page.on_wheel(PointF{200, 61}, -120, host);  // above the cards
    EXPECT_EQ(page.scroll, 60);
    page.on_wheel(PointF{200, 100}, -240, host);
    EXPECT_EQ(page.scroll, 132);
    page.on_wheel(PointF{200, 100}, 1200, host);
    EXPECT_EQ(page.scroll, 0);
}

TEST_F(ShelfPageTest, HoverAndDragOver) {
    page.on_move(PointF{100, 100}, true, host);
    EXPECT_TRUE(page.zone_hover);
    add({"C:\\a.txt", "C:\\b.txt"});
    page.on_move(PointF{card_x(2, 1, 0) + 16, 76}, true, host);
    EXPECT_EQ(page.hover_card, 1);
    EXPECT_EQ(page.hover_badge, 1);
    EXPECT_FALSE(page.zone_hover);
    const int before = host.invalidations;
    page.on_move(PointF{card_x(2, 1, 0) + 17, 76}, true, host);
    EXPECT_EQ(host.invalidations, before);  // nothing changed: no repaint

    page.on_drag_over(card_centre(0), host);
    EXPECT_EQ(page.external_target, 0);
    page.on_drag_over(PointF{270, 40}, host);
    EXPECT_EQ(page.external_target, -1);
    page.on_drag_over(card_centre(1), host);
    page.reset_transient(host);
    EXPECT_EQ(page.external_target, -1);
    EXPECT_EQ(page.hover_card, -1);
}

// --- painting ---------------------------------------------------------------------------

struct ShelfPaint : ShelfPageTest {
    render::RecordingCanvas canvas;
    render::PaintContext ctx{canvas};
    void SetUp() override { set_ui_english(true); }
    void TearDown() override { set_ui_english(false); }
};

bool has_rect(const render::RecordingCanvas& c, RectF r, float radius, render::Colour colour) {
    for (const auto& op : c.of_kind(render::OpKind::FillRoundRect))
        if (op.rect == r && op.radius == radius && op.colour == colour) return true;
    return false;
}

TEST_F(ShelfPaint, EmptyShelfDrawsDropZone) {
    paint_shelf(ctx, page, 1, 0);
    EXPECT_TRUE(has_rect(canvas, {24, 62, 492, 166}, 16, render::FieldBorder));
    EXPECT_TRUE(has_rect(canvas, {25, 63, 490, 164}, 15, render::FieldFill));
    const auto icons = canvas.of_kind(render::OpKind::Icon);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].icon, 4);
    EXPECT_EQ(icons[0].rect.x, 258);
    EXPECT_EQ(icons[0].colour, render::TextSecondary);
    const auto* title = canvas.find_text("Drop files here");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect, (RectF{24, 122, 492, 22}));
    EXPECT_EQ(title->font, render::FontSlot::Font15m);

    canvas.clear();
    page.zone_hover = true;
    page.pressed_element = kPressedDropZone;
    ctx.content_slide = -9;
    paint_shelf(ctx, page, 1, 10);
    EXPECT_TRUE(has_rect(canvas, {34, 53, 492, 166}, 16, render::hex(0x4E4E54)));
    EXPECT_TRUE(has_rect(canvas, {35, 54, 490, 164}, 15, render::hex(0x18181A)));
}

TEST_F(ShelfPaint, FileCardLayout) {
    files.file("C:\\quarterly-report-final.pdf", 1536);
    add({"C:\\quarterly-report-final.pdf"});
    const ShelfItem& item = page.items[0];
    draw_file_card(ctx, item, 100, 62, 0.5f, 20);
    const auto polys = canvas.of_kind(render::OpKind::FillPolygon);
    ASSERT_EQ(polys.size(), 2u);  // page and folded corner
    EXPECT_EQ(polys[0].points.front(), (PointF{161, 72}));
    EXPECT_EQ(polys[0].colour, render::fade(render::hex(0xECECF0), 0.5f));
    const auto* ext = canvas.find_text("PDF");
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->rect, (RectF{161, 103, 38, 14}));
    EXPECT_EQ(ext->colour, render::fade(render::hex(0x0A84FF), 0.5f));
    ASSERT_NE(canvas.find_text("quarterly....pdf"), nullptr);
    EXPECT_EQ(canvas.find_text("quarterly....pdf")->rect, (RectF{124, 128, 112, 18}));
    ASSERT_NE(canvas.find_text("1.5 KB"), nullptr);
    EXPECT_EQ(canvas.of_kind(render::OpKind::FillRoundRect).size(), 3u);  // the three lines
    EXPECT_TRUE(has_rect(canvas, {168, 86, 18, 2}, 1, render::fade(render::hex(0xC4C4CC), 0.5f)));

    // A group: folder icon with the member count, no page.
    canvas.clear();
    draw_file_card(ctx, make_group({item, item, item}), 0, 62, 1, 0);
    EXPECT_TRUE(canvas.of_kind(render::OpKind::FillPolygon).empty());
    EXPECT_TRUE(has_rect(canvas, {35, 78, 20, 10}, 3, render::hex(0x3A7CCC)));
    EXPECT_TRUE(has_rect(canvas, {35, 88, 50, 32}, 5, render::hex(0x62A9F0)));
    ASSERT_NE(canvas.find_text("3"), nullptr);
    EXPECT_EQ(canvas.find_text("3")->rect, (RectF{35, 90, 50, 30}));
    ASSERT_NE(canvas.find_text("3 items"), nullptr);

    // A thumbnail replaces the icon.
    canvas.clear();
    RectF dest{};
    CardThumbnail thumb{200, 50, [&](const RectF& r, float radius, float o) {
                            dest = r;
                            EXPECT_EQ(radius, 5);
                            EXPECT_EQ(o, 1);
                        }};
    draw_file_card(ctx, item, 0, 62, 1, 0, &thumb);
    EXPECT_EQ(dest, (RectF{12, 72 + 12, 96, 24}));
    EXPECT_TRUE(canvas.of_kind(render::OpKind::FillPolygon).empty());
}

TEST_F(ShelfPaint, KindGlyphs) {
    const struct {
        const char* file;
        size_t polygons;  // page + corner + glyph shapes
        size_t rects;
    } cases[] = {
        {"C:\\x.png", 4, 3}, {"C:\\x.mp3", 3, 4}, {"C:\\x.rs", 5, 0}, {"C:\\x.zip", 2, 7},
        {"C:\\x.bin", 2, 3}, {"C:\\noext", 2, 3},
    };
    for (const auto& c : cases) {
        canvas.clear();
        draw_file_card(ctx, make_item(c.file, files.fn()), 0, 62, 1, 0);
        EXPECT_EQ(canvas.of_kind(render::OpKind::FillPolygon).size(), c.polygons) << c.file;
        EXPECT_EQ(canvas.of_kind(render::OpKind::FillRoundRect).size(), c.rects) << c.file;
    }
}

TEST_F(ShelfPaint, RussianSubtitles) {
    set_ui_english(false);
    files.file("C:\\big.iso", 3ull << 30);
    files.dir("C:\\dir");
    EXPECT_EQ(card_subtitle(make_item("C:\\a.txt", files.fn())), "10 Б");
    EXPECT_EQ(card_subtitle(make_item("C:\\big.iso", files.fn())), "3.0 ГБ");
    EXPECT_EQ(card_subtitle(make_item("C:\\gone", files.fn())), "--");
    EXPECT_EQ(card_subtitle(make_item("C:\\dir", files.fn())), std::string(translate("Folder")));
    const ShelfItem a = make_item("C:\\a.txt", files.fn());
    const struct {
        size_t n;
        const char* text;
    } groups[] = {{2, "2 файла"}, {5, "5 файлов"}, {11, "11 файлов"}, {21, "21 файл"}, {22, "22 файла"}};
    for (const auto& g : groups)
        EXPECT_EQ(card_subtitle(make_group(std::vector<ShelfItem>(g.n, a))), g.text);
}

TEST_F(ShelfPaint, CardsRingsBadgesAndFloatingCard) {
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"});  // x = 78, 210, 342
    page.hover_card = 1;
    page.hover_badge = 1;
    page.external_target = 2;
    paint_shelf(ctx, page, 1, 0);
    EXPECT_TRUE(has_rect(canvas, {210, 62, 120, 118}, 14, render::ControlFill));
    EXPECT_TRUE(has_rect(canvas, {342, 62, 120, 118}, 14, render::AccentBlue));
    EXPECT_TRUE(has_rect(canvas, {344, 64, 116, 114}, 12, render::hex(0x021D38)));
    EXPECT_TRUE(has_rect(canvas, {218, 68, 16, 16}, 8, render::hex(0x707076)));  // hovered badge

    // Dragging card 0 over card 1: no badges, the card at 30 %, a floating copy.
    canvas.clear();
    page.external_target = -1;
    page.on_press(card_centre(0), host);
    page.on_move(PointF{270, 120}, true, host);
    ASSERT_TRUE(page.dragging);
    paint_shelf(ctx, page, 1, 0);
    EXPECT_TRUE(has_rect(canvas, {210, 62, 120, 118}, 14, render::AccentBlue));
    EXPECT_FALSE(has_rect(canvas, {218, 68, 16, 16}, 8, render::hex(0x424246)));
    EXPECT_TRUE(has_rect(canvas, {210, 61, 120, 118}, 14, render::fade(render::hex(0x2C2C30), 0.96f)));
    const auto names = canvas.of_kind(render::OpKind::Text);
    int a_names = 0;
    for (const auto& op : names) {
        if (op.text != "a.txt") continue;
        ++a_names;
        EXPECT_EQ(op.colour, render::fade(render::TextPrimary, a_names == 1 ? 0.3f : 0.96f));
    }
    EXPECT_EQ(a_names, 2);
    page.cancel_press(host);

    // Off-strip cards are skipped; in a group view there are no rings.
    canvas.clear();
    page.group_items(1, 0);
    page.open_folder(0);
    page.external_target = 0;
    page.internal_target = 1;
    paint_shelf(ctx, page, 1, 0);
    EXPECT_FALSE(has_rect(canvas, {144, 62, 120, 118}, 14, render::AccentBlue));
    EXPECT_FALSE(has_rect(canvas, {276, 62, 120, 118}, 14, render::AccentBlue));

    canvas.clear();
    paint_shelf(ctx, page, 0.001f, 0);
    EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(ShelfPaint, BreadcrumbOnlyInGroupView) {
    add({"C:\\a.txt", "C:\\b.txt"});
    paint_shelf_breadcrumb(ctx, page, 200, 540, true, false, 1);
    EXPECT_TRUE(canvas.ops.empty());
    page.group_items(1, 0);
    page.open_folder(0);
    paint_shelf_breadcrumb(ctx, page, 200, 540, true, false, 1);
    EXPECT_TRUE(has_rect(canvas, {216, 10, 130, 24}, 12, render::ControlFill));
    const auto texts = canvas.of_kind(render::OpKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "\u2039  Shelf  /  Folder");
    EXPECT_EQ(texts[0].rect, (RectF{216, 12, 130, 20}));
    EXPECT_EQ(texts[0].colour, render::TextPrimary);
    canvas.clear();
    paint_shelf_breadcrumb(ctx, page, 200, 540, false, true, 1);
    EXPECT_TRUE(has_rect(canvas, {216, 10, 130, 24}, 12, render::ControlFillActive));
}

}  // namespace
}  // namespace halvane::shelf
