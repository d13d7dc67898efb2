/*
 * Builds the calendar page's title and hint strings, choosing the word order from ui_language()
 * and taking names from the translation helpers.
 */
#include "planner/calendar_text.h"

#include <algorithm>

#include "text/translate.h"

namespace halvane::planner {

std::string day_title(const Date& selected, const Date& today) {
    const Language lang = ui_language();
    const int month0 = std::clamp(selected.month, 1, 12) - 1;
    // Date equality compares all three fields; any other day shows its weekday name.
    std::string out(selected == today ? translate("Today")
                                      : weekday_name(day_of_week(selected.year, selected.month, selected.day), lang));
    out += ", ";
    const std::string day = std::to_string(selected.day);
    // English puts the short month before the day; other languages put the day before the month's
    // genitive form.
    if (lang == Language::English) {
        out += month_short_name(month0);
        out += ' ';
        out += day;
    } else {
        out += day;
        out += ' ';
        out += month_genitive(month0, lang);
    }
    return out;
}

std::string month_title(const YearMonth& month) {
    std::string out(month_name(std::clamp(month.month, 1, 12) - 1, ui_language()));
    out += ' ';
    out += std::to_string(month.year);
    return out;
}

std::string more_events_text(size_t hidden) {
    const std::string n = std::to_string(hidden);
    // Any language other than English gets the Russian text.
    if (ui_language() == Language::English) return n + " more · scroll";
    return "Ещё " + n + " · прокрутите";
}

}  // namespace halvane::planner
