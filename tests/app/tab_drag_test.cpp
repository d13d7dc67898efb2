/*
 * Tests the tab-reordering drag. drop_position maps a pointer point in the tab band to a tab and a
 * side. The press, move, release and cancel handlers drive a TabDrag through None, Pressed and
 * Dragging, and report effects such as capture, repaint, select and save_edition. The geometry
 * comes from bar_for on the default TabSet, so every expected slot and midpoint below follows from
 * that layout. A press must arm the drag before moves and releases are handled, and a release or
 * cancel makes the drag inactive again, after which later events go unhandled.
 */
#include "app/tab_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace halvane {
namespace {

// A simple tab bar: visible tabs (Settings aside) in order at x = 26, 64,
// 102, ..., 34 wide, in a 540-wide open panel.
TabBarGeometry bar_for(const TabSet& set) {
    TabBarGeometry bar;
    bar.panel_open = true;
    bar.panel_width = 540;
    float x = 26;
    for (Tab t : set.order) {
        if (t == Tab::Settings) continue;
        bar.slots[tab_id(t)] = TabSlot{x, 34};
        // A hidden tab still gets a slot at the current x, but x advances only past visible tabs,
        // so a hidden tab shares the slot of the next visible one.
        if (set.is_visible(t)) x += 38;
    }
    // Settings sits outside the running layout, at 540 - 60 = 480.
    bar.slots[tab_id(Tab::Settings)] = TabSlot{bar.panel_width - 60, 34};
    return bar;
}

// Default set: Now Playing [26,60), Screenshots [64,98), Clipboard [102,136),
// Templates [140,174); midpoints 43, 81, 119, 157.
TEST(DropPosition, Table) {
    const TabSet set;
    const TabBarGeometry bar = bar_for(set);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Points along the band work like this: past a tab's midpoint means before the next visible
    // tab, past the last midpoint means after the last tab, and a target that would leave the
    // dragged tab where it is gives None. For example, Screenshots at 80.9, just left of its own
    // midpoint 81, would go before itself. The edge cases pin the band to x from 0 up to but not
    // including 476, and y from 0 up to but not including 48.
    const struct {
        const char* name;
        Tab dragged;
        PointF at;
        DropTarget want;
    } cases[] = {
        {"left half of the first", Tab::Clipboard, {30, 20}, {Tab::NowPlaying, DropSide::Before}},
        {"band starts at x 0", Tab::Clipboard, {0, 0}, {Tab::NowPlaying, DropSide::Before}},
        {"right half goes before the next", Tab::Clipboard, {43, 20},
         {Tab::Screenshots, DropSide::Before}},
        {"over itself", Tab::Clipboard, {110, 20}, {Tab::Clipboard, DropSide::None}},
        {"just before the own midpoint", Tab::Screenshots, {80.9f, 20},
         {Tab::Screenshots, DropSide::None}},
        {"past the last midpoint", Tab::Clipboard, {157, 47.9f},
         {Tab::Templates, DropSide::After}},
        {"far right of the band", Tab::NowPlaying, {475, 20}, {Tab::Templates, DropSide::After}},
        {"past the end while dragging the last", Tab::Templates, {300, 20},
         {Tab::Templates, DropSide::None}},
        {"right band edge", Tab::Clipboard, {476, 20}, {Tab::Clipboard, DropSide::None}},
        {"below the band", Tab::Clipboard, {30, 48}, {Tab::Clipboard, DropSide::None}},
        {"left of the panel", Tab::Clipboard, {-0.5f, 20}, {Tab::Clipboard, DropSide::None}},
        {"above the panel", Tab::Clipboard, {30, -1}, {Tab::Clipboard, DropSide::None}},
        {"not a number", Tab::Clipboard, {nan, 20}, {Tab::Clipboard, DropSide::None}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DropTarget got = drop_position(set, c.dragged, c.at, bar);
        EXPECT_EQ(got.side, c.want.side);
        // With side None the tab is not compared, so the tab in each None case is only filler.
        if (c.want.side != DropSide::None) {
            EXPECT_EQ(got.tab, c.want.tab);
        }
    }

    TabBarGeometry closed = bar;
    // The same point that targets NowPlaying with the panel open gives None once the panel is
    // closed.
    closed.panel_open = false;
    EXPECT_EQ(drop_position(set, Tab::Clipboard, {30, 20}, closed).side, DropSide::None);

    // Hidden tabs and Settings are skipped even where their slots overlap.
    TabSet only_settings;
    // Only Settings is visible, so no tab can take the drop even though x 30 lies in the shared
    // slot of NowPlaying and the hidden tabs.
    only_settings.visible = tab_bit(Tab::Settings);
    EXPECT_EQ(drop_position(only_settings, Tab::Clipboard, {30, 20}, bar).side, DropSide::None);
}

TEST(DragDistance, FromSystemMetrics) {
    // The metrics are divided by the scale: 4 / 2 = 2 and 6 / 2 = 3.
    const DragDistance d = drag_distance_from_metrics(4, 6, 2.0f);
    EXPECT_FLOAT_EQ(d.x, 2.0f);
    EXPECT_FLOAT_EQ(d.y, 3.0f);
    // Zero and negative metrics are raised to 1.
    const DragDistance tiny = drag_distance_from_metrics(0, -3, 1.0f);
    EXPECT_FLOAT_EQ(tiny.x, 1.0f);
    EXPECT_FLOAT_EQ(tiny.y, 1.0f);
    // A zero scale leaves the metric undivided, so 4 stays 4.
    const DragDistance bad_scale = drag_distance_from_metrics(4, 4, 0.0f);
    EXPECT_FLOAT_EQ(bad_scale.x, 4.0f);
}

class TabDragTest : public ::testing::Test {
protected:
    TabSet set;
    // bar is built from set, so set must stay declared before it or the initializer would read an
    // unconstructed set.
    TabBarGeometry bar = bar_for(set);
    TabDrag drag;
    const DragDistance distance{4, 4};
};

TEST_F(TabDragTest, PressArmsOnlyVisibleMovableTabs) {
    EXPECT_FALSE(tab_drag_press(drag, set, Tab::Settings, {514, 20}).handled);
    // Calendar is pressed at x 30, inside NowPlaying's slot, which shows that visibility and not
    // hit position decides.
    EXPECT_FALSE(tab_drag_press(drag, set, Tab::Calendar, {30, 20}).handled);  // hidden
    EXPECT_FALSE(drag.active());

    const TabDragEffect fx = tab_drag_press(drag, set, Tab::Clipboard, {110, 20});
    EXPECT_TRUE(fx.handled);
    EXPECT_TRUE(fx.capture);
    EXPECT_EQ(drag.state, TabDragState::Pressed);
    EXPECT_EQ(drag.tab, Tab::Clipboard);
    EXPECT_TRUE(drag.active());
}

TEST_F(TabDragTest, ShortMoveStaysAClick) {
    tab_drag_press(drag, set, Tab::Clipboard, {110, 20});
    // A move of 3.9 on both axes stays under the 4-unit distance, so the press remains a click and
    // nothing repaints.
    const TabDragEffect moved = tab_drag_move(drag, set, {113.9f, 23.9f}, distance, bar);
    EXPECT_TRUE(moved.handled);
    EXPECT_FALSE(moved.repaint);
    EXPECT_EQ(drag.state, TabDragState::Pressed);

    const TabSet before = set;
    const TabDragEffect up = tab_drag_release(drag, set, {113.9f, 23.9f}, Tab::Clipboard, bar);
    EXPECT_EQ(up.select, Tab::Clipboard);
    EXPECT_TRUE(up.ended);
    EXPECT_TRUE(up.release_capture);
    EXPECT_FALSE(up.save_edition);
    EXPECT_EQ(set, before);
    EXPECT_FALSE(drag.active());
}

TEST_F(TabDragTest, ClickSelectsOnlyWhenReleasedOnTheSameGatedTab) {
    tab_drag_press(drag, set, Tab::Clipboard, {110, 20});
    // Released over another tab, or over no tab, a click selects nothing.
    EXPECT_FALSE(tab_drag_release(drag, set, {150, 20}, Tab::Templates, bar).select);
    tab_drag_press(drag, set, Tab::Clipboard, {110, 20});
    EXPECT_FALSE(tab_drag_release(drag, set, {110, 20}, std::nullopt, bar).select);
}

TEST_F(TabDragTest, DragStartsAtTheThresholdOnEitherAxis) {
    // Exactly 4 units in either direction on either axis is enough to start the drag.
    for (PointF to : {PointF{114, 20}, PointF{106, 20}, PointF{110, 24}, PointF{110, 16}}) {
        drag = TabDrag{};
        tab_drag_press(drag, set, Tab::Clipboard, {110, 20});
        const TabDragEffect fx = tab_drag_move(drag, set, to, distance, bar);
        EXPECT_EQ(drag.state, TabDragState::Dragging) << to.x << "," << to.y;
        EXPECT_TRUE(fx.repaint);
    }
    // A zero distance still needs one unit of movement.
    drag = TabDrag{};
    tab_drag_press(drag, set, Tab::Clipboard, {110, 20});
    // A 0.5-unit move with a zero distance stays Pressed, so the threshold is never below 1.
    tab_drag_move(drag, set, {110.5f, 20}, DragDistance{0, 0}, bar);
    EXPECT_EQ(drag.state, TabDragState::Pressed);
}

TEST_F(TabDragTest, DropBeforeNowPlayingMovesAndSaves) {
    tab_drag_press(drag, set, Tab::Clipboard, {110, 20});
    // x 90 is in the right half of Screenshots, past its midpoint 81, which means before
    // Clipboard, the dragged tab itself, hence side None.
    tab_drag_move(drag, set, {90, 20}, distance, bar);
    EXPECT_EQ(drag.target.tab, Tab::Clipboard);
    EXPECT_EQ(drag.target.side, DropSide::None);

    // Repaint only when the target or side changes.
    EXPECT_TRUE(tab_drag_move(drag, set, {30, 20}, distance, bar).repaint);
    EXPECT_EQ(drag.target, (DropTarget{Tab::NowPlaying, DropSide::Before}));
    // This is the same target as the previous move, so there is no repaint.
    EXPECT_FALSE(tab_drag_move(drag, set, {32, 22}, distance, bar).repaint);
    EXPECT_TRUE(tab_drag_move(drag, set, {32, 60}, distance, bar).repaint);  // left the band
    EXPECT_EQ(drag.target.side, DropSide::None);

    // The drop is taken from the release point {30, 20}, not from the last move's target, which
    // was None after leaving the band.
    const TabDragEffect up = tab_drag_release(drag, set, {30, 20}, Tab::NowPlaying, bar);
    EXPECT_TRUE(up.save_edition);
    EXPECT_TRUE(up.release_capture);
    EXPECT_TRUE(up.ended);
    EXPECT_FALSE(up.select);  // a drag is never a click
    EXPECT_EQ(set.order[0], Tab::Clipboard);
    EXPECT_EQ(set.order[1], Tab::NowPlaying);
    EXPECT_EQ(set.order[2], Tab::Screenshots);
    EXPECT_EQ(set.order[3], Tab::Templates);
    EXPECT_EQ(drag.state, TabDragState::None);
}

TEST_F(TabDragTest, DropAfterTheLastTab) {
    tab_drag_press(drag, set, Tab::NowPlaying, {30, 20});
    // x 200 is past Templates' midpoint 157, so NowPlaying goes after Templates.
    tab_drag_move(drag, set, {200, 20}, distance, bar);
    const TabDragEffect up = tab_drag_release(drag, set, {200, 20}, std::nullopt, bar);
    EXPECT_TRUE(up.save_edition);
    EXPECT_EQ(set.order[0], Tab::Screenshots);
    // NowPlaying lands directly after Templates, while Settings keeps index 8.
    EXPECT_EQ(set.order[3], Tab::NowPlaying);
    EXPECT_EQ(set.order[8], Tab::Settings);
}

TEST_F(TabDragTest, DropWithoutEffectDoesNotSave) {
    const TabSet before = set;
    // Released over itself, outside the band, or where the order stays the same.
    for (PointF at : {PointF{110, 20}, PointF{110, 100}, PointF{90, 20}}) {
        // The previous release ended the drag, so each round must press again.
        tab_drag_press(drag, set, Tab::Clipboard, {110, 20});
        tab_drag_move(drag, set, {130, 20}, distance, bar);
        const TabDragEffect up = tab_drag_release(drag, set, at, Tab::Clipboard, bar);
        EXPECT_FALSE(up.save_edition) << at.x << "," << at.y;
        EXPECT_TRUE(up.ended);
        EXPECT_EQ(set, before);
    }
    // Just past Clipboard's midpoint, Screenshots lands before Templates,
    // that is after Clipboard.
    tab_drag_press(drag, set, Tab::Screenshots, {70, 20});
    // x 120 is just past Clipboard's midpoint 119.
    tab_drag_move(drag, set, {120, 20}, distance, bar);
    EXPECT_EQ(drag.target, (DropTarget{Tab::Templates, DropSide::Before}));
    EXPECT_TRUE(tab_drag_release(drag, set, {120, 20}, std::nullopt, bar).save_edition);
    EXPECT_EQ(set.order[1], Tab::Clipboard);
    EXPECT_EQ(set.order[2], Tab::Screenshots);
}

TEST_F(TabDragTest, CancelEndsWithoutDropping) {
    // CaptureChanged means the capture is already gone, so only the other two reasons ask for it
    // to be released.
    const struct {
        TabDragCancel why;
        bool release_capture;
    } cases[] = {
        {TabDragCancel::CaptureChanged, false},
        {TabDragCancel::CancelMode, true},
        {TabDragCancel::Escape, true},
    };
    for (const auto& c : cases) {
        const TabSet before = set;
        tab_drag_press(drag, set, Tab::Clipboard, {110, 20});
        tab_drag_move(drag, set, {30, 20}, distance, bar);
        const TabDragEffect fx = tab_drag_cancel(drag, c.why);
        EXPECT_TRUE(fx.handled);
        EXPECT_TRUE(fx.ended);
        EXPECT_EQ(fx.release_capture, c.release_capture);
        EXPECT_FALSE(fx.save_edition);
        EXPECT_FALSE(drag.active());
        EXPECT_EQ(set, before);
        // Releasing the capture sends WM_CAPTURECHANGED: it finds no drag.
        EXPECT_FALSE(tab_drag_cancel(drag, TabDragCancel::CaptureChanged).handled);
        // A later button-up and move are not the drag's either.
        EXPECT_FALSE(tab_drag_release(drag, set, {30, 20}, Tab::NowPlaying, bar).handled);
        EXPECT_FALSE(tab_drag_move(drag, set, {30, 20}, distance, bar).handled);
    }
}

TEST_F(TabDragTest, SecondPressDuringADragIsIgnored) {
    tab_drag_press(drag, set, Tab::Clipboard, {110, 20});
    // A press while one is already armed is refused, and the armed tab stays Clipboard.
    EXPECT_FALSE(tab_drag_press(drag, set, Tab::NowPlaying, {30, 20}).handled);
    EXPECT_EQ(drag.tab, Tab::Clipboard);
}

}  // namespace
}  // namespace halvane
