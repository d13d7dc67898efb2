#pragma once
// The planner's models and view state as the application state holds them.

#include <cstdint>

#include "planner/calendar.h"
#include "planner/focus_timer.h"
#include "planner/planner_view.h"
#include "planner/todos.h"

namespace halvane::planner {

struct PlannerState {
    EventList events;  // kept sorted
    // Counts changes of `events`; whoever changes the list counts one.
    uint64_t events_version = 0;
    CalendarView calendar;
    TodoList todos;
    TodoView todo;
    FocusTimer timer;
};

}  // namespace halvane::planner
