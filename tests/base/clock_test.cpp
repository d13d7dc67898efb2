/*
 * Checks local_fields, which splits Unix seconds plus an offset into civil fields and a weekday.
 * Also checks ManualClock, whose zone table, monotonic now and wall time are each set on their
 * own.
 */
#include <gtest/gtest.h>

#include "base/clock.h"

namespace halvane {
namespace {

TEST(LocalFields, CivilFieldsOfUnixSeconds) {
    // Weekday counts from 0, with the epoch day as 4, and negative seconds fall on the day before.
    // A three-hour offset carries 23:20:05 past midnight to 02:20:05 the next day, moving the
    // weekday from 0 to 1.
    const struct {
        int64_t seconds, offset;
        LocalTime fields;
    } cases[] = {
        {0, 0, {1970, 1, 1, 0, 0, 0, 4}},
        {-1, 0, {1969, 12, 31, 23, 59, 59, 3}},
        {951782400, 0, {2000, 2, 29, 0, 0, 0, 2}},
        {-2203891200, 0, {1900, 3, 1, 0, 0, 0, 4}},
        {1709208000, 0, {2024, 2, 29, 12, 0, 0, 4}},
        {1797204005, 0, {2026, 12, 13, 23, 20, 5, 0}},
        {1797204005, 3 * 3600, {2026, 12, 14, 2, 20, 5, 1}},
        {0, -3600, {1969, 12, 31, 23, 0, 0, 3}},
    };
    for (const auto& c : cases) {
        const LocalTime t = local_fields(c.seconds, c.offset);
        const LocalTime& e = c.fields;
        EXPECT_TRUE(t.year == e.year && t.month == e.month && t.day == e.day && t.hour == e.hour &&
                    t.minute == e.minute && t.second == e.second && t.weekday == e.weekday)
            << c.seconds << " " << c.offset << ": " << t.year << "-" << t.month << "-" << t.day << " "
            << t.hour << ":" << t.minute << ":" << t.second << " w" << t.weekday;
    }
}

TEST(ManualClock, ZoneShiftsAndWallClockMoveApart) {
    ManualClock clock;
    // Each offset applies from its own start second: 99 has none, 100 gets one hour and 200 gets
    // two.
    clock.set_zone({{100, 3600}, {200, 7200}});
    EXPECT_EQ(clock.local_time_at(99).hour, 0);
    EXPECT_EQ(clock.local_time_at(100).hour, 1);
    EXPECT_EQ(clock.local_time_at(199).hour, 1);
    EXPECT_EQ(clock.local_time_at(200).hour, 2);

    clock.set_wall(1000);
    clock.advance(5);
    EXPECT_EQ(clock.now(), 5);
    EXPECT_EQ(clock.wall_time(), 1005);
    // set_wall moves only wall_time, and now keeps the value that advance gave it.
    clock.set_wall(10);  // the user sets the clock back
    EXPECT_EQ(clock.now(), 5);
}

}  // namespace
}  // namespace halvane
