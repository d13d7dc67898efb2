// Where features meet: the program's modes and what each one makes stand
// down (the fullscreen and covering checks, closing on leave, the
// area-screenshot shortcut, banners), reached the way the window reaches
// them, through NotchApp.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/frame_pacer.h"
#include "app/modes.h"
#include "app/notch_app.h"
#include "support/app_rig.h"
#include "support/fake_screen.h"
#include "tray/tray_fakes.h"

namespace halvane {
namespace {

using testing::AppRig;
using testing::kMonitor;
using testing::window;

// An app with a scripted desktop, a tray system (for the shortcut), a
// selection window that always opens and a notification reader the test
// feeds.
struct MeetRig {
    // The scripted desktop. The tests set its fg, windows, classes and content fields to provoke
    // the fullscreen and covering checks, and they read back its hidden flag and foreground_reads
    // count.
    testing::FakeScreen screen;
    testing::FakeTraySystem tray;
    // Every area-capture request the app starts is kept here. The Shortcut probe counts them, and
    // AnAreaCaptureLeavesTheNotchAsItWas ends a capture through the first request's result
    // channel.
    std::vector<capture::CaptureRequest> captures;
    // Sending end of the newest banner channel. banner() writes through it, so it only reaches the
    // app after the app has started a reader.
    Sender<notify::Banner> reader;
    // Counts calls to the reader starter. The self-test expects it to stay at 0.
    int reader_starts = 0;
    std::unique_ptr<AppRig> rig;

    // smoke turns on AppConfig::smoke_mode, the self-test mode, for
    // TheSelfTestStartsNoReaderAndNeitherCheck.
    explicit MeetRig(bool smoke = false) {
        AppConfig c;
        c.smoke_mode = smoke;
        c.tray_system = &tray;
        // Always reports the capture as started, so the app goes on as if the selection window
        // opened. The request and its result sender are kept for the test.
        c.start_area_capture = [this](capture::CaptureRequest r) {
            captures.push_back(std::move(r));
            return true;
        };
        // Each start makes a fresh channel and replaces reader, so later banners go to the newest
        // reader. The handle's shared flag starts false.
        c.start_notification_reader = [this]() -> std::optional<notify::ReaderHandle> {
            ++reader_starts;
            auto [tx, rx] = make_channel<notify::Banner>();
            reader = std::move(tx);
            return notify::ReaderHandle{std::move(rx), std::make_shared<std::atomic<bool>>(false)};
        };
        rig = std::make_unique<AppRig>(c);
        rig->host.screen_host = &screen;
    }
    NotchApp& app() { return *rig->app; }
    AppState& s() { return rig->s(); }
    // The shortcut comes in as a hotkey message carrying the id the app keeps in its state.
    void press_shortcut() { app().on_hotkey(s().hotkey.id); }
    void banner(const char* title) {
        notify::Banner b;
        b.title = title;
        // Stamped with the rig clock's time, so the banner's arrival lines up with the ticks the
        // test drives.
        b.received = rig->clock.now();
        reader.send(b);
    }
};

// What each mode is observed to suspend.
enum class Seen { Fullscreen, Covering, LeaveClose, Shortcut };

// Each probe gets a fresh MeetRig, so no mode carries over from one row or duty to the next. The
// desktop or panel is set up, the row's mode is entered, the duty is provoked, and the result says
// whether it still happened. For Fullscreen, a monitor-sized foreground window and 0.6 s of ticks
// must set hidden_by_fullscreen.
bool still_works(Seen duty, const std::function<void(MeetRig&)>& enter) {
    MeetRig m;
    AppRig& r = *m.rig;
    switch (duty) {
    case Seen::Fullscreen:
        enter(m);
        m.screen.fg = window(kMonitor);
        r.settle(0.6);
        return m.s().hidden_by_fullscreen;
    // The window of 1920x1040 at the origin lies under the notch. Its handle 3 is given a class
    // and content before the mode is entered, and one second of ticks decides whether the minimal
    // covering state comes on.
    case Seen::Covering: {
        auto browser = window({0, 0, 1920, 1040});
        browser.handle = 3;
        m.screen.windows = {browser};
        m.screen.classes[3] = "Chrome_WidgetWin_1";
        m.screen.content = true;
        enter(m);
        r.settle(1.0);
        return m.s().covering.minimal_active;
    }
    case Seen::LeaveClose:
        r.open_on(Tab::Todo);
        r.host.cursor = r.px(100, 100);
        enter(m);
        r.host.cursor = {-50, -50};
        m.app().on_mouse_leave();
        return !m.s().panel_open;
    // A suspended shortcut leaves the number of capture requests unchanged after one press.
    case Seen::Shortcut:
        enter(m);
        const size_t before = m.captures.size();
        m.press_shortcut();
        return m.captures.size() > before;
    }
    // Not reached for the four Seen values. It keeps every path returning a value.
    return false;
}

// Each row names a mode, how to enter it and the duties it suspends. Every duty not listed must
// still work, so 10 rows by 4 duties give 40 probes, each on a new app. The "drag-out" row, for
// instance, expects the fullscreen check and the shortcut to fail while covering and closing on
// leave still work.
TEST(MeetingRules, EachModeSuspendsWhatItsRowSays) {
    struct Row {
        const char* mode;
        std::function<void(MeetRig&)> enter;
        std::set<Seen> suspended;
    };
    const std::vector<Row> rows = {
        {"nothing", [](MeetRig&) {}, {}},
        {"area capture", [](MeetRig& m) { m.app().capture().start(); },
         {Seen::Fullscreen, Seen::Covering, Seen::Shortcut}},
        {"tray menu", [](MeetRig& m) { m.s().tray_menu_open = true; },
         {Seen::Fullscreen, Seen::LeaveClose, Seen::Shortcut}},
        {"drag-out", [](MeetRig& m) { m.s().drag_out_in_progress = true; },
         {Seen::Fullscreen, Seen::Shortcut}},
        {"shelf drag", [](MeetRig& m) { m.s().shelf.dragging = true; },
         {Seen::Fullscreen, Seen::LeaveClose, Seen::Shortcut}},
        {"planner text focus",
         [](MeetRig& m) {
             m.s().current_tab = Tab::Todo;
             m.s().planner.todo.focused = true;
         },
         {Seen::LeaveClose}},
        {"shortcut capture", [](MeetRig& m) { m.s().shortcut_capturing = true; },
         {Seen::LeaveClose, Seen::Shortcut}},
        {"tab drag", [](MeetRig& m) { m.s().tab_drag.state = TabDragState::Pressed; },
         {Seen::LeaveClose, Seen::Shortcut}},
        {"volume drag", [](MeetRig& m) { m.s().media.volume_dragging = true; },
         {Seen::LeaveClose, Seen::Shortcut}},
        {"gallery press", [](MeetRig& m) { m.s().screenshots.pressed = 0; },
         {Seen::LeaveClose, Seen::Shortcut}},
    };
    // The names only label failures, through SCOPED_TRACE.
    const std::pair<Seen, const char*> duties[] = {{Seen::Fullscreen, "fullscreen check"},
                                                   {Seen::Covering, "covering check"},
                                                   {Seen::LeaveClose, "closing on leave"},
                                                   {Seen::Shortcut, "screenshot shortcut"}};
    for (const Row& row : rows) {
        for (const auto& [duty, name] : duties) {
            // A failure reads, for example, "tray menu / closing on leave".
            SCOPED_TRACE(std::string(row.mode) + " / " + name);
            EXPECT_EQ(still_works(duty, row.enter), row.suspended.count(duty) == 0);
        }
    }
}

// In smoke mode no reader starts at construction, and a monitor-sized foreground window does not
// hide the notch. The screen's foreground is never even read, which shows the check itself is
// skipped.
TEST(MeetingRules, TheSelfTestStartsNoReaderAndNeitherCheck) {
    MeetRig m(/*smoke=*/true);
    EXPECT_EQ(m.reader_starts, 0);
    m.screen.fg = window(kMonitor);
    m.rig->settle(0.6);
    EXPECT_FALSE(m.s().hidden_by_fullscreen);
    EXPECT_EQ(m.screen.foreground_reads, 0);
    // The settings page's switch does not start it either.
    m.app().settings().hooks.notifications_switched(true);
    EXPECT_EQ(m.reader_starts, 0);
}

TEST(MeetingRules, AnAreaCaptureLeavesTheNotchAsItWas) {
    MeetRig m;
    AppRig& r = *m.rig;
    r.settle(0.5);
    // The width after settling is the baseline that the end of the test compares against.
    const RectI collapsed = r.host.rect;
    m.press_shortcut();
    ASSERT_EQ(m.captures.size(), 1u);
    // The selection window covers the monitor with the dimmed frozen screen:
    // it is the foreground window and lies under the notch.
    auto selection = window(kMonitor);
    selection.handle = 5;
    m.screen.fg = selection;
    m.screen.windows = {selection};
    m.screen.classes[5] = "HalvaneTirrelEdition.RegionSelection";
    m.screen.content = true;
    // The host's release count is taken here, so any release during the 2 s with the selection
    // window up would show.
    const int releases = r.host.releases;
    r.settle(2);
    EXPECT_FALSE(m.s().hidden_by_fullscreen);
    EXPECT_FALSE(m.screen.hidden);
    EXPECT_FALSE(m.s().covering.minimal_active);
    EXPECT_EQ(r.host.releases, releases) << "the selection drag keeps the mouse capture";
    // The capture ends; the notch is as it was.
    m.screen.fg.reset();
    m.screen.windows.clear();
    // Sending Saved and then closing the channel completes the capture as the selection side
    // would. on_screenshot_saved is the app's own notice of it.
    m.captures[0].result.send(screenshots::SaveStatus::Saved);
    m.captures[0].result.close();
    m.app().on_screenshot_saved();
    r.settle(2);
    EXPECT_EQ(r.host.rect.right - r.host.rect.left, collapsed.right - collapsed.left);
    // 36 is the collapsed height at scale 1, as in StartsCollapsedAtTopCentre.
    EXPECT_EQ(r.host.rect.bottom - r.host.rect.top, 36);
}

// Two cases. With the pointer outside, losing keyboard focus closes the panel. With the pointer
// inside, at px(100, 100), the panel stays open. Text focus is dropped in both.
TEST(MeetingRules, LosingTheKeyboardWhileTypingClosesThePanelWhenThePointerIsOut) {
    AppRig r;
    r.open_on(Tab::Todo);
    r.s().planner.todo.focused = true;
    r.host.cursor = {-50, -50};
    r.app->on_mouse_leave();  // typing keeps the panel open
    ASSERT_TRUE(r.s().panel_open);
    r.app->on_kill_focus();  // another program's window is activated
    EXPECT_FALSE(r.s().panel_open);
    EXPECT_FALSE(r.app->planner().has_text_focus());

    AppRig inside;
    inside.open_on(Tab::Todo);
    inside.s().planner.todo.focused = true;
    inside.host.cursor = inside.px(100, 100);
    inside.app->on_kill_focus();
    EXPECT_TRUE(inside.s().panel_open) << "the pointer is still over the panel";
    EXPECT_FALSE(inside.app->planner().has_text_focus());
}

// After three banners and 0.5 s, one is shown and the rest are queued. Switching banners off
// clears both at once, and after a second of ticks nothing is shown.
TEST(MeetingRules, TurningBannersOffClearsTheShownAndQueuedOnes) {
    MeetRig m;
    m.banner("one");
    m.banner("two");
    m.banner("three");
    m.rig->settle(0.5);
    ASSERT_TRUE(m.s().banners.shown());
    ASSERT_FALSE(m.s().banners.queue.empty());
    m.app().settings().hooks.notifications_switched(false);
    EXPECT_FALSE(m.s().banners.current);
    EXPECT_TRUE(m.s().banners.queue.empty());
    m.rig->settle(1);
    EXPECT_FALSE(m.s().banners.shown());
}

// Escape is checked on Screenshots and on Settings. On Settings the update page is opened first:
// Escape must end the drag and leave that page shown, and the panel stays open on both tabs.
TEST(MeetingRules, EscapeEndsATabDragBeforeAnyPageSeesIt) {
    for (const Tab tab : {Tab::Screenshots, Tab::Settings}) {
        AppRig r;
        r.open_on(tab);
        r.host.cursor = r.px(100, 20);
        if (tab == Tab::Settings) r.app->update().open_page();
        r.s().tab_drag.state = TabDragState::Pressed;
        r.s().tab_drag.tab = Tab::NowPlaying;
        r.app->on_escape();
        EXPECT_FALSE(r.s().tab_drag.active());
        EXPECT_TRUE(r.s().panel_open);
        if (tab == Tab::Settings) {
            EXPECT_TRUE(r.app->update().page_shown()) << "the drag took Escape";
        }
    }
}

// The open tray menu keeps the panel open on leave, since that mode suspends closing on leave.
// That way the page's hover reset can be seen apart from a close.
TEST(MeetingRules, LeavingTheWindowDropsThePagesOwnHover) {
    AppRig r;
    r.open_on(Tab::Templates);
    r.s().templates.hover = 1;
    r.s().tray_menu_open = true;  // the panel stays open
    r.app->on_mouse_leave();
    EXPECT_EQ(r.s().templates.hover, templates::kHoverNone);
}

// The tick's order: the focus timer steps before the banner logic, so a
// period that ends in the same tick as a notification arrives opens the
// panel, and the banner waits for the panel to close.
TEST(MeetingRules, ThePeriodsEndOpensThePanelBeforeABannerOfTheSameTick) {
    MeetRig m;
    AppRig& r = *m.rig;
    // The existing note gives ShortBreak as 5 minutes, that is 300 s. Settling plus the 299 s jump
    // bring the period to its end on the next tick, the same tick that first sees the banner.
    m.s().planner.timer.choose_mode(planner::TimerMode::ShortBreak);  // 5 minutes
    m.s().planner.timer.start_or_pause(r.clock.now());
    r.settle();
    r.clock.advance(5 * 60 - 1);
    m.banner("same tick");
    r.tick();
    EXPECT_TRUE(m.s().panel_open);
    EXPECT_FALSE(m.s().banners.current) << "the open panel holds the banner back";
    EXPECT_EQ(m.s().banners.queue.size(), 1u);
}

// Only the first call, 1.0 with 330 against 420, asks for the Slow pace. Equal widths, or a first
// argument of 0, leave the pace Idle.
TEST(MeetingRules, TheCollapsedLyricsLineGrowsAtTheSlowPace) {
    PaceInputs in;
    in.playing = true;
    in.collapsed_lyrics_growing = lyrics_growing(1.0, 330, 420);
    EXPECT_EQ(choose_pace_mode(in), PaceMode::Slow);
    in.collapsed_lyrics_growing = lyrics_growing(1.0, 420, 420);
    EXPECT_EQ(choose_pace_mode(in), PaceMode::Idle);
    in.collapsed_lyrics_growing = lyrics_growing(0.0, 330, 420);
    EXPECT_EQ(choose_pace_mode(in), PaceMode::Idle) << "not shown";
}

// Modes on its own: AreaCapture suspends FullscreenCheck and leaves LeaveClose allowed, as in the
// "area capture" row. set with false restores the duty.
TEST(Modes, ARowSuspendsOnlyWhileItsModeIsOn) {
    Modes m;
    EXPECT_TRUE(m.allows(Duty::FullscreenCheck));
    m.set(Mode::AreaCapture);
    EXPECT_TRUE(m.suspends(Duty::FullscreenCheck));
    EXPECT_TRUE(m.allows(Duty::LeaveClose));
    m.set(Mode::AreaCapture, false);
    EXPECT_TRUE(m.allows(Duty::FullscreenCheck));
}

}  // namespace
}  // namespace halvane
