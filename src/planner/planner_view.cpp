/*
 * Turns clicks, WM_CHAR units and wheel turns on the calendar and to-do pages into changes of the
 * view state and the lists, and returns a PlannerEffect saying what the caller must do next.
 * Element ids map to list rows and their remove badges through list_id and list_element. A row
 * index counts within the selected day's events, so calendar actions rebuild that day's list with
 * day_events each time. After every delete, add or wheel turn, first_event and first_row are
 * clamped to the rows that can be shown.
 */
#include "planner/planner_view.h"

#include <algorithm>

namespace halvane::planner {

namespace {

// Form times are minutes since midnight, so this is 540.
constexpr int kNineOClock = 9 * 60;

// Only the date part of `now` is compared.
bool is_today(const Date& d, const LocalTime& now) { return d == date_of(now); }

// Rows of the day list shown at once.
size_t rows_shown(const CalendarView& view) { return view.form.open ? 2 : 5; }

// The largest first row that still fills the visible rows. For example, 7 events with the form
// closed give 2, with the form open 5, and 3 events give 0.
size_t max_first_event(const CalendarView& view, size_t count) {
    return count > rows_shown(view) ? count - rows_shown(view) : 0;
}

// The new day has a different list, so scrolling restarts at its top. day_changed is set only when
// the date really differs, so clicking the selected day again leaves it false.
void select_date(CalendarView& view, const Date& d, PlannerEffect& effect) {
    if (!(view.selected == d)) effect.day_changed = true;
    view.selected = d;
    view.first_event = 0;
}

}  // namespace

namespace {

// For example, event row 7 gets 5207, while event row 150 gets 300000150. Far ids exist only for
// indices at or above near_count, and an index of kFarIndexLimit or more gets -1.
int list_id(size_t index, size_t near_count, int near_base, int far_base) {
    if (index < near_count) return near_base + static_cast<int>(index);
    if (index >= kFarIndexLimit) return -1;
    return far_base + static_cast<int>(index);
}

// Reverses list_id by testing the near ranges [base, base + near_count) first, then the far ranges
// [far_base + near_count, far_base + kFarIndexLimit). For example, to-do id 2005 gives row 5 and
// 100001500 gives row 1500. 100000005 gives nothing, because index 5 only ever has a near id.
std::optional<ListElement> list_element(int id, int near_count, int row_base, int badge_base,
                                        int row_far, int badge_far) {
    // A half-open range test written as v - base < count.
    const auto within = [](int v, int base, int count) { return v >= base && v - base < count; };
    const int far = static_cast<int>(kFarIndexLimit);
    if (within(id, row_base, near_count)) return ListElement{false, size_t(id - row_base)};
    if (within(id, badge_base, near_count)) return ListElement{true, size_t(id - badge_base)};
    if (within(id, row_far + near_count, far - near_count)) return ListElement{false, size_t(id - row_far)};
    if (within(id, badge_far + near_count, far - near_count)) return ListElement{true, size_t(id - badge_far)};
    return std::nullopt;
}

}  // namespace

// With 100 near ids, event rows use 5200..5299, which ends just below kEventBadgeIdBase.
int event_row_id(size_t index) { return list_id(index, 100, kEventRowIdBase, kEventRowFarBase); }
int event_badge_id(size_t index) { return list_id(index, 100, kEventBadgeIdBase, kEventBadgeFarBase); }
// With 1000 near ids, to-do rows use 2000..2999 and badges use 3000..3999.
int todo_row_id(size_t index) { return list_id(index, 1000, kTodoRowIdBase, kTodoRowFarBase); }
int todo_badge_id(size_t index) { return list_id(index, 1000, kTodoBadgeIdBase, kTodoBadgeFarBase); }

std::optional<ListElement> event_element(int id) {
    return list_element(id, 100, kEventRowIdBase, kEventBadgeIdBase, kEventRowFarBase,
                        kEventBadgeFarBase);
}

std::optional<ListElement> todo_element(int id) {
    return list_element(id, 1000, kTodoRowIdBase, kTodoBadgeIdBase, kTodoRowFarBase,
                        kTodoBadgeFarBase);
}

Date date_of(const LocalTime& t) { return Date{t.year, t.month, t.day}; }

CalendarView calendar_view_at(const LocalTime& today) {
    CalendarView view;
    view.viewed = YearMonth{today.year, today.month};
    view.selected = date_of(today);
    return view;
}

// Compares each event's date string with the formatted day. The result holds positions in
// `events`, and is empty when the day has none.
std::vector<size_t> day_events(const EventList& events, const Date& day) {
    const std::string date = format_date(day);
    std::vector<size_t> out;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].date == date) out.push_back(i);
    }
    return out;
}

// Every matched id repaints; an id that matches nothing returns a default effect with no repaint.
PlannerEffect calendar_action(CalendarView& view, EventList& events, int id, const LocalTime& now) {
    PlannerEffect effect;
    effect.repaint = true;
    EventForm& form = view.form;
    switch (id) {
    case kAddEventId:
        // A closed form, or one editing an existing event, is reset to a new timed event. An open
        // new-event form keeps what was typed.
        if (!form.open || form.editing) {
            close_event_form(form);
            form.timed = true;
            form.minutes = kNineOClock;
            // On today the form starts at the next full hour: 14:35 gives 900 (15:00), and 22:00
            // or later gives 1380 (23:00).
            if (is_today(view.selected, now)) form.minutes = now.hour < 22 ? (now.hour + 1) * 60 : 23 * 60;
        }
        form.open = true;
        effect.focus_window = true;
        return effect;
    case kPrevMonthId:
    case kNextMonthId:
        // Only the viewed month moves; the selected date stays where it was.
        view.viewed = add_months(view.viewed, id == kPrevMonthId ? -1 : 1);
        return effect;
    case kTodayId: {
        view.viewed = YearMonth{now.year, now.month};
        Date today = date_of(now);
        // Keeps the day within 1..length of that month before selecting it.
        today.day = std::clamp(today.day, 1, month_length(today.year, today.month));
        select_date(view, today, effect);
        return effect;
    }
    case kTimeMinusId:
    case kTimePlusId:
        // On an all-day form the first press makes it timed at 9:00 and then steps once from
        // there.
        if (!form.timed) {
            form.timed = true;
            form.minutes = kNineOClock;
        }
        form.minutes = id == kTimeMinusId ? time_step_back(form.minutes) : time_step_forward(form.minutes);
        return effect;
    case kAllDayId:
        // The toggle resets the time to 9:00 in both directions.
        form.timed = !form.timed;
        form.minutes = kNineOClock;
        return effect;
    case kCancelId:
        close_event_form(form);
        return effect;
    case kSaveEventId:
        effect.save = commit_event(events, form, view.selected);
        return effect;
    default: break;
    }

    // Day buttons use 5101..5131 for the viewed month. A day past the month's end is moved to the
    // last day, so day 31 in a 30-day month selects the 30th.
    if (id > kDayIdBase && id <= kDayIdBase + 31) {
        const int day = std::min(id - kDayIdBase, month_length(view.viewed.year, view.viewed.month));
        select_date(view, Date{view.viewed.year, view.viewed.month, day}, effect);
        return effect;
    }
    if (const std::optional<ListElement> element = event_element(id)) {
        const bool badge = element->badge;
        const std::vector<size_t> day = day_events(events, view.selected);
        const size_t index = element->index;
        // A stale id past the day's list does nothing and does not repaint.
        if (index >= day.size()) return PlannerEffect{};
        const CalendarEvent& event = events[day[index]];
        if (badge) {
            effect.save = delete_event(events, form, event.id);
            effect.clear_hover = true;
            // The rows left keep the list filled from the top where they can.
            view.first_event = std::min(view.first_event,
                                        max_first_event(view, day_events(events, view.selected).size()));
            return effect;
        }
        // A row click opens the form to edit that event. When the start does not parse, the form
        // becomes all-day with minutes at 9:00.
        form.open = true;
        form.editing = true;
        form.edit_id = event.id;
        form.title.set_text(event.title);
        form.end = event.end;
        const std::optional<int> start = parse_time(event.start);
        form.timed = start.has_value();
        form.minutes = start.value_or(kNineOClock);
        effect.focus_window = true;
        return effect;
    }
    return PlannerEffect{};
}

PlannerEffect calendar_char(CalendarView& view, EventList& events, char16_t unit) {
    PlannerEffect effect;
    // Characters are ignored while the form is closed. Enter commits through the same commit_event
    // path as the save button.
    if (!view.form.open) return effect;
    switch (view.form.title.on_unit(unit)) {
    case InputResult::None: break;
    case InputResult::Changed: effect.repaint = true; break;
    case InputResult::Commit:
        effect.save = commit_event(events, view.form, view.selected);
        effect.repaint = true;
        break;
    }
    return effect;
}

PlannerEffect todo_action(TodoView& view, TodoList& list, int id) {
    PlannerEffect effect;
    effect.repaint = true;
    // The input id only focuses the input. Any other id ends that focus and sets save, even when
    // the id decodes to nothing or to an index past the list.
    if (id == kTodoInputId) {
        view.focused = true;
        effect.focus_window = true;
        return effect;
    }
    view.focused = false;
    effect.save = true;
    const std::optional<ListElement> element = todo_element(id);
    if (!element) return effect;
    const size_t index = element->index;
    if (index >= list.size()) return effect;
    if (!element->badge) {
        list[index].done = !list[index].done;
    } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        // For example, with 6 items and first_row 2, removing one leaves 5 items and clamps
        // first_row to 1.
        view.first_row = clamp_first_row(view.first_row, list.size());
        effect.clear_hover = true;
    }
    return effect;
}

PlannerEffect todo_char(TodoView& view, TodoList& list, char16_t unit) {
    PlannerEffect effect;
    if (!view.focused) return effect;
    switch (view.input.on_unit(unit)) {
    case InputResult::None: break;
    case InputResult::Changed: effect.repaint = true; break;
    case InputResult::Commit:
        // When the text is blank, add_todo refuses it: the input keeps its text and nothing is
        // saved or repainted.
        if (add_todo(list, view.input.text())) {
            view.input.clear();
            // Scrolls so the new item is the last row shown: 7 items give first_row 3, showing
            // items 3..6.
            view.first_row = clamp_first_row(list.size(), list.size());
            effect.save = true;
            effect.repaint = true;
        }
        break;
    }
    return effect;
}

PlannerEffect todo_clear_done(TodoView& view, TodoList& list) {
    PlannerEffect effect;
    effect.save = clear_done(list);
    // Repaints only when a done item was removed; first_row is clamped either way.
    effect.repaint = effect.save;
    view.first_row = clamp_first_row(view.first_row, list.size());
    return effect;
}

PlannerEffect todo_wheel(TodoView& view, const TodoList& list, int delta) {
    PlannerEffect effect;
    // Lists that fit in kTodoRowsShown rows do not scroll.
    if (list.size() <= kTodoRowsShown || delta == 0) return effect;
    const size_t before = view.first_row;
    if (delta > 0) {
        view.first_row = view.first_row > 0 ? view.first_row - 1 : 0;
    } else {
        view.first_row = clamp_first_row(view.first_row + 1, list.size());
    }
    // At either end, further turns leave first_row unchanged and do not repaint.
    effect.repaint = view.first_row != before;
    return effect;
}

PlannerEffect calendar_wheel(CalendarView& view, const EventList& events, int delta) {
    PlannerEffect effect;
    if (delta == 0) return effect;
    const size_t count = day_events(events, view.selected).size();
    const size_t before = view.first_event;
    const size_t last = max_first_event(view, count);
    if (delta > 0) {
        // Scrolling up also clamps to `last`, because closing the form raises the rows shown from
        // 2 to 5. For example, with 7 events and first_event 5 from an open form, closing it and
        // turning up gives min(4, 2) = 2.
        view.first_event = view.first_event > 0 ? std::min(view.first_event - 1, last) : 0;
    } else {
        view.first_event = std::min(view.first_event + 1, last);
    }
    effect.repaint = view.first_event != before;
    return effect;
}

bool planner_escape(TodoView& todo, CalendarView& calendar) {
    // With both active, the first Escape ends the to-do focus and a second one closes the form.
    if (todo.focused) {
        todo.focused = false;
        return true;
    }
    if (calendar.form.open) {
        close_event_form(calendar.form);
        return true;
    }
    return false;
}

void planner_deactivate(TodoView& todo, CalendarView& calendar) {
    todo.focused = false;
    // Only the open flag is cleared; unlike Escape, close_event_form is not called.
    calendar.form.open = false;
}

}  // namespace halvane::planner
