/*
 * Tests for the planner's calendar: date arithmetic, parsing and stepping of times, reading a
 * leading time out of event text, ordering and numbering events, committing and deleting through
 * the event form, and the tab-separated calendar file read and written through data-folder
 * callbacks. The form tests share make_form and event, which build an open form and an event with
 * an empty end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "planner/calendar.h"

namespace halvane::planner {
namespace {

// Gregorian leap rules apply: 2000 is a leap year, 1900 and 2100 are not. Months out of range fall
// back: 0 and -5 count as January, 13 as December.
TEST(CalendarDates, MonthLength) {
    const struct {
        int year, month, days;
    } cases[] = {
        {2024, 2, 29}, {2100, 2, 28}, {2000, 2, 29}, {1900, 2, 28}, {2023, 2, 28},
        {2026, 1, 31}, {2026, 4, 30}, {2026, 12, 31}, {2026, 11, 30},
        {2026, 0, 31},   // counts as January
        {2026, 13, 31},  // counts as December
        {2024, -5, 31},
    };
    for (const auto& c : cases) EXPECT_EQ(month_length(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// first_column shifts the weekday so Monday is column 0, which matches column = (weekday + 6) mod
// 7. For example, a Sunday first (weekday 0) lands in column 6. Year 1 is covered too.
TEST(CalendarDates, WeekdayAndColumnOfTheFirst) {
    const struct {
        int year, month, weekday, column;  // weekday 0 = Sunday; column 0 = Monday
    } cases[] = {
        {2024, 1, 1, 0}, {2026, 12, 2, 1}, {2024, 2, 4, 3}, {2023, 10, 0, 6},
        {2000, 1, 6, 5}, {1900, 1, 1, 0},  {2100, 3, 1, 0}, {1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(day_of_week(c.year, c.month, 1), c.weekday) << c.year << "-" << c.month;
        EXPECT_EQ(first_column(c.year, c.month), c.column) << c.year << "-" << c.month;
    }
    EXPECT_EQ(day_of_week(2024, 2, 29), 4);  // leap day, a Thursday
    EXPECT_EQ(day_of_week(2024, 3, 1), 5);
}

// add_months carries across years in both directions, e.g. 2026-01 minus 13 months is 2024-12, and
// it passes through year 0 into -1. format_date zero-pads the year to four digits.
TEST(CalendarDates, MonthStepsRollTheYear) {
    const struct {
        YearMonth from;
        int delta;
        YearMonth to;
    } cases[] = {
        {{2026, 12}, 1, {2027, 1}}, {{2027, 1}, -1, {2026, 12}}, {{2026, 5}, 1, {2026, 6}},
        {{2026, 5}, -1, {2026, 4}}, {{2026, 1}, -13, {2024, 12}}, {{0, 1}, -1, {-1, 12}},
    };
    for (const auto& c : cases) EXPECT_EQ(add_months(c.from, c.delta), c.to) << c.from.year << "-" << c.from.month;
    EXPECT_EQ(format_date({2026, 3, 7}), "2026-03-07");
    EXPECT_EQ(format_date({987, 12, 31}), "0987-12-31");
}

// parse_time accepts one or two hour digits below 24, then ':' or '.', then exactly two characters
// for minutes below 60, with an optional '+' before the hours. "9:+5" shows that a '+' also counts
// among the minute characters, giving 545. Leading spaces, seconds, a trailing separator, letters
// and a leading '-' are refused.
TEST(CalendarTimes, ParseTime) {
    const struct {
        const char* text;
        std::optional<int> minutes;
    } cases[] = {
        {"9:30", 570},  {"09:30", 570},  {"9.30", 570},   {"+9:30", 570}, {"0:00", 0},
        {"23:59", 1439}, {"9:+5", 545},  {"24:00", {}},   {"9:60", {}},   {"9:5", {}},
        {"930", {}},    {"9:300", {}},   {"123:00", {}},  {":30", {}},    {"+:30", {}},
        {"9:+", {}},    {"-9:30", {}},   {"9:3a", {}},    {"", {}},       {"9:30:00", {}},
        {" 9:30", {}},  {"9.30.", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_time(c.text), c.minutes) << c.text;
}

// format_time wraps into the day, so 1505 is 01:05 and -15 is 23:45. The steps move to the
// 15-minute grid: 9:07 goes back to 9:00 and forward to 9:15, while a time on the grid moves a
// full 15 minutes. Both wrap at midnight, so 23:50 goes forward to 00:00.
TEST(CalendarTimes, FormatAndStepsWrapWithinTheDay) {
    EXPECT_EQ(format_time(570), "09:30");
    EXPECT_EQ(format_time(1440 + 65), "01:05");
    EXPECT_EQ(format_time(-15), "23:45");
    const struct {
        int from, back, forward;
    } cases[] = {
        {9 * 60 + 7, 9 * 60, 9 * 60 + 15}, {9 * 60, 8 * 60 + 45, 9 * 60 + 15},
        {0, 23 * 60 + 45, 15},            {23 * 60 + 50, 23 * 60 + 45, 0},
        {23 * 60 + 45, 23 * 60 + 30, 0},   {14, 0, 15},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(time_step_back(c.from), c.back) << c.from;
        EXPECT_EQ(time_step_forward(c.from), c.forward) << c.from;
    }
}

// A valid time or range must lead, followed by a space and a non-empty title; extra spaces before
// the title are dropped. A range may use '-' or a multibyte dash. Anything else, including a bad
// end time or a time with no title, leaves no times and keeps the whole text as the title.
TEST(CalendarTimes, ParseEventText) {
    using T = EventText;
    const struct {
        const char* text;
        EventText parsed;
    } cases[] = {
        {"9:30 Standup", T{570, {}, "Standup"}},
        {"9:30\xE2\x80\x93" "10:00 Review", T{570, 600, "Review"}},
        {"9:30-10:00 Review", T{570, 600, "Review"}},
        {"+9:30 Gym", T{570, {}, "Gym"}},
        {"9.30 Tea break", T{570, {}, "Tea break"}},
        {"9:30  Two spaces", T{570, {}, "Two spaces"}},
        {"25:00 Party", T{{}, {}, "25:00 Party"}},
        {"9:30-25:00 Party", T{{}, {}, "9:30-25:00 Party"}},
        {"9:30", T{{}, {}, "9:30"}},
        {"9:30 ", T{{}, {}, "9:30 "}},
        {"9:30-10:00", T{{}, {}, "9:30-10:00"}},
        {"Standup", T{{}, {}, "Standup"}},
        {"Standup 9:30", T{{}, {}, "Standup 9:30"}},
        {"930 Review", T{{}, {}, "930 Review"}},
        {"", T{{}, {}, ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_event_text(c.text), c.parsed) << c.text;
}

// Builds an event with the given start and an empty end.
CalendarEvent event(uint64_t id, std::string date, std::string start, std::string title,
                    std::string note = {}) {
    return CalendarEvent{id, std::move(date), std::move(start), {}, std::move(title), std::move(note)};
}

// Builds an open form. minutes is the form's own start time, used when the title gives none.
EventForm make_form(bool editing, uint64_t id, std::string_view title, std::string end, bool timed,
                    int minutes) {
    EventForm form;
    form.open = true;
    form.editing = editing;
    form.edit_id = id;
    form.title.set_text(title);
    form.end = std::move(end);
    form.timed = timed;
    form.minutes = minutes;
    return form;
}

// Collects ids in list order, so a comparison checks the sort order.
std::vector<uint64_t> ids(const EventList& events) {
    std::vector<uint64_t> out;
    for (const CalendarEvent& e : events) out.push_back(e.id);
    return out;
}

// Events sort by date, then by start with an all-day (empty) start first, then by id as a number,
// so 9 precedes 10.
TEST(CalendarList, OrderIsDateThenStartThenNumericId) {
    EventList events = {
        event(10, "2026-03-02", "09:00", "a"), event(9, "2026-03-02", "09:00", "b"),
        event(3, "2026-03-02", "14:00", "c"),  event(4, "2026-03-02", "", "all day"),
        event(1, "2026-03-03", "", "d"),       event(2, "2026-03-01", "23:00", "e"),
    };
    sort_events(events);
    EXPECT_EQ(ids(events), (std::vector<uint64_t>{2, 4, 9, 10, 3, 1}));
}

// next_event_id is one past the largest id, so an id of 0 yields 1. When the largest is the uint64
// maximum, it instead gives the smallest positive id not in use: {max, 1, 2, 4} gives 3, and
// duplicates change nothing.
TEST(CalendarList, NextIdNeverRepeatsOne) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    const struct {
        std::vector<uint64_t> ids;
        uint64_t next;
    } cases[] = {
        {{}, 1}, {{5, 2}, 6}, {{0}, 1}, {{kMax}, 1}, {{kMax, 1, 2, 4}, 3}, {{kMax, 2, 1, 1}, 3},
    };
    for (const auto& c : cases) {
        EventList events;
        for (const uint64_t id : c.ids) events.push_back(event(id, "2026-01-01", "", "x"));
        EXPECT_EQ(next_event_id(events), c.next);
    }
}

// Each case commits a new event into a list holding id 7, so it gets id 8 and the selected date. A
// time in the title wins over the form's, even on an untimed form, and a range replaces the kept
// end. A timed form without a valid title time falls back to its 14:15 and keeps its end, even one
// before the start. An untimed form with no title time gives an all-day event.
TEST(CalendarForm, CommitAddsOnTheSelectedDate) {
    const struct {
        const char* title;
        bool timed;
        std::string kept_end;
        const char* start;
        const char* end;
        const char* stored_title;
    } cases[] = {
        {"9:30 Standup", false, "", "09:30", "", "Standup"},
        {"9:30-10:00 Review", true, "11:00", "09:30", "10:00", "Review"},
        {"25:00 Party", true, "", "14:15", "", "25:00 Party"},  // the form's own time
        {"25:00 Party", false, "", "", "", "25:00 Party"},
        {"Lunch", true, "13:00", "14:15", "13:00", "Lunch"},
    };
    for (const auto& c : cases) {
        EventList events = {event(7, "2026-03-02", "", "old")};
        EventForm form = make_form(false, 0, c.title, c.kept_end, c.timed, 14 * 60 + 15);
        EXPECT_TRUE(commit_event(events, form, {2026, 3, 5})) << c.title;
        ASSERT_EQ(events.size(), 2u);
        const CalendarEvent& added = events[1];
        EXPECT_EQ(added.id, 8u);
        EXPECT_EQ(added.date, "2026-03-05");
        EXPECT_EQ(added.start, c.start) << c.title;
        EXPECT_EQ(added.end, c.end) << c.title;
        EXPECT_EQ(added.title, c.stored_title);
        EXPECT_FALSE(form.open);
        EXPECT_TRUE(form.title.text().empty() && form.end.empty());
    }
}

// commit re-sorts, so the all-day event added second ends up first.
TEST(CalendarForm, AllDayEventListsBeforeATimedOneOnTheSameDay) {
    EventList events;
    EventForm form = make_form(false, 0, "14:00 Call", "", true, 600);
    commit_event(events, form, {2026, 3, 5});
    form = make_form(false, 0, "Holiday", "", false, 600);
    commit_event(events, form, {2026, 3, 5});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].title, "Holiday");
    EXPECT_EQ(events[1].title, "Call");
}

// A blank or whitespace-only title is refused, and the form stays open and untouched.
TEST(CalendarForm, BlankTitleKeepsTheFormOpen) {
    for (const char* title : {"", "   "}) {
        EventList events;
        EventForm form = make_form(false, 0, title, "10:00", true, 600);
        EXPECT_FALSE(commit_event(events, form, {2026, 3, 5}));
        EXPECT_TRUE(form.open);
        EXPECT_EQ(form.end, "10:00");
        EXPECT_TRUE(events.empty());
    }
}

// Editing keeps id 1, its date 2026-03-05 over the selected 2026-04-01, and its note. The new
// 10:00 start moves it after event 2 once the list is re-sorted.
TEST(CalendarForm, EditKeepsIdDateAndNoteAndResorts) {
    EventList events = {event(1, "2026-03-05", "08:00", "first", "kept\tnote"),
                        event(2, "2026-03-05", "09:00", "second")};
    EventForm form = make_form(true, 1, "10:00 moved", "", true, 480);
    EXPECT_TRUE(commit_event(events, form, {2026, 4, 1}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].id, 1u);
    EXPECT_EQ(events[1].date, "2026-03-05");
    EXPECT_EQ(events[1].start, "10:00");
    EXPECT_EQ(events[1].title, "moved");
    EXPECT_EQ(events[1].note, "kept\tnote");
    EXPECT_FALSE(form.open || form.editing);
}

// An edit whose id is no longer in the list returns false, but it still closes and clears the
// form.
TEST(CalendarForm, EditingAGoneIdChangesNothingButClosesTheForm) {
    EventList events = {event(1, "2026-03-05", "08:00", "first")};
    EventForm form = make_form(true, 42, "Renamed", "10:00", true, 480);
    EXPECT_FALSE(commit_event(events, form, {2026, 3, 5}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].title, "first");
    EXPECT_FALSE(form.open || form.editing);
    EXPECT_TRUE(form.title.text().empty() && form.end.empty());
}

// delete_event removes every event with the id, so deleting 1 leaves one event, and it returns
// whether anything was removed. The form closes only when the deleted id is the one it edits.
TEST(CalendarForm, DeletingTheEditedEventClosesTheForm) {
    const struct {
        uint64_t deleted;
        bool form_open;
        size_t left;
    } cases[] = {{1, false, 1}, {2, true, 2}, {9, true, 3}};
    for (const auto& c : cases) {
        // The form edits event 1, which appears twice.
        EventList events = {event(1, "2026-03-05", "", "a"), event(2, "2026-03-05", "", "b"),
                            event(1, "2026-03-06", "", "dup")};
        EventForm form = make_form(true, 1, "a", "", false, 540);
        EXPECT_EQ(delete_event(events, form, c.deleted), c.left < 3) << c.deleted;
        EXPECT_EQ(form.open, c.form_open) << c.deleted;
        EXPECT_EQ(form.editing, c.form_open) << c.deleted;
        EXPECT_EQ(events.size(), c.left) << c.deleted;
    }
}

// Each line holds one event: id, date, start, end, title and note, tab-separated. Load strips the
// LF and any CRs before it, keeps a CR inside the note, takes a missing note as empty, keeps
// further tabs in the note, and drops a '+' on the id. Lines with too few fields, a non-numeric or
// overflowing id, or invalid UTF-8 are skipped and set partial; blank lines are skipped without
// it. Saving writes the sorted list, always with a note field.
TEST(CalendarFile, LoadThenSaveBytes) {
    const struct {
        const char* text;
        const char* saved;
        bool partial;
    } cases[] = {
        {"", "", false},
        {"1\t2026-03-05\t09:00\t10:00\tReview\tnote\n", "1\t2026-03-05\t09:00\t10:00\tReview\tnote\n", false},
        {"1\t2026-03-05\t09:00\t10:00\tReview\r\n", "1\t2026-03-05\t09:00\t10:00\tReview\t\n", false},
        {"1\t2026-03-05\t\t\tNote\tends\r\r\n", "1\t2026-03-05\t\t\tNote\tends\n", false},
        {"1\t2026-03-05\t\t\tFive fields", "1\t2026-03-05\t\t\tFive fields\t\n", false},
        {"1\t2026-03-05\t\t\tSeven\tnote\twith tab\n", "1\t2026-03-05\t\t\tSeven\tnote\twith tab\n", false},
        {"1\t2026-03-05\t\t\tCR in note\ta\rb\n", "1\t2026-03-05\t\t\tCR in note\ta\rb\n", false},
        {"+7\t2026-03-05\t\t\tPlus\t\n", "7\t2026-03-05\t\t\tPlus\t\n", false},
        {"1\t2026-03-05\t\t\n2\t2026-03-05\t\t\tok\t\n", "2\t2026-03-05\t\t\tok\t\n", true},
        {"18446744073709551615\t2026-03-05\t\t\tmax\t\n", "18446744073709551615\t2026-03-05\t\t\tmax\t\n", false},
        {"18446744073709551616\t2026-03-05\t\t\tover\t\n", "", true},
        {"+\t2026-03-05\t\t\tsign\t\n-1\td\t\t\tneg\t\n1a\td\t\t\tjunk\t\n\td\t\t\tnone\t\n", "", true},
        {"1\t2026-03-05\t\t\t\xC3\x28 bad\t\n2\t2026-03-05\t\t\t\xD0\x9F\xD1\x80\t\n",
         "2\t2026-03-05\t\t\t\xD0\x9F\xD1\x80\t\n", true},
        {"\n\n", "", false},
        {"2\t2026-03-06\t\t\tb\t\n1\t2026-03-06\t\t\ta\t\n", "1\t2026-03-06\t\t\ta\t\n2\t2026-03-06\t\t\tb\t\n", false},
    };
    for (const auto& c : cases) {
        const Loaded<EventList> loaded = parse_calendar(c.text);
        EXPECT_EQ(format_calendar(loaded.items), c.saved) << c.text;
        EXPECT_EQ(loaded.partial, c.partial) << c.text;
    }
}

// The callbacks keep files in a map. Loading a missing file or using a null reader gives an empty
// list. Saving writes calendar.txt and returns false with a null writer.
TEST(CalendarFile, ReadAndWriteThroughTheDataFolderCallbacks) {
    std::map<std::string, std::string, std::less<>> files;
    const WriteDataFn write = [&](std::string_view name, std::string_view bytes) {
        files[std::string(name)] = std::string(bytes);
        return true;
    };
    const ReadDataFn read = [&](std::string_view name, uint64_t) -> std::optional<std::string> {
        const auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_TRUE(load_calendar(read).items.empty());
    EXPECT_TRUE(load_calendar(nullptr).items.empty());
    const EventList events = {event(3, "2026-03-05", "", "x")};
    ASSERT_TRUE(save_calendar(events, write));
    EXPECT_EQ(files.at("calendar.txt"), "3\t2026-03-05\t\t\tx\t\n");
    EXPECT_EQ(load_calendar(read).items.size(), 1u);
    EXPECT_FALSE(save_calendar(events, nullptr));
}

}  // namespace
}  // namespace halvane::planner
