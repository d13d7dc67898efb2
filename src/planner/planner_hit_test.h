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
int timer_hit_test(float x, float y);

}  // namespace halvane::planner
