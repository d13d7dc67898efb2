#pragma once
// Texts of the calendar page, in the interface language.

#include <cstddef>
#include <string>

#include "planner/calendar.h"

namespace halvane::planner {

// The day list's title: "Monday, Jan 5" / "Today, Jan 5"; Russian
// "Понедельник, 5 января" / "Сегодня, 5 января".
std::string day_title(const Date& selected, const Date& today);
// The grid's heading: "December 2026" / "Декабрь 2026".
std::string month_title(const YearMonth& month);
// Below a day list that does not fit: "3 more · scroll" / "Ещё 3 · прокрутите".
std::string more_events_text(size_t hidden);

}  // namespace halvane::planner
