#include <gtest/gtest.h>

#include "shelf/shelf_fakes.h"
#include "shelf/shelf_page.h"

namespace halvane::shelf {
namespace {

using testing::FakeHost;
using testing::ShelfPageTest;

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

}  // namespace
}  // namespace halvane::shelf
