#pragma once
// The planner's models and view state as the application state holds them.

#include "planner/calendar.h"
#include "planner/focus_timer.h"
#include "planner/planner_view.h"
#include "planner/todos.h"

namespace halvane::planner {

struct PlannerState {
    EventList events;  // kept sorted
    CalendarView calendar;
    TodoList todos;
    TodoView todo;
    FocusTimer timer;
};

}  // namespace halvane::planner
