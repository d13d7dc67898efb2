#pragma once
// The calendar's model: dates and times of day as the page shows them, the
// event list and its file "calendar.txt", and the add / edit form's commit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planner/planner_file.h"
#include "planner/text_input.h"

namespace halvane::planner {

struct CalendarEvent {
    uint64_t id = 0;
    std::string date;   // "YYYY-MM-DD"
    std::string start;  // "HH:MM", empty for an all-day event
    std::string end;    // "HH:MM" or empty
    std::string title;
    std::string note;   // not edited here; kept as read
};

using EventList = std::vector<CalendarEvent>;

// --- dates ------------------------------------------------------------------

struct YearMonth {
    int year = 1970;
    int month = 1;  // 1..12
    friend bool operator==(const YearMonth&, const YearMonth&) = default;
};

struct Date {
    int year = 1970;
    int month = 1;
    int day = 1;
    friend bool operator==(const Date&, const Date&) = default;
};

// Days in the month; a month outside 1..12 counts as December (0 as January).
int month_length(int year, int month);
// 0 = Sunday .. 6 = Saturday (proleptic Gregorian).
int day_of_week(int year, int month, int day);
// Column of the month's 1st in a grid whose weeks start on Monday (0..6).
int first_column(int year, int month);
// The month `delta` months away, rolling the year.
YearMonth add_months(YearMonth ym, int delta);
// "YYYY-MM-DD".
std::string format_date(const Date& d);

// --- times of day -------------------------------------------------------------

inline constexpr int kMinutesPerDay = 1440;

// "H:MM", "HH:MM" (or with "."), each part optionally led by "+"; minutes of
// the day, or nothing.
std::optional<int> parse_time(std::string_view text);
// "HH:MM" of minutes mod 1440.
std::string format_time(int minutes);
// The form's time buttons: to the previous / next multiple of 15 minutes,
// wrapping within the day (a time on a multiple moves a whole step).
int time_step_back(int minutes);
int time_step_forward(int minutes);

struct EventText {
    std::optional<int> start;
    std::optional<int> end;
    std::string title;
    friend bool operator==(const EventText&, const EventText&) = default;
};

// "9:30 Standup", "9:30-10:00 Review" (or with "–"), or a plain title.
EventText parse_event_text(std::string_view text);

// --- the list -----------------------------------------------------------------

// By date, then start (text order; all-day first), then id as a number.
bool event_before(const CalendarEvent& a, const CalendarEvent& b);
void sort_events(EventList& events);
// One more than the largest id, or 1 for an empty list. When the largest id
// is already the largest number, the smallest id not in use, so that a new
// id never repeats one in the list.
uint64_t next_event_id(const EventList& events);
// Removes every event with the id; whether any was removed.
bool remove_events(EventList& events, uint64_t id);

// --- the add / edit form ------------------------------------------------------

struct EventForm {
    bool open = false;
    bool editing = false;
    uint64_t edit_id = 0;
    TextInput title{kEventTitleLimit};
    std::string end;  // the edited event's end, kept unless the title gives one
    bool timed = true;
    int minutes = 9 * 60;
};

// Cancel: closes the form, ends the edit, empties the title and kept end.
void close_event_form(EventForm& form);

// Enter in the title field, or Add / Save. Returns whether the list changed
// (and is to be saved). An empty title leaves everything as it is; otherwise
// the form closes and its texts are emptied, even when the edited event is
// gone. An edit keeps the event's note.
bool commit_event(EventList& events, EventForm& form, const Date& selected);

// The remove badge: deletes every event with the id, closing the form first
// when it edits that event. Returns whether any was removed.
bool delete_event(EventList& events, EventForm& form, uint64_t id);

// --- calendar.txt -------------------------------------------------------------

// "id TAB date TAB start TAB end TAB title TAB note\n" per event.
std::string format_calendar(const EventList& events);
// Lines with fewer than five fields, an id that is not an unsigned 64-bit
// decimal (an optional "+"), or bytes that are not UTF-8 are skipped; the
// note is everything after the fifth TAB. The result is sorted.
Loaded<EventList> parse_calendar(std::string_view text);
Loaded<EventList> load_calendar(const ReadDataFn& read);
bool save_calendar(const EventList& events, const WriteDataFn& write);

}  // namespace halvane::planner
