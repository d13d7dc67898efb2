/*
 * Finds which element of the calendar, to-do or focus-timer page lies under a point in page
 * coordinates, returning its id or kNoElement. Each test checks fixed rectangles with half-open
 * ranges. A list or grid position becomes an index by flooring the offset by the row or cell size.
 * The calendar splits at x 220 into a left column (title field, form buttons, event rows) and a
 * right column (month arrows, Today, day grid). Its CalendarHitState supplies whether the form is
 * open, the language and the scroll position.
 */
#include "planner/planner_hit_test.h"

#include <algorithm>
#include <cmath>

#include "planner/focus_timer.h"
#include "planner/planner_view.h"

namespace halvane::planner {

namespace {

// Half-open, so a point exactly on a shared edge matches only the element that starts there.
bool within(float v, float lo, float hi) { return v >= lo && v < hi; }

// Row of a list at `y` below `top`, rows `height` apart.
size_t row_at(float y, float top, float height) { return static_cast<size_t>(std::floor((y - top) / height)); }

int calendar_left_column(const CalendarHitState& s, float x, float y) {
    if (within(x, 20, 216) && within(y, 68, 98)) return kAddEventId;
    if (s.form_open) {
        if (within(y, 106, 130)) {
            if (within(x, 58, 84)) return kTimeMinusId;
            if (s.russian ? within(x, 132, 158) : within(x, 138, 164)) return kTimePlusId;
            if (s.russian ? within(x, 160, 216) : within(x, 170, 216)) return kAllDayId;
        }
        if (within(y, 138, 164)) {
            if (within(x, 20, 114)) return kCancelId;
            if (within(x, 122, 216)) return kSaveEventId;
        }
    }
    // The open form pushes the list down and leaves room for two rows. For example, y 200 with the
    // form open gives row floor((200 - 172) / 24) = 1.
    const float top = s.form_open ? 172.0f : 106.0f;
    const size_t rows_shown = s.form_open ? 2 : 5;
    if (y < top) return kNoElement;
    const size_t row = row_at(y, top, 24);
    if (row >= rows_shown) return kNoElement;
    // Rows count from the scroll position: row 1 with first_event 3 is event 4. Anything past the
    // day's events hits nothing.
    const size_t index = s.first_event + row;
    if (index >= s.day_event_count) return kNoElement;
    // From x 192 on, a row's hit is its remove badge.
    return x >= 192 ? event_badge_id(index) : event_row_id(index);
}

int calendar_right_column(const CalendarHitState& s, float x, float y) {
    if (within(y, 40, 64)) {
        if (within(x, 230, 258)) return kPrevMonthId;
        if (within(x, 388, 416)) return kNextMonthId;
    }
    if (within(y, 216, 238) && within(x, 350, 416)) return kTodayId;
    if (within(x, 234, 416) && within(y, 82, 218)) {
        // Cells are 26 by 22, and min keeps the far edges in column 6 and row 5. With first_column
        // 2, column 0 of row 1 gives k = 0 + 7 - 2 = 5, which is day 6, id kDayIdBase + 6.
        const int column = std::min(static_cast<int>(std::floor((x - 234) / 26)), 6);
        const int row = std::min(static_cast<int>(std::floor((y - 82) / 22)), 5);
        const int k = column + 7 * row - first_column(s.viewed.year, s.viewed.month);
        // Blank cells before day 1 or after the last day give k out of range and hit nothing.
        if (k >= 0 && k < month_length(s.viewed.year, s.viewed.month)) return kDayIdBase + 1 + k;
    }
    return kNoElement;
}

}  // namespace

int calendar_hit_test(const CalendarHitState& state, float x, float y) {
    if (!within(x, 16, 424)) return kNoElement;
    // x exactly 220 still belongs to the left column.
    return x <= 220 ? calendar_left_column(state, x, y) : calendar_right_column(state, x, y);
}

int todo_hit_test(size_t first_row, size_t item_count, float x, float y) {
    if (!within(x, 24, 416)) return kNoElement;
    if (within(y, 44, 74)) return kTodoInputId;
    if (y < 82) return kNoElement;
    const size_t row = row_at(y, 82, 26);
    if (row >= kTodoRowsShown) return kNoElement;
    const size_t index = first_row + row;
    if (index >= item_count) return kNoElement;
    return within(x, 388, 412) ? todo_badge_id(index) : todo_row_id(index);
}

int timer_hit_test(float x, float y) {
    if (within(y, 46, 74) && within(x, 192, 416)) {
        // The segmented control is 224 wide in three parts of 74.667. For example, x 300 gives
        // floor(108 / 74.667) = 1, the second mode, and min keeps the right edge on the third.
        return kTimerModeFocusId + std::min(static_cast<int>(std::floor((x - 192) / 74.667f)), 2);
    }
    if (within(y, 100, 126) && within(x, 344, 416)) return x < 380 ? kTimerMinusId : kTimerPlusId;
    if (within(y, 136, 172)) {
        if (within(x, 192, 296)) return kTimerResetId;
        if (within(x, 312, 416)) return kTimerStartId;
    }
    return kNoElement;
}

}  // namespace halvane::planner
