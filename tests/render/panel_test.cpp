/*
 * Checks the panel: the curves that turn animation fractions into opacities and slides, page
 * motion between tabs, clock text, tab-bar layout, drawing and hit testing, and the whole frame
 * painter. Layout flows from a TabBarState through layout_tab_bar to the per-tab slots given by
 * tab_slot, which the drawing and hit tests rely on. Several expectations are rebuilt from
 * tab_slot rather than hard-coded. TabBarFixture turns English on for each test and off
 * afterwards, because label text and widths follow the language. paint_panel_frame calls the page
 * and step painters it is given, and here they record strings so the tests can check order and
 * arguments.
 */
#include "render/panel.h"

#include <gtest/gtest.h>

#include "text/translate.h"
#include "render/recording_canvas.h"
#include "render/tab_bar.h"

namespace halvane::render {
namespace {

// content_ease stays 0 up to 0.12, gives 0.5 at 0.56 (halfway between 0.12 and 1), reaches 1 at 1,
// and treats NaN as 0. content_slide runs from -18 at 0 to 0 at 1, so at 0.5 it gives -9.
TEST(PanelValues, DerivedFromTheFractions) {
    EXPECT_EQ(notch::content_ease(0), 0);
    EXPECT_EQ(notch::content_ease(0.12), 0);
    EXPECT_FLOAT_EQ(notch::content_ease(0.56), 0.5f);
    EXPECT_EQ(notch::content_ease(1), 1);
    EXPECT_EQ(notch::content_ease(std::nan("")), 0);
    EXPECT_FLOAT_EQ(content_slide(0), -18);
    EXPECT_FLOAT_EQ(content_slide(0.5f), -9);
    EXPECT_EQ(content_slide(1), 0);

    // The first argument fades the collapsed content out by 0.4, and 0.2 gives 0.5. A value of
    // 0.55 in either of the other two arguments hides it entirely.
    EXPECT_EQ(collapsed_ease(0, 0, 0), 1);
    EXPECT_EQ(collapsed_ease(0.4, 0, 0), 0);    // minimal fades it out by 40 %
    EXPECT_EQ(collapsed_ease(0, 0.55, 0), 0);   // a banner hides it
    EXPECT_EQ(collapsed_ease(0, 0, 0.55), 0);   // so does opening
    EXPECT_FLOAT_EQ(collapsed_ease(0.2, 0, 0), 0.5f);

    // The third argument fades the clock, with 0.25 giving 0.5 and 0.5 giving 0. A value of 1 in
    // the second or fourth argument hides it outright.
    EXPECT_EQ(clock_opacity(0, 0, 0, 0), 1);
    EXPECT_EQ(clock_opacity(0, 0, 0.5, 0), 0);  // invisible from half open on
    EXPECT_FLOAT_EQ(clock_opacity(0, 0, 0.25, 0), 0.5f);
    EXPECT_EQ(clock_opacity(0, 1, 0, 0), 0);
    EXPECT_EQ(clock_opacity(0, 0, 0, 1), 0);    // the lyrics line takes its place

    // Now Playing and Templates use the full 540 width, while Calendar and Settings use 440.
    EXPECT_EQ(page_width(Tab::NowPlaying), 540);
    EXPECT_EQ(page_width(Tab::Calendar), 440);
    EXPECT_EQ(page_width(Tab::Settings), 440);
    EXPECT_EQ(page_width(Tab::Templates), 540);
}

// page_motion takes the page asked about, the from and to tabs, the progress and the order.
// Direction comes from the tabs' positions in that order, not from their ids.
TEST(PageMotion, FromAndToPagesCrossFadeInOppositeDirections) {
    const TabOrder order = kDefaultTabOrder;  // 0, 6, 7, 8, 4, 1, 2, 3, 5
    const Tab np = Tab::NowPlaying, clip = Tab::Clipboard, shots = Tab::Screenshots;
    using notch::page_motion;
    // Now Playing -> Clipboard (further right): the new page comes from +28.
    notch::PageMotion to = page_motion(clip, np, clip, 0, order);
    EXPECT_EQ(to.opacity, 0);
    EXPECT_FLOAT_EQ(to.offset, 28);
    notch::PageMotion from = page_motion(np, np, clip, 0, order);
    EXPECT_EQ(from.opacity, 1);
    EXPECT_EQ(from.offset, 0);

    // At 0.3 the incoming page is still invisible, and the outgoing page is already gone by 0.35.
    // The incoming page reaches 0.5 at 0.65, while the outgoing page has slid to -14 by 0.5.
    EXPECT_EQ(page_motion(clip, np, clip, 0.3, order).opacity, 0);
    EXPECT_EQ(page_motion(np, np, clip, 0.35, order).opacity, 0);
    EXPECT_FLOAT_EQ(page_motion(np, np, clip, 0.5, order).offset, -14);
    EXPECT_FLOAT_EQ(page_motion(clip, np, clip, 0.65, order).opacity, 0.5f);
    EXPECT_EQ(page_motion(shots, np, clip, 0.5, order).opacity, 0);  // bystander

    // And back: the new page comes from -28.
    EXPECT_FLOAT_EQ(page_motion(np, clip, np, 0, order).offset, -28);
    // Going back mirrors the signs, so the outgoing page moves right to +14.
    EXPECT_FLOAT_EQ(page_motion(clip, clip, np, 0.5, order).offset, 14);

    // Settled: only the current page, in place.
    const notch::PageMotion settled = page_motion(clip, clip, clip, 1, order);
    EXPECT_EQ(settled.opacity, 1);
    EXPECT_EQ(settled.offset, 0);
}

// In 24-hour form, English drops the hour's leading zero and other languages pad it. In 12-hour
// form, midnight shows as 12 and 13 as 1, with no leading zero and no suffix in either language.
TEST(ClockText, TwentyFourAndTwelveHourForms) {
    struct Case {
        int h, m;
        bool h24, english;
        const char* text;
    };
    const Case cases[] = {
        {9, 5, true, true, "9:05"},     {9, 5, true, false, "09:05"},
        {21, 5, true, true, "21:05"},   {0, 0, true, true, "0:00"},
        {0, 0, true, false, "00:00"},   {0, 0, false, true, "12:00"},
        {0, 0, false, false, "12:00"},  {12, 30, false, true, "12:30"},
        {13, 7, false, false, "1:07"},  {23, 59, false, true, "11:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clock_text(c.h, c.m, c.h24, c.english), c.text) << c.h << ":" << c.m;
    }
}

// --- tab bar ----------------------------------------------------------------

TabBarState all_visible() {
    // 0x1FF sets the nine low bits, one for each of the nine tabs in the order.
    TabBarState s;
    s.visible = 0x1FF;
    return s;
}

TEST(TabSlot, EightTabsShareTheBarAtMostThirtyFourWide) {
    TabBarState s = all_visible();
    const TabBarLayout l = layout_tab_bar(s);
    // Eight tabs fit in the strip because Settings is laid out apart from it. The width the strip
    // allows is capped at 34.
    EXPECT_EQ(l.slot_width, 34);  // (476 - 26 - 28) / 8 = 52.75, clamped
    // Slots start at 26 and step by 38, which is a 34-wide slot plus a 4-unit gap.
    float x = 26;
    for (Tab tab : s.order) {
        if (tab == Tab::Settings) continue;
        EXPECT_EQ(tab_slot(s, tab), (TabSlot{x, 34})) << int(tab_id(tab));
        x += 38;
    }
    // Settings sits at 480, outside the strip, and ids 9 and 255 get an empty slot.
    EXPECT_EQ(tab_slot(s, Tab::Settings), (TabSlot{480, 34}));
    EXPECT_EQ(tab_slot(s, static_cast<Tab>(9)), (TabSlot{}));
    EXPECT_EQ(tab_slot(s, static_cast<Tab>(255)), (TabSlot{}));
}

// Slot width comes from the available width A, less 54 for the strip's two ends, divided by eight
// and clamped to between 24 and 34.
TEST(TabSlot, AvailableWidthBadgeAndHiddenTabs) {
    struct Case {
        const char* name;
        TabBarState s;
        float slot_width;
    };
    TabBarState narrow = all_visible();
    narrow.panel_width = 300;  // mid-opening: (236 - 26 - 28) / 8 = 22.75 -> 24
    TabBarState folder = all_visible();
    folder.panel_width = 668;
    folder.current_tab = Tab::FileShelf;
    folder.shelf_folder_open = true;  // A = 668 - 252 = 416: (416 - 54) / 8 = 45.25
    TabBarState todo = all_visible();
    todo.panel_width = 400;
    todo.current_tab = Tab::Todo;
    // (228 - 54) / 8 = 21.75, which is raised to the 24 floor.
    todo.todo_has_done = true;  // A = 400 - 64 - 104 - 4 = 228: (228 - 54) / 8
    TabBarState none;
    // Only bit 5 is visible and it is Settings, so no tab is laid out in the strip and the width
    // stays at the 34 cap.
    none.visible = 0x020;
    none.current_tab = Tab::Settings;
    const Case cases[] = {
        {"narrow", narrow, 24},
        {"folder", folder, 34},
        {"todo", todo, 24},
        {"no laid-out tabs", none, 34},
    };
    for (const Case& c : cases) EXPECT_EQ(layout_tab_bar(c.s).slot_width, c.slot_width) << c.name;

    TabBarState mid = all_visible();
    // Three shelf files reserve 18 units for the badge before the division, yet 35.5 is still
    // capped at 34.
    mid.panel_width = 420;  // A = 356: (356 - 54) / 8 = 37.75 -> 34; (356 - 54 - 18) / 8 = 35.5
    mid.shelf_file_count = 3;
    EXPECT_EQ(layout_tab_bar(mid).slot_width, 34);
    mid.panel_width = 380;  // (316 - 54 - 18) / 8 = 30.5
    EXPECT_FLOAT_EQ(layout_tab_bar(mid).slot_width, 30.5f);
    // Once the width falls below the cap, only the shelf slot carries the badge: 30.5 + 18 = 48.5.
    EXPECT_FLOAT_EQ(tab_slot(mid, Tab::FileShelf).width, 48.5f);

    // Hidden tabs take no room and sit at the current x.
    TabBarState def;  // 0, 6, 7, 8 visible
    EXPECT_EQ(tab_slot(def, Tab::Templates), (TabSlot{140, 34}));
    // The hidden FileShelf and FocusTimer both report the x where the next visible slot would
    // start, 178, without advancing it.
    EXPECT_EQ(tab_slot(def, Tab::FileShelf), (TabSlot{178, 34}));
    EXPECT_EQ(tab_slot(def, Tab::FocusTimer), (TabSlot{178, 34}));
    EXPECT_FLOAT_EQ(layout_tab_bar(def).strip_end, 174);
}

TEST(TabSlot, ShelfWithTenFilesIsTwentyFourWider) {
    TabBarState s = all_visible();
    s.shelf_file_count = 10;
    const TabBarLayout l = layout_tab_bar(s);
    // Ten files reserve 24 units, so the shelf slot is 58 wide and the next slot begins 58 + 4
    // later.
    EXPECT_EQ(l.badge_extra, 24);
    EXPECT_EQ(tab_slot(s, Tab::FileShelf).width, 58);
    EXPECT_EQ(tab_slot(s, Tab::Calendar), (TabSlot{tab_slot(s, Tab::FileShelf).x + 62, 34}));

    // A hidden shelf takes no badge room; one switching away still does.
    TabBarState hidden;
    hidden.shelf_file_count = 10;
    EXPECT_EQ(layout_tab_bar(hidden).badge_extra, 0);
    hidden.switch_from = Tab::FileShelf;
    hidden.switch_to = Tab::NowPlaying;
    hidden.switch_progress = 0.5;
    EXPECT_EQ(layout_tab_bar(hidden).badge_extra, 24);
    EXPECT_TRUE(layout_tab_bar(hidden).laid_out[tab_id(Tab::FileShelf)]);
}

struct TabBarFixture : ::testing::Test {
    RecordingCanvas canvas;
    PaintContext ctx{canvas};
    // Labels such as Clear and Clear Done are checked in English, and TearDown restores the
    // setting so that later tests start with it off.
    void SetUp() override { set_ui_english(true); }
    void TearDown() override { set_ui_english(false); }
};

TEST_F(TabBarFixture, IconsIndicatorAndHoverBrightness) {
    // hover_target 7 names tab 7 by id.
    TabBarState s;  // Now Playing current; tabs 0, 6, 7, 8 visible
    s.hover_target = 7;
    draw_tab_bar(ctx, s, 1);

    const auto icons = canvas.of_kind(OpKind::Icon);
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_EQ(icons[0].icon, 2);
    // The icon sits 8 units into its slot at 26, and its y of 12 shifts later with content_slide.
    EXPECT_EQ(icons[0].rect.x, 34);
    EXPECT_EQ(icons[0].rect.y, 12);
    EXPECT_EQ(icons[0].colour, TextPrimary);
    // Only the current tab uses TextPrimary. Idle tabs use a fixed grey, and a hovered tab moves
    // 55 % of the way toward brighter.
    EXPECT_EQ(icons[1].icon, 11);  // tab 6, idle
    EXPECT_EQ(icons[1].colour, rgb(152, 152, 158));
    EXPECT_EQ(icons[2].icon, 12);  // tab 7, hovered: 55 %
    EXPECT_EQ(icons[2].colour, rgb(203, 203, 207));

    const auto rects = canvas.of_kind(OpKind::FillRoundRect);
    ASSERT_EQ(rects.size(), 1u);  // the selection indicator only
    // The indicator is 10 wide and centred on the slot's centre at 26 + 17 = 43, so its x is 38.
    EXPECT_EQ(rects[0].rect, (RectF{38, 33, 10, 1.5f}));
    EXPECT_EQ(rects[0].radius, 0.75f);
    EXPECT_EQ(rects[0].colour, TextSecondary);
}

TEST_F(TabBarFixture, IndicatorGlidesAndEverythingSlidesWithTheContent) {
    TabBarState s;
    s.current_tab = Tab::Clipboard;
    s.switch_from = Tab::NowPlaying;
    s.switch_to = Tab::Clipboard;
    s.switch_progress = 0.5;
    ctx.content_slide = content_slide(0.5f);
    // At progress 0.5 both the indicator and the icons move down by content_slide(0.5) = -9, and
    // the indicator's colour is faded by the opacity of 0.5.
    draw_tab_bar(ctx, s, 0.5f);
    const auto rects = canvas.of_kind(OpKind::FillRoundRect);
    ASSERT_EQ(rects.size(), 1u);
    // Centres 43 (slot 26) and 119 (slot 102): halfway is 81.
    EXPECT_FLOAT_EQ(rects[0].rect.x, 76);
    EXPECT_FLOAT_EQ(rects[0].rect.y, 33 - 9);
    EXPECT_EQ(rects[0].colour, fade(TextSecondary, 0.5f));
    // The first icon's y is 12 - 9 = 3.
    EXPECT_FLOAT_EQ(canvas.of_kind(OpKind::Icon)[0].rect.y, 3);
}

TEST_F(TabBarFixture, ShelfBadgeTimerDotAndClearButton) {
    TabBarState s = all_visible();
    s.current_tab = Tab::FileShelf;
    s.switch_from = s.switch_to = Tab::FileShelf;
    s.shelf_file_count = 10;
    s.timer_running = true;
    s.hover_target = kHitHeaderButton;
    draw_tab_bar(ctx, s, 1);
    const TabSlot shelf = tab_slot(s, Tab::FileShelf);
    const TabSlot timer = tab_slot(s, Tab::FocusTimer);

    // The badge text is right-aligned inside the 58-wide shelf slot: 22 wide and ending 8 units
    // before the slot's end.
    const DrawOp* count = canvas.find_text("10");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->rect, (RectF{shelf.x + 58 - 22 - 8, 14, 22, 16}));
    EXPECT_EQ(count->font, FontSlot::Font11m);

    bool pill = false, dot = false, hover = false;
    for (const DrawOp& op : canvas.of_kind(OpKind::FillRoundRect)) {
        if (op.rect == RectF{shelf.x + 28, 15, 22, 14} && op.radius == 7) pill = true;
        // The running timer adds a 5 x 5 dot 25 units into its slot.
        if (op.rect == RectF{timer.x + 8 + 17, 25, 5, 5} && op.colour == hex(0xFF9F0A)) dot = true;
        // Hovering the header button draws a 60-wide capsule starting at 540 - 124 = 416, the same
        // box the Clear label uses.
        if (op.rect == RectF{540 - 124, 10, 60, 24} && op.radius == 12) hover = true;
    }
    EXPECT_TRUE(pill);
    EXPECT_TRUE(dot);
    EXPECT_TRUE(hover);
    // The shelf icon is centred beside its badge.
    for (const DrawOp& op : canvas.of_kind(OpKind::Icon)) {
        if (op.icon == 3) {
            EXPECT_EQ(op.rect.x, shelf.x + 8);
        }
    }
    const DrawOp* clear = canvas.find_text("Clear");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->rect, (RectF{416, 12, 60, 20}));
    EXPECT_EQ(clear->colour, TextPrimary);
}

TEST_F(TabBarFixture, ClearDoneFollowsTheLanguage) {
    TabBarState s = all_visible();
    s.current_tab = s.switch_from = s.switch_to = Tab::Todo;
    s.todo_has_done = true;
    draw_tab_bar(ctx, s, 1);
    const DrawOp* en = canvas.find_text("Clear Done");
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(en->rect, (RectF{540 - 64 - 90, 12, 90, 20}));
    EXPECT_EQ(en->colour, TextSecondary);

    set_ui_english(false);
    canvas.clear();
    draw_tab_bar(ctx, s, 1);
    const DrawOp* ru = canvas.find_text(translate("Clear Done"));
    ASSERT_NE(ru, nullptr);
    EXPECT_NE(ru->text, "Clear Done");
    EXPECT_EQ(ru->rect, (RectF{540 - 64 - 104, 12, 104, 20}));
}

TEST_F(TabBarFixture, DragPillAndDropMarker) {
    TabBarState s;
    s.drag.state = TabDragState::Dragging;
    s.drag.tab = Tab::Clipboard;
    s.drag.target = {Tab::NowPlaying, DropSide::Before};
    draw_tab_bar(ctx, s, 1);
    const auto rects = canvas.of_kind(OpKind::FillRoundRect);
    // The ops are recorded in order: indicator, then the drag pill over the dragged tab's slot,
    // then the drop marker.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1].rect, (RectF{102, 10, 34, 22}));
    EXPECT_EQ(rects[1].radius, 11);
    EXPECT_EQ(rects[1].colour, ControlFill);
    // The 2-wide marker is centred in the 4-unit gap. Before the slot at 26 it lands at 26 - 2 - 1
    // = 23.
    EXPECT_EQ(rects[2].rect, (RectF{23, 10, 2, 24}));
    EXPECT_EQ(rects[2].colour, DropMarker);

    canvas.clear();
    s.drag.target = {Tab::Templates, DropSide::After};
    draw_tab_bar(ctx, s, 1);
    // After Templates, the marker sits at the slot end 174, plus half the gap, minus half the
    // marker.
    EXPECT_EQ(canvas.of_kind(OpKind::FillRoundRect)[2].rect.x, 140 + 34 + 2 - 1);

    canvas.clear();
    s.drag.state = TabDragState::Pressed;  // not yet a drag: nothing extra
    draw_tab_bar(ctx, s, 1);
    // While the tab is only pressed, just the indicator is drawn.
    EXPECT_EQ(canvas.of_kind(OpKind::FillRoundRect).size(), 1u);
}

// Only tabs 0, 6, 7 and 8 are visible, yet the shelf is current, so it takes the hit at 178 while
// a point past its badge-widened slot is a miss.
TEST(TabBarHitTest, SlotsButtonsAndGaps) {
    TabBarState s;
    s.shelf_file_count = 2;
    s.current_tab = s.switch_from = s.switch_to = Tab::FileShelf;  // a hidden shelf, current
    struct Case {
        float x, y;
        int hit;
    };
    const Case cases[] = {
        {26, 20, 0},      {59.9f, 20, 0},   {61, 20, kHitNone},  // the gap between slots
        {64, 0, 6},       {110, 39.9f, 7},  {110, 40, kHitNone},  // content band
        {140, 20, 8},     {178, 20, 4},     {180 + 52, 20, kHitNone},
        {480, 20, kHitNone},  // Settings hidden and not current
        {420, 12, kHitHeaderButton},       {-1, 20, kHitNone},
    };
    for (const Case& c : cases) EXPECT_EQ(hit_test_tab_bar(s, c.x, c.y), c.hit) << c.x;

    // Making Settings visible turns its slot at 480 into a hit for id 5.
    s.visible |= 1u << 5;
    EXPECT_EQ(hit_test_tab_bar(s, 500, 20), 5);

    // With the folder open, the breadcrumb starts 16 units after the strip. Its width is at most
    // 130 and never runs past x = 540 - 128.
    s.shelf_folder_open = true;
    const TabBarLayout l = layout_tab_bar(s);
    const RectF crumb = breadcrumb_rect(l.strip_end, s.panel_width);
    EXPECT_EQ(crumb.x, l.strip_end + 16);
    EXPECT_EQ(crumb.w, std::min(130.0f, 540 - 128 - crumb.x));
    EXPECT_EQ(hit_test_tab_bar(s, crumb.x + 1, 20), kHitBreadcrumb);
}

// --- frame ----------------------------------------------------------------

TEST(PanelFrame, DispatchesPagesAndCollapsedStepsInOrder) {
    RecordingCanvas canvas;
    // The panel is fully open on Calendar with bits 0, 1, 6, 7 and 8 visible.
    PanelState st;
    st.fractions.open = 1;
    st.tabs.current_tab = st.tabs.switch_from = st.tabs.switch_to = Tab::Calendar;
    st.tabs.visible = 0x1C3;
    std::vector<std::string> calls;
    struct PageRecorder {
        std::vector<std::string>* calls;
        int tab;
        // std::to_string prints six decimals, which is why the expected strings carry .000000.
        void operator()(PaintContext& ctx, float opacity, float dx) const {
            calls->push_back("page" + std::to_string(tab) + " " + std::to_string(opacity) + " " +
                             std::to_string(dx) + " " + std::to_string(ctx.content_slide));
        }
    };
    std::array<PageRecorder, kTabCount> recorders{};
    PanelPainters p;
    for (int tab = 0; tab < kTabCount; ++tab) {
        recorders[tab] = PageRecorder{&calls, tab};
        p.pages[tab] = PagePainter::of(recorders[tab]);
    }
    auto media = [&](PaintContext&, const PanelFrame&) { calls.push_back("media"); };
    auto lyric = [&](PaintContext&, const PanelFrame&) { calls.push_back("lyric"); };
    auto timer = [&](PaintContext&, const PanelFrame&) { calls.push_back("timer"); };
    auto banner = [&](PaintContext&, const PanelFrame& f) {
        calls.push_back("banner " + std::to_string(f.panel_width));
    };
    p.collapsed_media = FrameStep::of(media);
    p.collapsed_lyric = FrameStep::of(lyric);
    p.collapsed_timer = FrameStep::of(timer);
    p.banner = FrameStep::of(banner);
    const PanelFrame f = paint_panel_frame(canvas, st, p);
    EXPECT_EQ(f.panel_width, 540);
    // Only the Calendar page, id 1, is painted. Its dx of 50 is (540 - 440) / 2, which centres the
    // 440-wide page in the 540 panel. The four frame steps follow in order, even when open.
    const std::vector<std::string> expected{"page1 1.000000 50.000000 0.000000", "media", "lyric",
                                            "timer", "banner 540.000000"};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(canvas.of_kind(OpKind::Icon).empty());   // the tab bar
    // An open panel shows the tab bar's icons but draws no clock text.
    EXPECT_TRUE(canvas.of_kind(OpKind::Text).empty());    // no clock when open
}

TEST(PanelFrame, CollapsedNotchShowsOnlyTheClock) {
    RecordingCanvas canvas;
    PanelState st;
    // In the default collapsed state no page painter runs, and the only op is the clock, centred
    // in a 200 x 36 box.
    st.clock_hour = 0;
    st.clock_minute = 0;
    st.clock_24h = false;
    int pages = 0;
    PanelPainters p;
    auto count_page = [&](PaintContext&, float, float) { ++pages; };
    for (auto& page : p.pages) page = PagePainter::of(count_page);
    paint_panel_frame(canvas, st, p);
    EXPECT_EQ(pages, 0);
    ASSERT_EQ(canvas.ops.size(), 1u);
    const DrawOp& clock = canvas.ops[0];
    EXPECT_EQ(clock.text, "12:00");
    EXPECT_EQ(clock.rect, (RectF{0, 0, 200, 36}));
    EXPECT_EQ(clock.align, TextAlign::Centre);
    EXPECT_EQ(clock.font, FontSlot::Font15m);
    EXPECT_EQ(clock.colour, hex(0xF5F5F7));

    // A banner hides it.
    canvas.clear();
    // A full banner fraction removes the clock, leaving nothing drawn.
    st.fractions.banner = 1;
    paint_panel_frame(canvas, st, p);
    EXPECT_TRUE(canvas.ops.empty());
}

}  // namespace
}  // namespace halvane::render
