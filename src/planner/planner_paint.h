#pragma once
// The planner's painters: the Calendar, To-do and Focus Timer pages in page
// coordinates through the content-level helpers, and the focus timer of the
// collapsed notch at canvas level.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/clock.h"
#include "base/geometry.h"
#include "planner/calendar.h"
#include "planner/focus_timer.h"
#include "planner/planner_view.h"
#include "planner/todos.h"
#include "render/paint.h"

namespace halvane::planner {

// Everything one frame of the calendar page reads.
// Where the viewed month's and the selected day's events are: looked up once
// per change of the list or the view rather than on every frame.
struct CalendarIndex {
    uint32_t days_with_events = 0;  // bit d: day d of the viewed month
    size_t day_first = 0;           // the selected day's events
    size_t day_last = 0;
};
CalendarIndex index_calendar(const EventList& sorted, const CalendarView& view);

struct CalendarPaint {
    const CalendarView* view = nullptr;
    const EventList* events = nullptr;  // sorted
    Date today;
    float form_reveal = 0;  // FormReveal
    float day_fade = 1;     // DayFade
    int hover = -1;         // element under the pointer
    bool caret_on = false;  // the blinking caret's phase
    // From index_calendar for this list and view; looked up when absent.
    const CalendarIndex* index = nullptr;
};

struct TodoPaint {
    const TodoView* view = nullptr;
    const TodoList* list = nullptr;
    int hover = -1;
    bool caret_on = false;
};

struct TimerPaint {
    const FocusTimer* timer = nullptr;
    const Clock* clock = nullptr;
    double now = 0;  // monotonic
    int hover = -1;
    int pressed = -1;
};

// The calendar and to-do painters return where the caret of their focused
// field stands (page coordinates of its top), for the IME window.
std::optional<PointF> paint_calendar(render::PaintContext& ctx, const CalendarPaint& p,
                                     float opacity, float dx);
std::optional<PointF> paint_task_list(render::PaintContext& ctx, const TodoPaint& p,
                                      float opacity, float dx);
void paint_focus_timer(render::PaintContext& ctx, const TimerPaint& p, float opacity, float dx);

// The collapsed notch's timer: time left at the right, the ring at the left
// giving way to the cover art as the media line shows.
struct CollapsedTimerPaint {
    const FocusTimer* timer = nullptr;
    double now = 0;
    float timer_shown = 0;  // TimerShown
    float media_shown = 0;  // MediaShown
};
void paint_collapsed_timer(render::PaintContext& ctx, const CollapsedTimerPaint& p,
                           float panel_width, float collapsed_ease);

// Mode colours: Focus orange, both breaks green.
render::Colour timer_mode_colour(TimerMode mode);

// Indices into a sorted list of the events on one date (binary search).
struct EventRange {
    size_t first = 0;
    size_t last = 0;  // one past
    size_t size() const { return last - first; }
};
EventRange events_on(const EventList& sorted, const Date& day);

}  // namespace halvane::planner
