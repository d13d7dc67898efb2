#include "planner/planner_view.h"

#include <algorithm>

namespace halvane::planner {

namespace {

constexpr int kNineOClock = 9 * 60;

bool is_today(const Date& d, const LocalTime& now) { return d == date_of(now); }

void select_date(CalendarView& view, const Date& d, PlannerEffect& effect) {
    if (!(view.selected == d)) effect.day_changed = true;
    view.selected = d;
    view.first_event = 0;
}

}  // namespace

Date date_of(const LocalTime& t) { return Date{t.year, t.month, t.day}; }

CalendarView calendar_view_at(const LocalTime& today) {
    CalendarView view;
    view.viewed = YearMonth{today.year, today.month};
    view.selected = date_of(today);
    return view;
}

std::vector<size_t> day_events(const EventList& events, const Date& day) {
    const std::string date = format_date(day);
    std::vector<size_t> out;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].date == date) out.push_back(i);
    }
    return out;
}

PlannerEffect calendar_action(CalendarView& view, EventList& events, int id, const LocalTime& now) {
    PlannerEffect effect;
    effect.repaint = true;
    EventForm& form = view.form;
    switch (id) {
    case kAddEventId:
        if (!form.open || form.editing) {
            close_event_form(form);
            form.timed = true;
            form.minutes = kNineOClock;
            if (is_today(view.selected, now)) form.minutes = now.hour < 22 ? (now.hour + 1) * 60 : 23 * 60;
        }
        form.open = true;
        effect.focus_window = true;
        return effect;
    case kPrevMonthId:
    case kNextMonthId:
        view.viewed = add_months(view.viewed, id == kPrevMonthId ? -1 : 1);
        return effect;
    case kTodayId: {
        view.viewed = YearMonth{now.year, now.month};
        Date today = date_of(now);
        today.day = std::clamp(today.day, 1, month_length(today.year, today.month));
        select_date(view, today, effect);
        return effect;
    }
    case kTimeMinusId:
    case kTimePlusId:
        if (!form.timed) {
            form.timed = true;
            form.minutes = kNineOClock;
        }
        form.minutes = id == kTimeMinusId ? time_step_back(form.minutes) : time_step_forward(form.minutes);
        return effect;
    case kAllDayId:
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

    if (id > kDayIdBase && id <= kDayIdBase + 31) {
        const int day = std::min(id - kDayIdBase, month_length(view.viewed.year, view.viewed.month));
        select_date(view, Date{view.viewed.year, view.viewed.month, day}, effect);
        return effect;
    }
    const bool row = id >= kEventRowIdBase && id < kEventRowIdBase + 100;
    const bool badge = id >= kEventBadgeIdBase && id < kEventBadgeIdBase + 100;
    if (row || badge) {
        const std::vector<size_t> day = day_events(events, view.selected);
        const auto index = static_cast<size_t>(id - (row ? kEventRowIdBase : kEventBadgeIdBase));
        if (index >= day.size()) return PlannerEffect{};
        const CalendarEvent& event = events[day[index]];
        if (badge) {
            effect.save = delete_event(events, form, event.id);
            effect.clear_hover = true;
            return effect;
        }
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
    if (id == kTodoInputId) {
        view.focused = true;
        effect.focus_window = true;
        return effect;
    }
    view.focused = false;
    effect.save = true;
    const bool row = id >= kTodoRowIdBase && id < kTodoRowIdBase + 1000;
    const bool badge = id >= kTodoBadgeIdBase && id < kTodoBadgeIdBase + 1000;
    if (!row && !badge) return effect;
    const auto index = static_cast<size_t>(id - (row ? kTodoRowIdBase : kTodoBadgeIdBase));
    if (index >= list.size()) return effect;
    if (row) {
        list[index].done = !list[index].done;
    } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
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
        if (add_todo(list, view.input.text())) {
            view.input.clear();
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
    effect.repaint = effect.save;
    view.first_row = clamp_first_row(view.first_row, list.size());
    return effect;
}

PlannerEffect todo_wheel(TodoView& view, const TodoList& list, int delta) {
    PlannerEffect effect;
    if (list.size() <= kTodoRowsShown || delta == 0) return effect;
    const size_t before = view.first_row;
    if (delta > 0) {
        view.first_row = view.first_row > 0 ? view.first_row - 1 : 0;
    } else {
        view.first_row = clamp_first_row(view.first_row + 1, list.size());
    }
    effect.repaint = view.first_row != before;
    return effect;
}

bool planner_escape(TodoView& todo, CalendarView& calendar) {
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
    calendar.form.open = false;
}

}  // namespace halvane::planner
