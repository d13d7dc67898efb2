/*
 * Exercises the planner's view logic without a window. Calendar and to-do actions, typed units,
 * wheel steps and keys are applied to plain view structs and lists. Each test checks the changed
 * state together with the PlannerEffect flags the call returns: save, repaint, day_changed,
 * clear_hover and focus_window. The helpers build a LocalTime that is noon unless told otherwise,
 * and an event with only id, date, start and title set. The last test checks that row and badge
 * ids decode back to their index and kind.
 */
#include <gtest/gtest.h>

#include "planner/planner_view.h"

namespace halvane::planner {
namespace {

LocalTime at(int year, int month, int day, int hour = 12, int minute = 0) {
    LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    return t;
}

CalendarEvent event(uint64_t id, std::string date, std::string start, std::string title) {
    return CalendarEvent{id, std::move(date), std::move(start), {}, std::move(title), {}};
}

// Adding an event today starts at the next full hour: 14:30 gives 15:00, 0:30 gives 1:00, and
// 23:30 stays at 23:00 instead of passing midnight. On any other selected day it starts at 9:00,
// whatever the hour.
TEST(CalendarView, AddEventOpensTheFormAtTheNextFullHourToday) {
    const struct {
        Date selected;
        int hour;
        int minutes;
    } cases[] = {
        {{2026, 3, 5}, 14, 15 * 60}, {{2026, 3, 5}, 21, 22 * 60}, {{2026, 3, 5}, 22, 23 * 60},
        {{2026, 3, 5}, 23, 23 * 60}, {{2026, 3, 5}, 0, 60},       {{2026, 3, 6}, 14, 9 * 60},
    };
    for (const auto& c : cases) {
        CalendarView view = calendar_view_at(at(2026, 3, 5));
        view.selected = c.selected;
        EventList events;
        const PlannerEffect effect = calendar_action(view, events, kAddEventId, at(2026, 3, 5, c.hour, 30));
        EXPECT_TRUE(view.form.open && view.form.timed && effect.focus_window);
        EXPECT_EQ(view.form.minutes, c.minutes) << c.hour;
    }
}

// A second Add on a form already adding keeps the typed title. After a row click opens an edit,
// Add clears the title and leaves edit mode.
TEST(CalendarView, AddEventKeepsAFormOpenForAddingAndResetsAnEdit) {
    CalendarView view = calendar_view_at(at(2026, 3, 5));
    EventList events = {event(1, "2026-03-05", "08:00", "a")};
    calendar_action(view, events, kAddEventId, at(2026, 3, 5));
    for (const char16_t u : std::u16string_view(u"Tea")) calendar_char(view, events, u);
    calendar_action(view, events, kAddEventId, at(2026, 3, 5));
    EXPECT_EQ(view.form.title.text(), "Tea");

    // kEventRowIdBase is the selected day's first row, so this edits event 1 with its 08:00 start.
    calendar_action(view, events, kEventRowIdBase, at(2026, 3, 5));
    EXPECT_TRUE(view.form.editing);
    EXPECT_EQ(view.form.title.text(), "a");
    EXPECT_EQ(view.form.minutes, 8 * 60);
    calendar_action(view, events, kAddEventId, at(2026, 3, 5));
    EXPECT_FALSE(view.form.editing);
    EXPECT_EQ(view.form.title.text(), "");
}

TEST(CalendarView, TimeButtonsAndAllDay) {
    const struct {
        bool timed;
        int minutes;
        int id;
        bool timed_after;
        int after;
    } cases[] = {
        {true, 9 * 60 + 7, kTimeMinusId, true, 9 * 60},   {true, 9 * 60, kTimeMinusId, true, 8 * 60 + 45},
        {true, 0, kTimeMinusId, true, 23 * 60 + 45},      {true, 23 * 60 + 50, kTimePlusId, true, 0},
        {false, 15 * 60, kTimePlusId, true, 9 * 60 + 15}, {false, 15 * 60, kTimeMinusId, true, 8 * 60 + 45},
        {true, 15 * 60, kAllDayId, false, 9 * 60},        {false, 15 * 60, kAllDayId, true, 9 * 60},
    };
    // Minus and plus move to the previous or next quarter hour, snapping 9:07 down to 9:00 and
    // wrapping across midnight both ways. On an all-day form they switch to timed and step from
    // 9:00, giving 9:15 or 8:45. All day flips the flag and sets 9:00 in both directions.
    for (const auto& c : cases) {
        CalendarView view = calendar_view_at(at(2026, 3, 5));
        EventList events;
        view.form.open = true;
        view.form.timed = c.timed;
        view.form.minutes = c.minutes;
        calendar_action(view, events, c.id, at(2026, 3, 5));
        EXPECT_EQ(view.form.timed, c.timed_after) << c.id << " " << c.minutes;
        EXPECT_EQ(view.form.minutes, c.after) << c.id << " " << c.minutes;
    }
}

TEST(CalendarView, MonthsDaysAndToday) {
    CalendarView view = calendar_view_at(at(2026, 12, 31));
    EventList events;
    const LocalTime now = at(2026, 12, 31);
    calendar_action(view, events, kNextMonthId, now);
    EXPECT_EQ(view.viewed, (YearMonth{2027, 1}));
    calendar_action(view, events, kNextMonthId, now);
    view.first_event = 3;
    // A day id past the month's end clamps to its last day: 31 in February 2027 selects the 28th,
    // resets the event scroll and reports day_changed.
    PlannerEffect effect = calendar_action(view, events, kDayIdBase + 31, now);  // February has 28
    EXPECT_EQ(view.selected, (Date{2027, 2, 28}));
    EXPECT_TRUE(effect.day_changed);
    EXPECT_EQ(view.first_event, 0u);
    // Day 29 clamps to the same 28th, so day_changed stays false.
    effect = calendar_action(view, events, kDayIdBase + 29, now);
    EXPECT_FALSE(effect.day_changed);  // the same day again
    calendar_action(view, events, kPrevMonthId, now);
    calendar_action(view, events, kPrevMonthId, now);
    EXPECT_EQ(view.viewed, (YearMonth{2026, 12}));
    // Today selects the current date and reports a change, since the 28th of February was
    // selected.
    effect = calendar_action(view, events, kTodayId, now);
    EXPECT_EQ(view.selected, (Date{2026, 12, 31}));
    EXPECT_TRUE(effect.day_changed);
    // Day 0, day 32 and the ids 5099 and 5400 change nothing, so no repaint is asked for.
    for (const int id : {kDayIdBase, kDayIdBase + 32, 5099, 5400}) {
        EXPECT_FALSE(calendar_action(view, events, id, now).repaint) << id;
    }
}

TEST(CalendarView, RowsAndBadgesOfTheSelectedDay) {
    CalendarView view = calendar_view_at(at(2026, 3, 5));
    EventList events = {event(1, "2026-03-04", "", "yesterday"), event(2, "2026-03-05", "", "all day"),
                        event(3, "2026-03-05", "10:00", "call")};
    // day_events returns indices into events, in list order, for the selected date only. Row ids
    // count within that result, so row 1 is events[2], the 10:00 call.
    EXPECT_EQ(day_events(events, view.selected), (std::vector<size_t>{1, 2}));
    const LocalTime now = at(2026, 3, 5);

    PlannerEffect effect = calendar_action(view, events, kEventRowIdBase + 1, now);
    EXPECT_EQ(view.form.edit_id, 3u);
    EXPECT_TRUE(view.form.timed);
    EXPECT_EQ(view.form.minutes, 600);
    calendar_action(view, events, kEventRowIdBase, now);
    EXPECT_EQ(view.form.edit_id, 2u);
    EXPECT_FALSE(view.form.timed);

    // The day has two rows, so badge 2 matches nothing: no delete and no save. Badge 0 deletes the
    // event open in the form, which also closes it.
    effect = calendar_action(view, events, kEventBadgeIdBase + 2, now);  // no such row
    EXPECT_FALSE(effect.save);
    EXPECT_EQ(events.size(), 3u);
    effect = calendar_action(view, events, kEventBadgeIdBase, now);  // the edited one
    EXPECT_TRUE(effect.save && effect.clear_hover);
    EXPECT_FALSE(view.form.open);
    EXPECT_EQ(events.size(), 2u);
}

TEST(CalendarView, EnterCommitsAndCancelClears) {
    CalendarView view = calendar_view_at(at(2026, 3, 5));
    EventList events;
    const LocalTime now = at(2026, 3, 5, 8);
    calendar_action(view, events, kAddEventId, now);
    // The leading 9:30 becomes the start time and is stripped from the title. The saved line holds
    // the first id 1, the date, 09:30, an empty field and the title.
    for (const char16_t u : std::u16string_view(u"9:30 Standup")) calendar_char(view, events, u);
    const PlannerEffect effect = calendar_char(view, events, u'\r');
    EXPECT_TRUE(effect.save);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(format_calendar(events), "1\t2026-03-05\t09:30\t\tStandup\t\n");
    EXPECT_FALSE(view.form.open);
    EXPECT_FALSE(calendar_char(view, events, u'x').repaint);  // closed form takes no text

    calendar_action(view, events, kAddEventId, now);
    calendar_char(view, events, u'x');
    calendar_action(view, events, kCancelId, now);
    EXPECT_FALSE(view.form.open);
    EXPECT_EQ(view.form.title.text(), "");
}

TEST(TodoView, EnterAddsAndScrollsToTheNewItem) {
    TodoView view;
    TodoList list;
    todo_action(view, list, kTodoInputId);
    ASSERT_TRUE(view.focused);
    for (const char16_t u : std::u16string_view(u"   \r")) todo_char(view, list, u);
    EXPECT_TRUE(list.empty());  // only spaces: not added, the text stays
    EXPECT_EQ(view.input.text(), "   ");
    view.input.clear();
    for (int i = 0; i < 6; ++i) {
        todo_char(view, list, static_cast<char16_t>(u'a' + i));
        EXPECT_TRUE(todo_char(view, list, u'\r').save);
    }
    EXPECT_EQ(format_todos(list), "0\ta\n0\tb\n0\tc\n0\td\n0\te\n0\tf\n");
    // After six adds first_row is 2, which with four visible rows keeps the newest item in view.
    EXPECT_EQ(view.first_row, 2u);
    EXPECT_EQ(view.input.text(), "");
}

TEST(TodoView, RowsBadgesClearDoneAndWheel) {
    TodoView view;
    TodoList list = {{"a", false}, {"b", false}, {"c", true}, {"d", false}, {"e", true}, {"f", false}};
    view.first_row = 2;
    view.focused = true;
    // Clicking row 1 (b) marks it done, saves and drops input focus. Deleting item 5 then leaves
    // five items and pulls first_row from 2 down to 1.
    PlannerEffect effect = todo_action(view, list, kTodoRowIdBase + 1);
    EXPECT_TRUE(list[1].done && effect.save);
    EXPECT_FALSE(view.focused);
    effect = todo_action(view, list, kTodoBadgeIdBase + 5);
    EXPECT_TRUE(effect.clear_hover);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(view.first_row, 1u);
    EXPECT_FALSE(todo_action(view, list, kTodoBadgeIdBase + 9).clear_hover);
    EXPECT_EQ(list.size(), 5u);

    const struct {
        int delta;
        size_t first;
    } wheel[] = {{-120, 1}, {120, 0}, {120, 0}, {-1, 1}};
    // Each wheel call moves at most one row whatever the delta's size, negative meaning down. So
    // -120 and -1 both step once, and 120 at row 0 stays at 0.
    for (const auto& w : wheel) {
        todo_wheel(view, list, w.delta);
        EXPECT_EQ(view.first_row, w.first) << w.delta;
    }
    // Every done item goes, leaving a and d, and the scroll resets. With two items there is
    // nothing to scroll, so the wheel asks for no repaint.
    EXPECT_TRUE(todo_clear_done(view, list).save);  // b, c, e go
    EXPECT_EQ(format_todos(list), "0\ta\n0\td\n");
    EXPECT_EQ(view.first_row, 0u);
    EXPECT_FALSE(todo_wheel(view, list, -120).repaint);  // too few to scroll
}

TEST(PlannerKeys, EscapeAndDeactivation) {
    TodoView todo;
    CalendarView calendar = calendar_view_at(at(2026, 3, 5));
    todo.focused = true;
    calendar.form.open = true;
    calendar.form.title.set_text("kept");
    // Escape undoes one thing per press: first the focused to-do input, then the open form
    // together with its title. It returns false once nothing is left.
    EXPECT_TRUE(planner_escape(todo, calendar));
    EXPECT_FALSE(todo.focused);
    EXPECT_TRUE(calendar.form.open);
    EXPECT_TRUE(planner_escape(todo, calendar));
    EXPECT_FALSE(calendar.form.open);
    EXPECT_EQ(calendar.form.title.text(), "");
    EXPECT_FALSE(planner_escape(todo, calendar));

    todo.focused = true;
    todo.input.set_text("milk");
    calendar.form.open = true;
    calendar.form.title.set_text("call");
    // Deactivation drops focus and closes the form in one call but keeps both texts.
    planner_deactivate(todo, calendar);
    EXPECT_FALSE(todo.focused || calendar.form.open);
    EXPECT_EQ(todo.input.text(), "milk");
    EXPECT_EQ(calendar.form.title.text(), "call");
}

}  // namespace
}  // namespace halvane::planner

namespace halvane::planner {
namespace {

TEST(CalendarView, WheelScrollsTheDayListWithinItsRows) {
    EventList events;
    for (uint64_t i = 1; i <= 8; ++i) events.push_back({i, "2026-03-05", "", "", "e", ""});
    events.push_back({9, "2026-03-06", "", "", "other day", ""});
    const struct {
        bool form_open;
        std::vector<int> deltas;
        size_t first;
    } cases[] = {
        {false, {-120, -120, -120, -120, -120}, 3},  // 8 events, 5 rows: at most 3
        {false, {120}, 0},
        {false, {-120, -120, 120}, 1},
        {true, {-1, -1, -1, -1, -1, -1, -1}, 6},  // 2 rows while the form is open
        {false, {0}, 0},
    };
    // Only the eight events on the selected day count, not the ninth. Scrolling stops at 8 - 5 = 3
    // with the form closed and 8 - 2 = 6 with it open. Each nonzero delta moves one row, and a
    // zero delta does nothing.
    for (const auto& c : cases) {
        CalendarView view;
        view.selected = {2026, 3, 5};
        view.form.open = c.form_open;
        for (const int d : c.deltas) calendar_wheel(view, events, d);
        EXPECT_EQ(view.first_event, c.first);
    }
}

TEST(PlannerIds, LongListsKeepTheirRowsApart) {
    EXPECT_EQ(todo_row_id(0), 2000);
    EXPECT_EQ(todo_badge_id(999), 3999);
    EXPECT_EQ(event_row_id(99), 5299);
    EXPECT_EQ(event_badge_id(0), 5300);
    for (const size_t index : {size_t(0), size_t(99), size_t(100), size_t(999), size_t(1000),
                               size_t(123456)}) {
        for (const bool badge : {false, true}) {
            const std::optional<ListElement> todo =
                todo_element(badge ? todo_badge_id(index) : todo_row_id(index));
            ASSERT_TRUE(todo.has_value()) << index;
            EXPECT_EQ(todo->index, index);
            EXPECT_EQ(todo->badge, badge);
            const std::optional<ListElement> event =
                event_element(badge ? event_badge_id(index) : event_row_id(index));
            ASSERT_TRUE(event.has_value()) << index;
            EXPECT_EQ(event->index, index);
            EXPECT_EQ(event->badge, badge);
        }
    }
    EXPECT_FALSE(todo_element(1000).has_value());  // the input field
    // 5100 is the day id base, not an event element.
    EXPECT_FALSE(event_element(5100).has_value());
    EXPECT_EQ(todo_row_id(kFarIndexLimit), -1);
}

}  // namespace
}  // namespace halvane::planner
