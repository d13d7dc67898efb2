/*
 * Implements the calendar model: date arithmetic on plain integers, times of day as minutes since
 * midnight, a typed title read for a leading time or range, and an event list kept in event_before
 * order. commit_event and delete_event apply the form to the list, which callers then save.
 * parse_calendar rebuilds the list from tab-separated lines and sets partial when a line is
 * skipped. Each path that adds or changes events ends with sort_events.
 */
#include "planner/calendar.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "base/text.h"

namespace halvane::planner {

namespace {

bool is_leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Writes only the last two digits: 123 gives "23", 7 gives "07".
void append_two_digits(std::string& out, int v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}

// A decimal of one or more digits with an optional leading "+".
std::optional<int> parse_small(std::string_view s) {
    // A lone "+" becomes empty and is rejected; parse_time passes at most two bytes, so v cannot
    // overflow.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

bool is_blank(std::string_view s) { return trim_ascii(s).empty(); }

constexpr std::string_view kEnDash = "\xE2\x80\x93";

}  // namespace

// --- dates ------------------------------------------------------------------------

int month_length(int year, int month) {
    month = std::clamp(month, 1, 12);
    switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return is_leap(year) ? 29 : 28;
    default: return 31;
    }
}

int day_of_week(int year, int month, int day) {
    static constexpr int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    month = std::clamp(month, 1, 12);
    // January and February count in the previous year, so the leap day ends the counted year.
    // Example 2024-01-01: y = 2023, 2023 + 505 - 20 + 5 + 0 + 1 = 2514, 2514 % 7 = 1, Monday.
    const int y = month < 3 ? year - 1 : year;
    const int r = (y + y / 4 - y / 100 + y / 400 + t[month - 1] + day) % 7;
    return r < 0 ? r + 7 : r;
}

// Moves Sunday (0) to column 6 and Monday (1) to column 0.
int first_column(int year, int month) { return (day_of_week(year, month, 1) + 6) % 7; }

YearMonth add_months(YearMonth ym, int delta) {
    const int index = ym.year * 12 + (std::clamp(ym.month, 1, 12) - 1) + delta;
    // Floor division, so a negative index rolls back a year: index -1 gives year -1, month 12.
    // Example {2024, 1} with delta -1: index 24287, year 2023, month 12.
    const int year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    return YearMonth{year, index - year * 12 + 1};
}

std::string format_date(const Date& d) {
    std::string out;
    // Clamping keeps exactly four digits, written as two pairs: 2026 gives "20" and "26".
    const int y = std::clamp(d.year, 0, 9999);
    append_two_digits(out, y / 100);
    append_two_digits(out, y % 100);
    out += '-';
    append_two_digits(out, std::clamp(d.month, 1, 12));
    out += '-';
    append_two_digits(out, std::clamp(d.day, 1, 31));
    return out;
}

// --- times of day -------------------------------------------------------------------

std::optional<int> parse_time(std::string_view text) {
    // Example "9:30": hour "9", minute "30", result 570; "930" has no separator and "9:5" fails
    // the minute length.
    const size_t sep = text.find_first_of(":.");
    if (sep == std::string_view::npos) return std::nullopt;
    const std::string_view hour_text = text.substr(0, sep);
    const std::string_view minute_text = text.substr(sep + 1);
    if (hour_text.empty() || hour_text.size() > 2 || minute_text.size() != 2) return std::nullopt;
    const std::optional<int> hour = parse_small(hour_text);
    const std::optional<int> minute = parse_small(minute_text);
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    return *hour * 60 + *minute;
}

std::string format_time(int minutes) {
    const int m = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    std::string out;
    append_two_digits(out, m / 60);
    out += ':';
    append_two_digits(out, m % 60);
    return out;
}

int time_step_back(int minutes) {
    const int m = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    // Examples: 545 goes to 540, 540 goes to 525, and 0 goes to -15, which wraps to 1425.
    const int back = m % 15 == 0 ? m - 15 : m - m % 15;
    return (back + kMinutesPerDay) % kMinutesPerDay;
}

int time_step_forward(int minutes) {
    const int m = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    // 545 and 540 both go to 555; 1435 reaches 1440 and wraps to 0.
    return (m - m % 15 + 15) % kMinutesPerDay;
}

EventText parse_event_text(std::string_view text) {
    EventText whole{std::nullopt, std::nullopt, std::string(text)};
    const size_t space = text.find(' ');
    if (space == std::string_view::npos) return whole;
    const std::string_view word = text.substr(0, space);
    std::string_view rest = text.substr(space + 1);
    // Further spaces between the time and the title are not part of the title.
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // A time followed only by spaces stays in the title, so the title is never empty here.
    if (rest.empty()) return whole;

    if (const std::optional<int> single = parse_time(word)) {
        return EventText{single, std::nullopt, std::string(rest)};
    }
    const size_t hyphen = word.find('-');
    const size_t dash = word.find(kEnDash);
    // npos is the largest size_t, so min picks the separator that comes first; the en dash is
    // three bytes. Example "9:30-10:00": split 4, start 570, end 600.
    const size_t split = std::min(hyphen, dash);
    if (split == std::string_view::npos) return whole;
    const size_t width = split == hyphen ? 1 : kEnDash.size();
    const std::optional<int> start = parse_time(word.substr(0, split));
    const std::optional<int> end = parse_time(word.substr(split + width));
    if (!start || !end) return whole;
    return EventText{start, end, std::string(rest)};
}

// --- the list -------------------------------------------------------------------------

bool event_before(const CalendarEvent& a, const CalendarEvent& b) {
    // Text order matches calendar order for zero-padded dates, and an empty start sorts before any
    // "HH:MM".
    if (a.date != b.date) return a.date < b.date;
    if (a.start != b.start) return a.start < b.start;
    return a.id < b.id;
}

void sort_events(EventList& events) { std::stable_sort(events.begin(), events.end(), event_before); }

uint64_t next_event_id(const EventList& events) {
    uint64_t largest = 0;
    for (const CalendarEvent& e : events) largest = std::max(largest, e.id);
    if (largest < std::numeric_limits<uint64_t>::max()) return largest + 1;
    std::vector<uint64_t> ids;
    ids.reserve(events.size());
    for (const CalendarEvent& e : events) ids.push_back(e.id);
    std::sort(ids.begin(), ids.end());
    uint64_t candidate = 1;
    // Finds the smallest unused id from 1 in the sorted ids; duplicates below candidate are passed
    // over. Example {1, 2, 4, max}: candidate reaches 3, then 4 stops the walk.
    for (const uint64_t id : ids) {
        if (id > candidate) break;
        if (id == candidate) ++candidate;
    }
    return candidate;  // fewer events than ids, so a gap is always found
}

bool remove_events(EventList& events, uint64_t id) {
    return std::erase_if(events, [id](const CalendarEvent& e) { return e.id == id; }) > 0;
}

// --- the add / edit form --------------------------------------------------------------

void close_event_form(EventForm& form) {
    // timed, minutes and edit_id stay as they are for the next open.
    form.open = false;
    form.editing = false;
    form.title.clear();
    form.end.clear();
}

bool commit_event(EventList& events, EventForm& form, const Date& selected) {
    const EventText parsed = parse_event_text(form.title.text());
    if (is_blank(parsed.title)) return false;

    std::string start;
    // A time typed in the title wins over the form's time; with neither, start stays empty and the
    // event is all-day.
    if (parsed.start) {
        start = format_time(*parsed.start);
    } else if (form.timed) {
        start = format_time(form.minutes);
    }
    std::string end = parsed.end ? format_time(*parsed.end) : form.end;

    bool changed = false;
    if (form.editing) {
        const auto it = std::find_if(events.begin(), events.end(),
                                     [&](const CalendarEvent& e) { return e.id == form.edit_id; });
        // Date and note stay. If the event is gone, changed stays false but the form still closes
        // below.
        if (it != events.end()) {
            it->start = std::move(start);
            it->end = std::move(end);
            it->title = parsed.title;
            sort_events(events);
            changed = true;
        }
    } else {
        // A new event takes the selected day and an empty note.
        events.push_back(CalendarEvent{next_event_id(events), format_date(selected),
                                       std::move(start), std::move(end), parsed.title, {}});
        sort_events(events);
        changed = true;
    }
    close_event_form(form);
    return changed;
}

bool delete_event(EventList& events, EventForm& form, uint64_t id) {
    // Closing first keeps the form from editing an id that is no longer in the list.
    if (form.open && form.editing && form.edit_id == id) close_event_form(form);
    return remove_events(events, id);
}

// --- calendar.txt ---------------------------------------------------------------------

std::string format_calendar(const EventList& events) {
    std::string out;
    for (const CalendarEvent& e : events) {
        out += std::to_string(e.id);
        // The note is written last so its tabs survive: parse_calendar takes everything after the
        // fifth tab as the note.
        for (const std::string* field : {&e.date, &e.start, &e.end, &e.title, &e.note}) {
            out += '\t';
            out += *field;
        }
        out += '\n';
    }
    return out;
}

Loaded<EventList> parse_calendar(std::string_view text) {
    Loaded<EventList> result;
    for_each_planner_line(text, [&](std::string_view line) {
        if (line.empty()) return;  // nothing to keep, so nothing lost
        std::string_view fields[5];
        std::string_view rest = line;
        size_t count = 0;
        bool has_note = false;
        // Splits at most five fields; after a fifth tab, rest is the note. A line of exactly five
        // fields leaves has_note false and loads with an empty note.
        while (count < 5) {
            const size_t tab = rest.find('\t');
            fields[count++] = rest.substr(0, tab);
            if (tab == std::string_view::npos) {
                rest = {};
                break;
            }
            rest = rest.substr(tab + 1);
            has_note = count == 5;
        }
        // Fewer than five fields or a bad id skips the line and marks the list partial.
        const std::optional<uint64_t> id = count == 5 ? parse_u64(fields[0]) : std::nullopt;
        if (!id || !is_valid_utf8(line)) {
            result.partial = true;
            return;
        }
        result.items.push_back(CalendarEvent{*id, std::string(fields[1]), std::string(fields[2]),
                                             std::string(fields[3]), std::string(fields[4]),
                                             has_note ? std::string(rest) : std::string()});
    });
    sort_events(result.items);
    return result;
}

Loaded<EventList> load_calendar(const ReadDataFn& read) {
    // No read function, or a read that returns nothing, gives an empty list that is not marked
    // partial.
    const std::optional<std::string> text =
        read ? read(kCalendarFileName, kMaxCalendarFileBytes) : std::nullopt;
    return text ? parse_calendar(*text) : Loaded<EventList>{};
}

bool save_calendar(const EventList& events, const WriteDataFn& write) {
    return write && write(kCalendarFileName, format_calendar(events));
}

}  // namespace halvane::planner
