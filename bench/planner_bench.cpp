#include <benchmark/benchmark.h>

#include <string>

#include "planner/planner_paint.h"
#include "planner/todos.h"
#include "render/recording_canvas.h"

namespace {

using namespace halvane;
using namespace halvane::planner;

// The same ten events in the viewed month (three on the selected day), and
// `count` - 10 more in other months and years: the frame shows the same
// thing whatever the list's length.
EventList events_around_march(size_t count) {
    EventList events;
    events.reserve(count);
    const char* march[] = {"2026-03-05", "2026-03-05", "2026-03-05", "2026-03-02", "2026-03-09",
                           "2026-03-12", "2026-03-17", "2026-03-20", "2026-03-26", "2026-03-31"};
    uint64_t id = 1;
    for (const char* d : march) events.push_back({id++, d, "09:30", "", "Standup", ""});
    for (size_t i = 10; i < count; ++i) {
        const int year = 2020 + int(i % 12);
        const int month = year == 2026 ? 4 + int(i % 9) : 1 + int(i % 12);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, 1 + int(i / 12 % 28));
        events.push_back({id++, date, "10:00", "", "Event number " + std::to_string(i), ""});
    }
    sort_events(events);
    return events;
}

// One frame of the calendar page with the form open.
void BM_CalendarPaint(benchmark::State& state) {
    const EventList events = events_around_march(size_t(state.range(0)));
    CalendarView view;
    view.viewed = {2026, 3};
    view.selected = {2026, 3, 5};
    view.form.open = true;
    view.form.title.set_text("Quarterly review with the whole team");
    CalendarPaint p{&view, &events, Date{2026, 3, 5}};
    p.form_reveal = 1;
    p.hover = kDayIdBase + 9;
    p.caret_on = true;
    // As the app paints: the lookups are kept between frames.
    const CalendarIndex index = index_calendar(events, view);
    p.index = &index;
    render::RecordingCanvas canvas;
    render::PaintContext ctx{canvas};
    for (auto _ : state) {
        canvas.clear();
        benchmark::DoNotOptimize(paint_calendar(ctx, p, 1, 0));
    }
}
BENCHMARK(BM_CalendarPaint)->Arg(10)->Arg(10000);

// The lookups redone after a change of the list or the view.
void BM_CalendarIndex(benchmark::State& state) {
    const EventList events = events_around_march(size_t(state.range(0)));
    CalendarView view;
    view.viewed = {2026, 3};
    view.selected = {2026, 3, 5};
    for (auto _ : state) benchmark::DoNotOptimize(index_calendar(events, view));
}
BENCHMARK(BM_CalendarIndex)->Arg(10)->Arg(10000);

std::string todo_file(size_t count) {
    TodoList list;
    for (size_t i = 0; i < count; ++i) {
        list.push_back({"Task number " + std::to_string(i) + " · купить молоко", i % 3 == 0});
    }
    return format_todos(list);
}

// Loading a todos.txt of 10,000 items.
void BM_TodosLoad(benchmark::State& state) {
    const std::string text = todo_file(10000);
    for (auto _ : state) {
        Loaded<TodoList> loaded = parse_todos(text);
        benchmark::DoNotOptimize(loaded.items.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TodosLoad)->Unit(benchmark::kMillisecond);

// One frame of the to-do page over 10,000 items, scrolled to the middle.
void BM_TodoPaint(benchmark::State& state) {
    const TodoList list = parse_todos(todo_file(10000)).items;
    TodoView view;
    view.first_row = 5000;
    view.focused = true;
    view.input.set_text("Call the bank about the card");
    TodoPaint p{&view, &list};
    p.hover = todo_row_id(5001);
    p.caret_on = true;
    render::RecordingCanvas canvas;
    render::PaintContext ctx{canvas};
    for (auto _ : state) {
        canvas.clear();
        benchmark::DoNotOptimize(paint_task_list(ctx, p, 1, 0));
    }
}
BENCHMARK(BM_TodoPaint);

}  // namespace
