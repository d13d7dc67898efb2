/*
 * Checks the calendar's day heading, month heading and "more events" line against fixed strings in
 * both UI languages. Each case switches the language, and the fixture restores the starting
 * language after the test.
 */
#include <gtest/gtest.h>

#include "planner/calendar_text.h"
#include "text/translate.h"

namespace halvane::planner {
namespace {

class CalendarText : public testing::Test {
protected:
    // The starting language is read when the fixture is built, before the test body changes it.
    // Restoring it here keeps later tests from inheriting the last case's language.
    void TearDown() override { set_ui_english(english_); }
    bool english_ = ui_is_english();
};

TEST_F(CalendarText, TitlesInBothLanguages) {
    const Date today{2026, 1, 5};  // a Monday
    const struct {
        bool english;
        Date selected;
        const char* day;
        const char* month;
        const char* more;
    } cases[] = {
        {true, {2026, 1, 5}, "Today, Jan 5", "January 2026", "3 more · scroll"},
        {true, {2026, 12, 31}, "Thursday, Dec 31", "December 2026", "3 more · scroll"},
        {false, {2026, 1, 5}, "Сегодня, 5 января", "Январь 2026", "Ещё 3 · прокрутите"},
        {false, {2026, 5, 2}, "Суббота, 2 мая", "Май 2026", "Ещё 3 · прокрутите"},
    };
    for (const auto& c : cases) {
        set_ui_english(c.english);
        // Only the first case and the first Russian case select the date passed as today, so only
        // they read "Today"/"Сегодня". The others get their weekday name.
        EXPECT_EQ(day_title(c.selected, today), c.day);
        EXPECT_EQ(month_title({c.selected.year, c.selected.month}), c.month);
        EXPECT_EQ(more_events_text(3), c.more);
    }
}

}  // namespace
}  // namespace halvane::planner
