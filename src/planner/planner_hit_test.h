#pragma once
// Which element of the calendar, to-do and focus-timer pages lies under a
// point in page coordinates (DIP, the page's own origin): an element id, or
// -1 for none. Hover and clicks go through these.

#include <cstddef>

#include "planner/calendar.h"

namespace halvane::planner {

inline constexpr int kNoElement = -1;

struct CalendarHitState {
    bool form_open = false;
    bool russian = false;  // the time row's buttons sit further left
    YearMonth viewed;
    size_t first_event = 0;
    size_t day_event_count = 0;  // events of the selected day
};

int calendar_hit_test(const CalendarHitState& state, float x, float y);
int todo_hit_test(size_t first_row, size_t item_count, float x, float y);

// Where the wheel scrolls a list (page coordinates): the to-do list below
// the input, and the day's event list below the title field in the
// calendar's left column.
constexpr bool in_todo_wheel_zone(float x, float y) { return y >= 82 && x >= 0 && x < 440; }
constexpr bool in_day_list_wheel_zone(float x, float y) { return y >= 106 && x >= 16 && x <= 220; }
int timer_hit_test(float x, float y);

}  // namespace halvane::planner
