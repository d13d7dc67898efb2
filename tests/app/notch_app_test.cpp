/*
 * Drives NotchApp against a fake host, a manual clock and AppRig, checking window rects, hover,
 * click and leave, input gating, file drops onto the shelf, Escape, tab bar clicks and reordering,
 * wheel scrolling, retried placements, pacing, the working-set trim and the smoke self-test.
 * Global operator new and delete are replaced to count heap allocations while a flag is armed, so
 * idle ticks and warm frames can be shown to allocate nothing. Most tests build a rig, move it
 * with tick or settle, and read the app's state and the host's counters.
 */
#include "app/notch_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <new>

#include "app/data_folder.h"
#include "app/smoke_test.h"
#include "render/recording_canvas.h"
#include "render/silhouette.h"
#include "render/tab_bar.h"
#include "shelf/shelf_page.h"
#include "support/app_rig.h"
#include "support/fake_host.h"

// Counts heap allocations while armed, to show that idle ticks allocate nothing.
namespace {
// Relaxed ordering is enough here: the flag is armed and read on the test's own thread, and only
// the count matters.
std::atomic<bool> g_count_allocations{false};
std::atomic<int> g_allocations{0};
}  // namespace

// Replaces global new for the whole test binary. A size of 0 is turned into 1 so that malloc
// always gets a real size, and only a null result throws bad_alloc. The count goes up before the
// allocation, so a failed one is counted too.
void* operator new(std::size_t n) {
    if (g_count_allocations.load(std::memory_order_relaxed)) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (g_count_allocations.load(std::memory_order_relaxed)) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow forms count the same way but hand back malloc's null on failure instead of throwing.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_count_allocations.load(std::memory_order_relaxed)) ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    if (g_count_allocations.load(std::memory_order_relaxed)) ++g_allocations;
    return std::malloc(n ? n : 1);
}
// Every delete form frees with std::free, to match the malloc in new. The sized forms ignore the
// size.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace halvane {
namespace {

using testing::FakeHost;
using Rig = testing::AppRig;

// Reads of the local time, counted, over a clock the test moves.
class CountingClock final : public Clock {
public:
    // now passes straight through. Only local_time is counted, because that read is what the clock
    // test limits.
    double now() const override { return inner.now(); }
    LocalTime local_time() const override {
        ++reads;
        return inner.local_time();
    }
    ManualClock inner;
    // Mutable so that the const local_time can count.
    mutable int reads = 0;
};

// Starts at 9:41:50 local time with the clock at 1000, then runs 200 ticks of 0.1 s while keeping
// the local time in step. The minute turns after 10 s.
TEST(NotchApp, TheCollapsedClockTurnsWithTheMinuteWithoutReadingTheTimeEveryTick) {
    FakeHost host;
    CountingClock clock;
    clock.inner.set(1000);
    clock.inner.set_local(LocalTime{2026, 12, 13, 9, 41, 50, 0});
    NotchApp app(host, clock, AppConfig{});
    host.app = &app;
    // Idle ticks, ten a second, while the local time runs with the clock.
    double turned_at = -1;
    for (int i = 1; i <= 200; ++i) {
        clock.inner.advance(0.1);
        const double elapsed = i * 0.1;
        // For example, i = 100 gives elapsed 10.0 and second 60, which becomes minute 42, second
        // 0. The 1e-9 keeps i * 0.1 from truncating to one whole second too few.
        const int second = 50 + int(elapsed + 1e-9);
        clock.inner.set_local(LocalTime{2026, 12, 13, 9, 41 + second / 60, second % 60, 0});
        const int before = host.invalidations;
        app.on_tick();
        // Only the first tick that invalidates is recorded.
        if (turned_at < 0 && host.invalidations > before) turned_at = elapsed;
    }
    // The minute turned at 10 s: repainted within a quarter second.
    EXPECT_GE(turned_at, 10.0 - 1e-9);
    EXPECT_LE(turned_at, 10.25 + 1e-9);
    EXPECT_EQ(app.state().last_minute, 42);
    // 20 s of ticks: a read about once a second, not 200.
    EXPECT_LE(clock.reads, 30);
}

TEST(NotchApp, StartsCollapsedAtTopCentre) {
    Rig rig;
    // Collapsed is 200x36, centred on a 1920-wide screen: (1920 - 200) / 2 = 860. At scale 1.5 it
    // is 300x54, starting at 810.
    EXPECT_EQ(rig.host.rect, (RectI{860, 0, 1060, 36}));
    AppConfig hi;
    hi.dpi_scale = 1.5;
    Rig scaled(hi);
    EXPECT_EQ(scaled.host.rect, (RectI{810, 0, 1110, 54}));
}

TEST(NotchApp, HoverOpensAndLeaveClosesWithSprings) {
    Rig rig;
    rig.app->on_mouse_move(rig.px(100, 10));
    EXPECT_TRUE(rig.app->state().panel_open);
    rig.settle();
    // The open panel is 540x244: (1920 - 540) / 2 = 690.
    EXPECT_EQ(rig.host.rect, (RectI{690, 0, 1230, 244}));
    // input_gated() turns true only once the open panel has settled, as the next test shows.
    EXPECT_TRUE(rig.app->input_gated());
    rig.app->on_mouse_leave();
    EXPECT_FALSE(rig.app->state().panel_open);
    rig.settle();
    EXPECT_EQ(rig.host.rect, (RectI{860, 0, 1060, 36}));
}

TEST(NotchApp, HoverWithOpenOnHoverOffNeedsAClick) {
    AppConfig c;
    // With open_on_hover off, moving over the notch does nothing, and the left-button release
    // opens the panel.
    c.settings.open_on_hover = false;
    Rig rig(c);
    rig.app->on_mouse_move(rig.px(100, 10));
    EXPECT_FALSE(rig.app->state().panel_open);
    rig.app->on_left_up(rig.px(100, 10));
    EXPECT_TRUE(rig.app->state().panel_open);
}

TEST(NotchApp, InputIsGatedUntilOpenAndSettled) {
    Rig rig;
    rig.app->open_panel();
    EXPECT_FALSE(rig.app->input_gated());  // OpenProgress still 0
    rig.settle();
    EXPECT_TRUE(rig.app->input_gated());
    // A tab switch ungates the page until its transition is nearly done.
    rig.app->select_tab(Tab::Clipboard);
    EXPECT_FALSE(rig.app->input_gated());
    rig.tick();
    EXPECT_FALSE(rig.app->input_gated());
    rig.settle();
    EXPECT_TRUE(rig.app->input_gated());
    // Hover over a tab is recorded only while gated.
    rig.app->on_mouse_move(rig.px(40, 20));
    const int hovered = rig.app->state().hover_target;
    EXPECT_GE(hovered, 0);
    rig.app->close_panel();
    rig.app->on_mouse_move(rig.px(40, 20));  // reopens, not gated yet
    // -1 means no hover target: the move reopened the panel but was not recorded.
    EXPECT_EQ(rig.app->state().hover_target, -1);
}

// Outside a drag-out, enter, leave and drop each return false, open or close the panel on the File
// Shelf, and the drop adds its file. While a drag-out is in progress they return true (leave
// returns false), leave does not close the panel, and neither a drop nor the drop message adds
// anything, so the count stays at 1.
TEST(NotchApp, DragEnterLeaveDropAndRefusalDuringDragOut) {
    Rig rig;
    EXPECT_FALSE(rig.app->on_drag_enter());
    EXPECT_TRUE(rig.app->state().panel_open);
    EXPECT_EQ(rig.app->state().current_tab, Tab::FileShelf);
    EXPECT_FALSE(rig.app->on_drag_leave());
    EXPECT_FALSE(rig.app->state().panel_open);
    EXPECT_FALSE(rig.app->on_drop_files({"a.txt"}));
    EXPECT_TRUE(rig.app->state().panel_open);
    EXPECT_EQ(rig.app->state().shelf.items.size(), 1u);

    rig.app->state().drag_out_in_progress = true;
    EXPECT_TRUE(rig.app->on_drag_enter());
    EXPECT_TRUE(rig.app->on_drop_files({"b.txt"}));
    EXPECT_TRUE(rig.app->on_drag_over(PointF{900, 10}));
    EXPECT_FALSE(rig.app->on_drag_leave());
    EXPECT_TRUE(rig.app->state().panel_open);  // leave ignored during a drag-out
    rig.app->on_drop_files_message({"c.txt"});
    EXPECT_EQ(rig.app->state().shelf.items.size(), 1u);
}

// With typing focus, the first Escape only drops the focus and the second one closes the panel.
TEST(NotchApp, EscapeClosesThePanel) {
    Rig rig;
    rig.app->state().tabs.visible |= tab_bit(Tab::Todo);
    rig.app->open_panel();
    rig.app->select_tab(Tab::Todo);
    rig.settle();
    rig.app->state().planner.todo.focused = true;
    rig.app->on_mouse_leave();  // typing keeps the panel open
    EXPECT_TRUE(rig.app->state().panel_open);
    rig.app->on_escape();  // drops the focus
    EXPECT_TRUE(rig.app->state().panel_open);
    EXPECT_FALSE(rig.app->state().planner.todo.focused);
    rig.app->on_escape();
    EXPECT_FALSE(rig.app->state().panel_open);
}

// A data folder holding shelf.txt with one item that exists.
struct StoredShelf {
    // A fixed folder under the temp directory, wiped both before and after, so each run starts
    // from the one file it writes.
    std::filesystem::path root = std::filesystem::temp_directory_path() / "halvane-idle-test";
    DataFolder data{root};
    StoredShelf() {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        const std::filesystem::path item = root / "kept.txt";
        std::ofstream(item) << "kept";
        // A single line holding "F", a tab and the new file's path. The rig loads it, and the test
        // asserts one shelf item.
        EXPECT_TRUE(data.write("shelf.txt", "F\t" + item.string() + "\n"));
    }
    ~StoredShelf() { std::filesystem::remove_all(root); }
};

TEST(NotchApp, IdleTicksNeitherPaintNorAllocate) {
    StoredShelf stored;
    AppConfig c;
    c.data = &stored.data;
    Rig rig(c);
    ASSERT_EQ(rig.app->state().shelf.items.size(), 1u);
    rig.settle(1);
    // pacer->mode holds the pace as an integer in an atomic, so it is loaded and cast back to
    // PaceMode.
    ASSERT_EQ(static_cast<PaceMode>(rig.app->state().pacer->mode.load()), PaceMode::Idle);
    // The host's counters are taken after settling. Any repaint or placement during the armed
    // ticks would change them.
    const int invalidations = rig.host.invalidations;
    const int placements = rig.host.placements;
    g_allocations = 0;
    g_count_allocations = true;
    // Long enough to pass two of the shelf's save ticks.
    for (uint64_t i = 0; i < 2 * shelf::kSaveEveryTicks; ++i) rig.tick(0.1);
    g_count_allocations = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(rig.host.invalidations, invalidations);
    EXPECT_EQ(rig.host.placements, placements);
}

// A canvas that draws nothing and keeps nothing, so that counting the
// allocations of a frame counts the painters' own.
class NullCanvas final : public render::Canvas {
public:
    // Every draw is a no-op, text measures 0 and draw_image_rounded reports false, so the frame's
    // allocations are the painters' own and none are the canvas's.
    void fill_round_rect(const RectF&, float, render::Colour) override {}
    void stroke_round_rect(const RectF&, float, float, render::Colour) override {}
    void fill_ellipse(float, float, float, float, render::Colour) override {}
    void stroke_ellipse(float, float, float, float, float, render::Colour) override {}
    void stroke_bezier(PointF, PointF, PointF, PointF, float, render::Colour) override {}
    void stroke_polyline(std::span<const PointF>, bool, float, render::Colour) override {}
    void fill_polygon(std::span<const PointF>, render::Colour) override {}
    void fill_ring_arc(float, float, float, float, float, float, render::Colour) override {}
    bool draw_image_rounded(float, float, float, float, float) override { return false; }
    void draw_cover_art(float, float, float, float, float) override {}
    void draw_text(render::FontSlot, std::string_view, render::Colour, const RectF&,
                   render::TextAlign, render::TextMode) override {}
    void draw_icon(int, int, float, float, render::Colour) override {}
    float text_width(render::FontSlot, std::string_view) override { return 0; }
    float wrapped_text_height(render::FontSlot, std::string_view, float) override { return 0; }
    void set_text_clip(const RectF&) override {}
    void reset_text_clip() override {}
    void set_shape_clip(const RectF&) override {}
    void reset_shape_clip() override {}
};

// Allocations of one warm frame: the paint and the silhouette over a frame
// buffer that already exists.
int frame_allocations(Rig& rig, std::vector<uint32_t>& pixels) {
    NullCanvas canvas;
    const RectI r = rig.host.rect;
    // assign runs before counting is armed, so a buffer that grows between calls does not count
    // against the frame.
    pixels.assign(size_t(r.width()) * size_t(r.height()), 0xFF000000u);
    const auto& s = rig.app->state();
    auto frame = [&] {
        rig.app->paint(canvas);
        render::apply_silhouette(pixels.data(), r.width(), r.height(), r.width(),
                                 s.anim.open.value, 0, s.dpi_scale);
    };
    // The first frame is not counted. Only the second, with caches filled, must allocate nothing.
    frame();  // warm: caches filled
    g_allocations = 0;
    g_count_allocations = true;
    frame();
    g_count_allocations = false;
    return g_allocations.load();
}

TEST(NotchApp, WarmFramesDoNotAllocate) {
    // Both UI languages at scale 1.5, in three states: collapsed, the open shelf with six dropped
    // files grouped and a card hovered, and an open group.
    for (const bool english : {true, false}) {
        set_ui_english(english);
        AppConfig c;
        c.dpi_scale = 1.5;
        Rig rig(c);
        std::vector<uint32_t> pixels;
        EXPECT_EQ(frame_allocations(rig, pixels), 0) << "collapsed";

        // The pointer sits inside the panel, so the panel that the drop opens stays open while it
        // settles.
        rig.host.cursor = rig.px(270, 230);
        rig.app->on_drop_files({"C:\\work\\quarterly-report-final.pdf", "C:\\work\\a.txt",
                                "C:\\work\\b.png", "C:\\work\\c.mp3", "C:\\work\\d.zip",
                                "C:\\work\\an-even-longer-file-name-without-extension"});
        auto& shelf = rig.app->state().shelf;
        shelf.group_items(2, 1);
        rig.settle();
        // Hovers card 0 of five, as card_x places it with no scroll, at 60 DIP into the card.
        rig.app->on_mouse_move(rig.px(shelf::card_x(5, 0, 0) + 60, 130));
        ASSERT_EQ(shelf.hover_card, 0);
        EXPECT_EQ(frame_allocations(rig, pixels), 0) << "open shelf, english " << english;

        shelf.open_folder(1);
        ASSERT_NE(shelf.open_group(), nullptr);
        EXPECT_EQ(frame_allocations(rig, pixels), 0) << "open group, english " << english;
    }
    // Sets the UI back to non-English, the setting the other tests start from.
    set_ui_english(false);
}

// 100 ticks of 0.1 s make 10 s of idling, past the three-second mark, yet the host sees only one
// trim.
TEST(NotchApp, WorkingSetTrimmedOnceAfterThreeIdleSeconds) {
    Rig rig;
    for (int i = 0; i < 100; ++i) rig.tick(0.1);
    EXPECT_EQ(rig.host.trims, 1);
}

// The pace is Idle when collapsed, Animating on the tick after opening, and Idle again once the
// springs settle.
TEST(NotchApp, PaceFollowsTheAnimation) {
    Rig rig;
    rig.tick();
    EXPECT_EQ(static_cast<PaceMode>(rig.app->state().pacer->mode.load()), PaceMode::Idle);
    rig.app->open_panel();
    rig.tick();
    EXPECT_EQ(static_cast<PaceMode>(rig.app->state().pacer->mode.load()), PaceMode::Animating);
    rig.settle();
    EXPECT_EQ(static_cast<PaceMode>(rig.app->state().pacer->mode.load()), PaceMode::Idle);
}

// The panel settled on the File Shelf with two files grouped and the group
// open (English texts).
void open_group_of_two(Rig& rig) {
    // ASSERT inside a void helper only ends the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    rig.app->on_drop_files({"a.txt", "b.txt"});
    auto& shelf = rig.app->state().shelf;
    ASSERT_EQ(shelf.items.size(), 2u);
    shelf.group_items(1, 0);
    shelf.open_folder(0);
    rig.settle();
}

TEST(NotchApp, PaintsTheOpenShelfWithItsBreadcrumb) {
    set_ui_english(true);
    Rig rig;
    ASSERT_NO_FATAL_FAILURE(open_group_of_two(rig));
    render::RecordingCanvas canvas;
    rig.app->paint(canvas);
    bool breadcrumb = false;
    for (const auto& op : canvas.of_kind(render::OpKind::Text)) {
        // The English breadcrumb puts two spaces on each side of the slash, and the search must
        // match them exactly.
        breadcrumb |= op.text.find("Shelf  /  Folder") != std::string::npos;
    }
    EXPECT_TRUE(breadcrumb);
    EXPECT_NE(canvas.find_text("a.txt"), nullptr);  // the group's member cards
    set_ui_english(false);
}

// The breadcrumb is painted by the shelf page and hit-tested by the tab bar:
// the box drawn for a press is the box that takes the click.
TEST(NotchApp, BreadcrumbTakesClicksWhereItIsPainted) {
    set_ui_english(true);
    Rig rig;
    ASSERT_NO_FATAL_FAILURE(open_group_of_two(rig));
    auto& shelf = rig.app->state().shelf;

    render::RecordingCanvas canvas;
    rig.app->paint(canvas);
    const render::DrawOp* label = canvas.find_text("\u2039  Shelf  /  Folder");
    ASSERT_NE(label, nullptr);
    const PointF centre{label->rect.x + label->rect.w / 2, 22};
    rig.app->on_left_down(rig.px(centre.x, centre.y));
    EXPECT_EQ(rig.app->state().pressed_element, render::kPressedBreadcrumb);

    canvas.clear();
    rig.app->paint(canvas);
    std::optional<RectF> box;
    for (const auto& op : canvas.of_kind(render::OpKind::FillRoundRect)) {
        // y 10 singles out the breadcrumb's box among the active fills.
        if (op.colour == render::ControlFillActive && op.rect.y == 10) box = op.rect;
    }
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->x, label->rect.x);
    EXPECT_EQ(box->w, label->rect.w);
    const render::TabBarState bar = rig.app->tab_bar_state();
    const auto hit = [&](float x, float y) { return render::hit_test_tab_bar(bar, x, y); };
    const float inset = 0.25f;
    EXPECT_EQ(hit(box->x + inset, box->y + inset), render::kHitBreadcrumb);
    EXPECT_EQ(hit(box->right() - inset, box->bottom() - inset), render::kHitBreadcrumb);
    EXPECT_NE(hit(box->x - inset, centre.y), render::kHitBreadcrumb);
    EXPECT_NE(hit(box->right() + inset, centre.y), render::kHitBreadcrumb);
    EXPECT_NE(hit(centre.x, box->y - inset), render::kHitBreadcrumb);

    rig.app->on_left_up(rig.px(centre.x, centre.y));
    EXPECT_FALSE(shelf.folder_open);
    set_ui_english(false);
}

// The panel open and settled on the File Shelf with `count` cards; the
// pointer stays over the panel.
void open_shelf_with(Rig& rig, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) paths.push_back("card" + std::to_string(i) + ".txt");
    rig.host.cursor = rig.px(270, 230);
    rig.app->on_drop_files(paths);
    rig.settle();
    ASSERT_TRUE(rig.app->input_gated());
    ASSERT_EQ(rig.app->state().current_tab, Tab::FileShelf);
    ASSERT_EQ(rig.app->state().shelf.items.size(), size_t(count));
}

// Each wheel unit of 120 moves the strip by 60 DIP, so -30 moves it by 15. A negative vertical
// delta and a positive horizontal delta move on. The scroll is clamped to the range 0 to 264.
TEST(NotchApp, WheelScrollsTheShelfHalfAUnitPerWheelUnit) {
    // Six cards: 252 DIP of strip lie beyond the view; 264 is the end.
    const struct {
        float start;
        int delta;
        bool horizontal;
        float scroll;
    } cases[] = {
        {0, -120, false, 60},    // one notch toward the user moves on by 60
        {60, 120, false, 0},     // one notch away moves back
        {0, 120, false, 0},      // not before the first card
        {240, -120, false, 264}, // not past the last
        {0, 120, true, 60},      // tilting right moves on
        {60, -120, true, 0},
        {0, -30, false, 15},     // a fine-grained wheel
    };
    for (const auto& c : cases) {
        Rig rig;
        open_shelf_with(rig, 6);
        rig.app->state().shelf.scroll = c.start;
        const RectI r = rig.host.rect;
        // (270, 120) is over the page. The later (270, 20) is over the tab bar, where the wheel is
        // ignored.
        rig.app->on_wheel(PointF{float(r.left) + 270, float(r.top) + 120}, c.delta, c.horizontal);
        EXPECT_FLOAT_EQ(rig.app->state().shelf.scroll, c.scroll)
            << c.start << " " << c.delta << " " << c.horizontal;
    }

    // Five notches reach the last card; over the tab bar the wheel does nothing.
    Rig rig;
    open_shelf_with(rig, 6);
    const RectI r = rig.host.rect;
    rig.app->on_wheel(PointF{float(r.left) + 270, float(r.top) + 20}, -120, false);
    EXPECT_FLOAT_EQ(rig.app->state().shelf.scroll, 0);
    // Five notches would ask for 5 x 60 = 300 and are clamped to 264. The last card's right edge
    // then still lies within the page width.
    for (int i = 0; i < 5; ++i)
        rig.app->on_wheel(PointF{float(r.left) + 270, float(r.top) + 120}, -120, false);
    EXPECT_FLOAT_EQ(rig.app->state().shelf.scroll, 264);
    const auto& shelf = rig.app->state().shelf;
    EXPECT_LE(shelf::card_x(6, 5, shelf.scroll) + shelf::kCardWidth, shelf::kPageWidth);
}

TEST(NotchApp, AClickOnTheSettingsTabSelectsIt) {
    AppConfig c;
    c.tabs.visible |= tab_bit(Tab::Settings);
    Rig rig(c);
    rig.host.cursor = rig.px(100, 20);
    rig.app->open_panel();
    rig.settle();
    ASSERT_TRUE(rig.app->state().tabs.is_visible(Tab::Settings));
    const render::TabBarLayout bar = render::layout_tab_bar(rig.app->tab_bar_state());
    const auto& slot = bar.slots[tab_id(Tab::Settings)];
    const PointF settings = rig.px(slot.x + slot.width / 2, 20);

    // Pressed on Settings, released elsewhere: nothing.
    rig.app->on_left_down(settings);
    rig.app->on_left_up(rig.px(slot.x - 30, 20));
    EXPECT_NE(rig.app->state().current_tab, Tab::Settings);

    rig.app->on_left_down(settings);
    EXPECT_EQ(rig.app->state().pressed_element, 100 + int(tab_id(Tab::Settings)));
    rig.app->on_left_up(settings);
    EXPECT_EQ(rig.app->state().current_tab, Tab::Settings);
    EXPECT_EQ(rig.app->state().tabs.selected, Tab::Settings);
    EXPECT_EQ(rig.app->state().pressed_element, -1);
}

TEST(NotchApp, LeavingACardForTheTabBarRepaintsItsHover) {
    Rig rig;
    open_shelf_with(rig, 1);
    const float x = shelf::card_x(1, 0, 0) + 60;
    rig.app->on_mouse_move(rig.px(x, 130));
    ASSERT_EQ(rig.app->state().shelf.hover_card, 0);
    // A spot of the tab band with no tab or button under it.
    const render::TabBarState bar = rig.app->tab_bar_state();
    const float empty_x = render::layout_tab_bar(bar).strip_end + 20;
    ASSERT_EQ(render::hit_test_tab_bar(bar, empty_x, 20), render::kHitNone);
    const int before = rig.host.invalidations;
    rig.app->on_mouse_move(rig.px(empty_x, 20));
    EXPECT_EQ(rig.app->state().shelf.hover_card, -1);
    EXPECT_GT(rig.host.invalidations, before);
    // Moving on within the band changes nothing and paints nothing.
    const int after = rig.host.invalidations;
    rig.app->on_mouse_move(rig.px(empty_x + 2, 20));
    EXPECT_EQ(rig.host.invalidations, after);
}

// While placements fail, the window keeps its collapsed rect. After the failures stop, one request
// places the open rect, and a second request for the same rect sends nothing.
TEST(NotchApp, AFailedPlacementIsTriedAgain) {
    Rig rig;
    rig.host.fail_placements = true;
    rig.app->open_panel();
    rig.settle();
    EXPECT_EQ(rig.host.rect, (RectI{860, 0, 1060, 36}));  // every attempt failed
    rig.host.fail_placements = false;
    const int attempts = rig.host.placements;
    rig.app->request_placement();
    EXPECT_EQ(rig.host.placements, attempts + 1);
    EXPECT_EQ(rig.host.rect, (RectI{690, 0, 1230, 244}));
    // Once it took effect the same placement is not sent again.
    rig.app->request_placement();
    EXPECT_EQ(rig.host.placements, attempts + 1);
}

// The self-test, run natively against the fake window.
struct SmokeRun {
    std::string result;
    bool destroyed = false;
};

// Ticks up to 1000 times, until the self-test destroys the fake window. break_drag_out sets
// drag_out_in_progress, which makes the shelf refuse drops, as
// DragEnterLeaveDropAndRefusalDuringDragOut shows, so the shelf step fails.
SmokeRun run_smoke(double dpi_scale, bool break_drag_out) {
    AppConfig c;
    c.smoke_mode = true;
    c.dpi_scale = dpi_scale;
    Rig rig(c);
    if (break_drag_out) rig.app->state().drag_out_in_progress = true;
    for (int i = 0; i < 1000 && !rig.host.destroyed; ++i) rig.tick();
    return {rig.host.smoke_result, rig.host.destroyed};
}

TEST(SmokeTest, PassesAndWritesTheResultLine) {
    for (double scale : {1.0, 1.25, 1.5}) {
        const SmokeRun run = run_smoke(scale, false);
        EXPECT_TRUE(run.destroyed);
        // rfind with position 0 returning 0 means the result starts with the prefix. The sizes are
        // checked at every scale tried.
        EXPECT_EQ(run.result.rfind("PASS: layered alpha rendering; expanded 540x244, collapsed "
                                   "200x36; shelf integration & folder grouping verified; mode "
                                   "transition verified; ",
                                   0),
                  0u)
            << scale << " " << run.result;
    }
}

TEST(SmokeTest, BrokenShelfStepFails) {
    const SmokeRun run = run_smoke(1.0, true);
    EXPECT_TRUE(run.destroyed);
    EXPECT_EQ(run.result.rfind("FAIL: ", 0), 0u) << run.result;
}

TEST(SmokeTest, ResultLineFormat) {
    // 2.5 s is written with three decimals, and the line ends in a newline.
    EXPECT_EQ(SmokeTest::result_line(true, 123, 2.5),
              "PASS: layered alpha rendering; expanded 540x244, collapsed 200x36; shelf "
              "integration & folder grouping verified; mode transition verified; 123 compositor "
              "ticks in 2.500s.\n");
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

// A press and release on Clipboard selects it, takes the mouse capture once and writes no
// edition.txt. Dragging it onto the left half of Now Playing puts it first, gives a second
// release, and saves the new order, beginning with the ids checked below.
TEST(NotchApp, TabClickSelectsAndDragReordersAndSaves) {
    const auto root = std::filesystem::temp_directory_path() / "halvane-tabdrag-test";
    std::filesystem::remove_all(root);
    const DataFolder data{root};
    AppConfig c;
    c.data = &data;
    Rig rig(c);
    rig.host.cursor = rig.px(100, 20);  // the pointer stays over the panel
    rig.app->open_panel();
    rig.settle();
    const render::TabBarLayout bar = render::layout_tab_bar(rig.app->tab_bar_state());
    auto centre = [&](Tab t) {
        const auto& slot = bar.slots[tab_id(t)];
        return rig.px(slot.x + slot.width / 2, 20);
    };

    // A press and release on Clipboard without moving selects it.
    rig.app->on_left_down(centre(Tab::Clipboard));
    EXPECT_EQ(rig.host.captures, 1);
    rig.app->on_left_up(centre(Tab::Clipboard));
    EXPECT_EQ(rig.app->state().current_tab, Tab::Clipboard);
    EXPECT_FALSE(data.read("edition.txt"));  // selecting alone writes nothing
    rig.settle();

    // Dragging Clipboard onto the left half of Now Playing moves it first.
    const auto& np = bar.slots[tab_id(Tab::NowPlaying)];
    rig.app->on_left_down(centre(Tab::Clipboard));
    // The move 20 DIP into Now Playing turns the press into a drag. The next move, to 2 DIP in,
    // lands on that tab's left half.
    rig.app->on_mouse_move(rig.px(np.x + 20, 20));
    EXPECT_TRUE(rig.app->state().tab_drag.dragging());
    rig.app->on_mouse_move(rig.px(np.x + 2, 20));
    rig.app->on_left_up(rig.px(np.x + 2, 20));
    EXPECT_EQ(rig.app->state().tabs.order[0], Tab::Clipboard);
    EXPECT_EQ(rig.host.releases, 2);
    const auto saved = data.read("edition.txt");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("tab_order=7,0,6,8,"), std::string::npos) << *saved;
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace halvane
