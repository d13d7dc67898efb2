// The planner pages reached the way the user reaches them: window messages
// into NotchApp over the fake host, with a real data folder underneath.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/data_folder.h"
#include "app/notch_app.h"
#include "render/recording_canvas.h"
#include "render/tab_bar.h"
#include "support/app_rig.h"

namespace halvane {
namespace {

constexpr float kPageLeft = 50;  // (540 - 440) / 2 in the open panel

// Each test gets a fresh folder under the temp directory, removed at both construction and
// destruction. Leftovers from an earlier run therefore cannot leak in, and root is where the data
// files land.
struct TempFolder {
    std::filesystem::path appdata;
    std::filesystem::path root;
    DataFolder data;
    explicit TempFolder(const char* name)
        : appdata(std::filesystem::temp_directory_path() / name),
          root(appdata / std::string(kDataFolderName)),
          data(appdata) {
        std::filesystem::remove_all(appdata);
        std::filesystem::create_directories(root);
    }
    ~TempFolder() { std::filesystem::remove_all(appdata); }
    // A missing file reads as an empty string, because nothing is streamed from an unopened file.
    std::string read(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(root / name); }
    void write(const std::string& name, std::string_view bytes) const {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
};

LocalTime day(int year, int month, int d, int hour = 10) {
    LocalTime t;
    t.year = year;
    t.month = month;
    t.day = d;
    t.hour = hour;
    return t;
}

struct Rig : testing::AppRig {
    // The local clock is set to 2026-03-05 10:00 before start, so the app's selected day is that
    // date.
    explicit Rig(const AppConfig& config = {}) : AppRig(kDeferred) {
        clock.set_local(day(2026, 3, 5));
        start(config);
    }
    // Opens the panel on a tab as the tabs stand: a hidden tab stays hidden.
    void open_on(Tab tab) {
        app->open_panel();
        app->select_tab(tab);
        settle();
        // The panel must gate input here, or the clicks and typing below would not reach the page.
        ASSERT_TRUE(app->input_gated());
    }
    // A click at page coordinates of the open panel.
    void click(float x, float y) {
        const PointF p{kPageLeft + x, y};
        app->on_left_down(p);
        app->on_left_up(p);
    }
    void type(std::u16string_view units) {
        for (const char16_t u : units) app->on_char(u);
    }
    void cursor_inside() { host.cursor = PointF{100, 20}; }
};

TEST(PlannerApp, TypedEventIsAddedOnTheSelectedDayAndSaved) {
    TempFolder folder("halvane-planner-event");
    AppConfig config;
    config.data = &folder.data;
    Rig rig(config);
    rig.open_on(Tab::Calendar);

    rig.click(100, 80);  // "Add an event"
    EXPECT_EQ(rig.host.keyboard_focus_requests, 1);
    EXPECT_TRUE(rig.s().planner.calendar.form.open);
    rig.type(u"ab");
    render::RecordingCanvas canvas;
    rig.app->paint(canvas);  // the painter finds the caret
    rig.tick();
    ASSERT_EQ(rig.host.ime_positions.size(), 1u) << "the IME window follows the caret";
    const float typed = canvas.text_width(render::FontSlot::Font14, "ab");
    // The IME point is the caret: page left + 49 + the typed width across, 75 down.
    EXPECT_EQ(rig.host.ime_positions[0], (PointF{kPageLeft + 49 + typed, 75}));
    rig.app->on_char(8);
    rig.app->on_char(8);
    rig.host.cursor = PointF{-100, -100};
    // With the form being typed into, the pointer leaving does not close the panel.
    rig.app->on_mouse_leave();  // typing keeps the panel open
    EXPECT_TRUE(rig.s().panel_open);

    // The text parses into start, end and title, with 9:30 padded to 09:30. The emoji is a
    // surrogate pair, so one Backspace removes both units, and the second removes the trailing
    // space.
    rig.type(u"9:30\u2013" u"10:00 Review \U0001F600");
    rig.app->on_char(8);  // Backspace removes the whole emoji
    rig.app->on_char(8);  // and the space
    rig.app->on_char(13);
    const auto& events = rig.s().planner.events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].date, "2026-03-05");
    EXPECT_EQ(events[0].start, "09:30");
    EXPECT_EQ(events[0].end, "10:00");
    EXPECT_EQ(events[0].title, "Review");
    EXPECT_FALSE(rig.s().planner.calendar.form.open);
    // Each saved line holds the id, date, start, end and title, followed by a trailing tab before
    // the newline.
    EXPECT_EQ(folder.read("calendar.txt"), "1\t2026-03-05\t09:30\t10:00\tReview\t\n");
    // The day now has its dot under the number (the lookups follow the list).
    const auto dot_under_the_5th = [&] {
        canvas.clear();
        rig.app->paint(canvas);
        for (const render::DrawOp& op : canvas.ops) {
            if (op.kind == render::OpKind::FillRoundRect &&
                op.rect == RectF{kPageLeft + 312 + 11.5f, 106 + 16.5f, 3, 3}) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(dot_under_the_5th());

    // Escape on an open form clears it and keeps the panel open.
    rig.click(100, 80);
    rig.type(u"Draft");
    rig.app->on_escape();
    EXPECT_TRUE(rig.s().panel_open);
    EXPECT_FALSE(rig.s().planner.calendar.form.open);
    EXPECT_EQ(rig.s().planner.calendar.form.title.text(), "");

    // The remove badge of the first row deletes it.
    rig.click(204, 106 + 11);
    EXPECT_TRUE(rig.s().planner.events.empty());
    EXPECT_EQ(folder.read("calendar.txt"), "");
    EXPECT_FALSE(dot_under_the_5th());
}

TEST(PlannerApp, TodoIsAddedToggledAndClearedThroughTheWindow) {
    TempFolder folder("halvane-planner-todo");
    AppConfig config;
    config.data = &folder.data;
    Rig rig(config);
    rig.open_on(Tab::Todo);

    rig.click(100, 60);  // the input
    EXPECT_TRUE(rig.s().planner.todo.focused);
    rig.type(u"Молоко");
    rig.app->on_char(13);
    rig.type(u"   ");
    // A title of only spaces is not added, so the list and file keep the single item.
    rig.app->on_char(13);  // only spaces: not added
    ASSERT_EQ(rig.s().planner.todos.size(), 1u);
    EXPECT_EQ(folder.read("todos.txt"), "0\tМолоко\n");
    EXPECT_FALSE(rig.app->tab_bar_state().todo_has_done);

    // A row click toggles the done flag, which is saved as the first field (0 to 1), and takes
    // focus from the input.
    rig.click(100, 82 + 13);  // the row: toggles, and the input loses its focus
    EXPECT_FALSE(rig.s().planner.todo.focused);
    EXPECT_EQ(folder.read("todos.txt"), "1\tМолоко\n");
    const render::TabBarState tabs = rig.app->tab_bar_state();
    ASSERT_TRUE(tabs.todo_has_done);

    // "Clear Done" in the tab bar.
    const RectF button = render::header_button_rect(tabs);
    ASSERT_GT(button.w, 0);
    const PointF p{button.x + button.w / 2, button.y + button.h / 2};
    rig.app->on_left_down(p);
    rig.app->on_left_up(p);
    EXPECT_TRUE(rig.s().planner.todos.empty());
    EXPECT_EQ(folder.read("todos.txt"), "");

    // A second Escape closes the panel once the focus is gone.
    rig.click(100, 60);
    // The first Escape only drops the input's focus; the panel closes on the second.
    rig.app->on_escape();
    EXPECT_TRUE(rig.s().panel_open);
    rig.app->on_escape();
    EXPECT_FALSE(rig.s().panel_open);
}

TEST(PlannerApp, FarRowsOfALongListAreTheirOwnElements) {
    Rig rig;
    for (int i = 0; i < 1003; ++i) rig.s().planner.todos.push_back({"t" + std::to_string(i), false});
    rig.open_on(Tab::Todo);
    rig.s().planner.todo.first_row = 1000;
    // Rows are 26 px tall from y 82, so with first_row 1000 the top row maps to item 1000, not
    // item 0.
    rig.click(100, 82 + 13);  // row 1000: toggles item 1000, removes nothing
    EXPECT_EQ(rig.s().planner.todos.size(), 1003u);
    EXPECT_TRUE(rig.s().planner.todos[1000].done);
    EXPECT_FALSE(rig.s().planner.todos[0].done);
    // The badge removes item 1001, so "t1002" moves into index 1001.
    rig.click(400, 82 + 26 + 13);  // badge of row 1001
    ASSERT_EQ(rig.s().planner.todos.size(), 1002u);
    EXPECT_EQ(rig.s().planner.todos[1001].text, "t1002");
    EXPECT_EQ(rig.s().planner.todos[0].text, "t0");
}

TEST(PlannerApp, DayListScrollsByWheelAndStaysFilledAfterADelete) {
    Rig rig;
    for (uint64_t i = 1; i <= 7; ++i) {
        rig.s().planner.events.push_back({i, "2026-03-05", "0" + std::to_string(i) + ":00", "", "e", ""});
    }
    rig.open_on(Tab::Calendar);
    const RectI r = rig.host.rect;
    const PointF over_list{float(r.left) + kPageLeft + 100, float(r.top) + 150};
    // -120 scrolls down; with 7 events and 5 rows shown, first_event stops at 2.
    for (int i = 0; i < 5; ++i) rig.app->on_wheel(over_list, -120, false);
    EXPECT_EQ(rig.s().planner.calendar.first_event, 2u);  // 7 events, 5 rows shown
    rig.app->on_wheel(over_list, 120, false);
    EXPECT_EQ(rig.s().planner.calendar.first_event, 1u);
    rig.app->on_wheel(over_list, -120, false);
    rig.click(204, 106 + 11);  // delete the first visible row
    EXPECT_EQ(rig.s().planner.events.size(), 6u);
    // After the delete, 6 events with 5 rows allow first_event up to 1, so it stays there and the
    // list stays full.
    EXPECT_EQ(rig.s().planner.calendar.first_event, 1u);
}

// --- the focus timer's period end -----------------------------------------------

struct TimerRig : Rig {
    explicit TimerRig(AppConfig config = {}) : Rig(config) {
        s().planner.timer.choose_mode(planner::TimerMode::ShortBreak);  // 5 minutes
        s().planner.timer.start_or_pause(clock.now());
        settle();
    }
    // Advances one second short of the 5-minute length and ticks; the tests expect the period to
    // end on this tick.
    void run_to_end() {
        clock.advance(5 * 60 - 1);
        tick();
    }
};

TEST(PlannerApp, PeriodEndBeepsOpensOnTheHiddenTimerPageAndClosesAfterFiveSeconds) {
    TimerRig rig;
    ASSERT_FALSE(rig.s().tabs.is_visible(Tab::FocusTimer));
    ASSERT_FALSE(rig.s().panel_open);
    // A running timer widens the closed notch to 320, and an idle one leaves it at 200.
    EXPECT_EQ(rig.app->panel_width(), 320) << "running: the notch is wide";
    EXPECT_TRUE(rig.app->tab_bar_state().timer_running);
    EXPECT_TRUE(rig.app->tab_bar_state().timer_on_break);

    rig.run_to_end();
    EXPECT_EQ(rig.host.beeps, 1);
    EXPECT_TRUE(rig.s().panel_open);
    EXPECT_EQ(rig.s().current_tab, Tab::FocusTimer);
    // A finished break returns to Focus, idle.
    EXPECT_EQ(rig.s().planner.timer.mode(), planner::TimerMode::Focus);
    EXPECT_FALSE(rig.app->tab_bar_state().timer_running);

    rig.settle(4.8);
    EXPECT_TRUE(rig.s().panel_open);
    // The auto-close falls between 4.8 and 5.2 s after the end.
    rig.settle(0.4);
    EXPECT_FALSE(rig.s().panel_open) << "closed 5 s later with the pointer outside";
    rig.settle(2);
    EXPECT_EQ(rig.host.beeps, 1) << "a period ends once";
    EXPECT_EQ(rig.app->panel_width(), 200) << "idle: the narrow notch";
}

TEST(PlannerApp, AutoCloseWaitsForThePointerAndForTyping) {
    {
        TimerRig rig;
        rig.run_to_end();
        rig.cursor_inside();
        rig.settle(6);
        // The pointer over the panel holds the auto-close past its 5 s.
        EXPECT_TRUE(rig.s().panel_open) << "the pointer is over the panel";
    }
    {
        TimerRig rig;
        rig.run_to_end();
        rig.s().tray_menu_open = true;
        rig.settle(6);
        EXPECT_TRUE(rig.s().panel_open) << "the tray menu holds the panel";
    }
    {
        Rig rig;
        rig.app->open_panel();
        // The delay given to schedule_auto_close is honoured: the panel is open at 7.9 s and
        // closed by 8.1 s.
        rig.app->schedule_auto_close(8);
        rig.settle(7.9);
        EXPECT_TRUE(rig.s().panel_open);
        rig.settle(0.2);
        EXPECT_FALSE(rig.s().panel_open);
    }
}

TEST(PlannerApp, SmokeModeOnlyBeeps) {
    AppConfig config;
    config.smoke_mode = true;
    TimerRig rig(config);
    rig.run_to_end();
    EXPECT_EQ(rig.host.beeps, 1);
    // In smoke mode, an ending period beeps but does not open the panel.
    EXPECT_FALSE(rig.s().panel_open);
}

TEST(PlannerApp, PausedTimerKeepsTheNotchWideWithoutTheDot) {
    TimerRig rig;
    rig.s().planner.timer.start_or_pause(rig.clock.now());  // pause
    rig.settle();
    // A paused timer keeps the notch at 320 without the running dot, and a reset returns it to
    // 200.
    EXPECT_EQ(rig.app->panel_width(), 320);
    EXPECT_FALSE(rig.app->tab_bar_state().timer_running);
    rig.s().planner.timer.reset();
    rig.settle();
    EXPECT_EQ(rig.app->panel_width(), 200);
}

TEST(PlannerApp, TimerPageStartsAndStepsMinutesSavingSettings) {
    TempFolder folder("halvane-planner-timer");
    AppConfig config;
    config.data = &folder.data;
    Rig rig(config);
    rig.open_on(Tab::FocusTimer);
    // The plus step goes 25 to 30 and writes settings.txt at once.
    rig.click(400, 110);  // minutes +
    EXPECT_EQ(rig.s().settings.focus_minutes, 30u);
    EXPECT_NE(folder.read("settings.txt").find("focus_minutes=30\n"), std::string::npos);
    rig.click(350, 150);  // Start
    EXPECT_TRUE(rig.s().planner.timer.running());
    rig.click(400, 110);  // ignored while running
    EXPECT_EQ(rig.s().settings.focus_minutes, 30u);

    // The settings page's lengths: a running period runs on.
    Settings changed = rig.s().settings;
    changed.focus_minutes = 10;
    // Lengths from the settings page are stored even while running; the current period keeps
    // going.
    rig.app->planner().take_timer_lengths(changed);
    EXPECT_TRUE(rig.s().planner.timer.running());
    EXPECT_EQ(rig.s().planner.timer.minutes()[0], 10u);
}

// --- loading ---------------------------------------------------------------------

TEST(PlannerApp, PartlyReadFilesAreKeptAsideBeforeTheFirstSave) {
    TempFolder folder("halvane-planner-partial");
    folder.write("todos.txt", "0\tkept\nno tab here\n");
    // Lines that fail to read (no tab, or a title that is not UTF-8) are skipped one by one, and
    // the readable lines load.
    folder.write("calendar.txt", "1\t2026-03-05\t\t\tA\t\n2\t2026-03-05\t\t\t\xFF\xFE\t\n");
    AppConfig config;
    config.data = &folder.data;
    Rig rig(config);
    ASSERT_EQ(rig.s().planner.todos.size(), 1u);
    ASSERT_EQ(rig.s().planner.events.size(), 1u);
    rig.open_on(Tab::Todo);
    rig.click(100, 60);
    rig.type(u"new");
    rig.app->on_char(13);
    // The first save of a partly read file copies its original bytes to side file 1 first. The
    // calendar file gets no side file until it is saved.
    EXPECT_EQ(folder.read("todos.txt"), "0\tkept\n0\tnew\n");
    EXPECT_EQ(folder.read(DataFolder::side_file_name("todos.txt", 1)), "0\tkept\nno tab here\n");
    EXPECT_FALSE(folder.exists(DataFolder::side_file_name("calendar.txt", 1)))
        << "nothing is written before a change";
    // The line that is not UTF-8 was skipped alone; it survives in the side file.
    rig.open_on(Tab::Calendar);
    rig.click(204, 106 + 11);  // delete A
    EXPECT_EQ(folder.read("calendar.txt"), "");
    EXPECT_EQ(folder.read(DataFolder::side_file_name("calendar.txt", 1)),
              "1\t2026-03-05\t\t\tA\t\n2\t2026-03-05\t\t\t\xFF\xFE\t\n");
    EXPECT_FALSE(folder.exists(DataFolder::side_file_name("todos.txt", 2)));
}

TEST(PlannerApp, CollapsedTimerIsPaintedAtCanvasLevel) {
    TimerRig rig;
    render::RecordingCanvas canvas;
    rig.app->paint(canvas);
    const double left = rig.s().planner.timer.left(rig.clock.now());
    const render::DrawOp* time = canvas.find_text(planner::format_time_left(left));
    ASSERT_NE(time, nullptr);
    // While running with the panel closed, the countdown sits right-aligned in a 72x36 box ending
    // 14 px from the notch's right edge, beside the two ring arcs.
    EXPECT_EQ(time->rect, (RectF{320 - 86, 0, 72, 36}));
    EXPECT_EQ(time->align, render::TextAlign::Right);
    EXPECT_EQ(canvas.of_kind(render::OpKind::FillRingArc).size(), 2u);
}

}  // namespace
}  // namespace halvane
