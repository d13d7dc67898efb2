#pragma once
// What the calendar and to-do pages keep between frames, and their actions by
// element id, as portable logic: the window procedure passes clicks, keys and
// wheel turns here and carries out the returned effect.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "planner/calendar.h"
#include "planner/todos.h"

namespace halvane::planner {

// Element ids of the calendar page.
inline constexpr int kAddEventId = 5000;
inline constexpr int kPrevMonthId = 5001;
inline constexpr int kNextMonthId = 5002;
inline constexpr int kTodayId = 5003;
inline constexpr int kTimeMinusId = 5004;
inline constexpr int kTimePlusId = 5005;
inline constexpr int kAllDayId = 5006;
inline constexpr int kCancelId = 5007;
inline constexpr int kSaveEventId = 5008;
inline constexpr int kDayIdBase = 5100;        // + day, 1..31
inline constexpr int kEventRowIdBase = 5200;   // + index in the day's list
inline constexpr int kEventBadgeIdBase = 5300;

// Element ids of the to-do page.
inline constexpr int kTodoInputId = 1000;
inline constexpr int kTodoRowIdBase = 2000;
inline constexpr int kTodoBadgeIdBase = 3000;

// Rows and badges of long lists: the ids above cover the first 100 events of
// a day and the first 1000 to-dos; later indices get ids of their own, so that
// no row reads as another element (to-do row 1000 is not item 0's badge).
inline constexpr int kEventRowFarBase = 300'000'000;
inline constexpr int kEventBadgeFarBase = 400'000'000;
inline constexpr int kTodoRowFarBase = 100'000'000;
inline constexpr int kTodoBadgeFarBase = 200'000'000;
inline constexpr size_t kFarIndexLimit = 100'000'000;  // no id beyond this

// A row or its remove badge, decoded from an element id.
struct ListElement {
    bool badge = false;
    size_t index = 0;
};

// -1 (no element) for an index past kFarIndexLimit.
int event_row_id(size_t index);
int event_badge_id(size_t index);
int todo_row_id(size_t index);
int todo_badge_id(size_t index);
std::optional<ListElement> event_element(int id);
std::optional<ListElement> todo_element(int id);

// What the caller does after a planner action.
struct PlannerEffect {
    bool save = false;          // write the page's file
    bool focus_window = false;  // SetForegroundWindow and SetFocus
    bool clear_hover = false;
    bool day_changed = false;   // the selected date changed: restart the day fade
    bool repaint = false;
};

struct CalendarView {
    YearMonth viewed;
    Date selected;
    size_t first_event = 0;  // first visible row of the day's list
    EventForm form;
};

struct TodoView {
    TextInput input{kTodoTextLimit};
    bool focused = false;
    size_t first_row = 0;
};

Date date_of(const LocalTime& t);
// The viewed month and the selected date at today.
CalendarView calendar_view_at(const LocalTime& today);

// Indices into `events` of the selected day's events, in list order.
std::vector<size_t> day_events(const EventList& events, const Date& day);

PlannerEffect calendar_action(CalendarView& view, EventList& events, int id, const LocalTime& now);
// A WM_CHAR unit while the event form is open; Enter commits.
PlannerEffect calendar_char(CalendarView& view, EventList& events, char16_t unit);

PlannerEffect todo_action(TodoView& view, TodoList& list, int id);
// A WM_CHAR unit while the input is focused; Enter adds the text.
PlannerEffect todo_char(TodoView& view, TodoList& list, char16_t unit);
PlannerEffect todo_clear_done(TodoView& view, TodoList& list);
// One wheel message over the list; lists of up to 4 items do not scroll.
PlannerEffect todo_wheel(TodoView& view, const TodoList& list, int delta);

// One wheel message over the selected day's list: one row up (delta > 0) or
// down, within 0..count - rows shown (5, or 2 while the form is open).
PlannerEffect calendar_wheel(CalendarView& view, const EventList& events, int delta);

// Escape: ends the to-do input focus, else closes the event form. False when
// neither was open, so the key goes on to the other pages or the panel.
bool planner_escape(TodoView& todo, CalendarView& calendar);
// The window lost activation: both fields lose focus; their texts stay.
void planner_deactivate(TodoView& todo, CalendarView& calendar);

}  // namespace halvane::planner
