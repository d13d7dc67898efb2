/*
 * Checks the planner's three hit-test functions with fixed page points, comparing each returned
 * element id with the expected one, where -1 means the point hits nothing. On failure the streamed
 * x,y names the case.
 */
#include <gtest/gtest.h>

#include "planner/planner_hit_test.h"

namespace halvane::planner {
namespace {

TEST(PlannerHitTest, Calendar) {
    // December 2026 starts on a Tuesday (column 1) and has 31 days.
    const CalendarHitState closed{false, false, {2026, 12}, 0, 3};
    // All four states share the same last field, 3, which acts as the number of event rows that
    // exist: at y 178 a fourth row misses, and once scrolled by one only two rows remain. open_ru
    // only moves the form's buttons: at y 110, x 135 misses with it off but gives 5005 with it on.
    const CalendarHitState open{true, false, {2026, 12}, 0, 3};
    const CalendarHitState open_ru{true, true, {2026, 12}, 0, 3};
    const CalendarHitState scrolled{false, false, {2026, 12}, 1, 3};
    const struct {
        const CalendarHitState* state;
        float x, y;
        int id;
    } cases[] = {
        {&closed, 100, 80, 5000},  {&closed, 15.9f, 80, -1},   {&closed, 20, 68, 5000},
        {&closed, 216, 80, -1},    {&closed, 70, 110, 5200},   {&closed, 200, 110, 5300},
        {&closed, 191.9f, 154, 5202}, {&closed, 100, 178, -1},  // a fourth row: no event
        {&scrolled, 100, 130, 5202}, {&scrolled, 100, 154, -1},
        {&open, 70, 110, 5004},    {&open, 150, 110, 5005},    {&open, 135, 110, -1},
        {&open, 165, 110, -1},     {&open, 190, 110, 5006},    {&open, 50, 150, 5007},
        {&open, 118, 150, -1},     {&open, 150, 150, 5008},    {&open, 100, 172, 5200},
        {&open, 100, 196, 5201},   {&open, 100, 220, -1},      // two rows while the form is open
        {&open_ru, 135, 110, 5005}, {&open_ru, 159, 110, -1},  {&open_ru, 165, 110, 5006},
        {&closed, 240, 50, 5001},  {&closed, 400, 50, 5002},   {&closed, 300, 50, -1},
        {&closed, 360, 220, 5003}, {&closed, 424, 220, -1},
        {&closed, 240, 90, -1},    // before the 1st
        {&closed, 262, 90, 5101},  {&closed, 317, 175, 5131},  {&closed, 343, 175, -1},
        {&closed, 415, 90, 5106},  {&closed, 220, 90, -1},     {&closed, 220.5f, 45, -1},
    };
    // The day grid is 26 wide per column from x 234 and 22 per row from y 82. So (317, 175) is
    // column 3, row 4, which is day 31 in a month whose 1st is column 1 and gives 5131; column 4
    // of that row would be day 32 and misses.
    for (const auto& c : cases) EXPECT_EQ(calendar_hit_test(*c.state, c.x, c.y), c.id) << c.x << "," << c.y;

    // March 2026 starts on a Sunday, so its 31st is in the sixth row.
    const CalendarHitState march{false, false, {2026, 3}, 0, 0};
    // In March the 1st is column 6: 234 + 6 * 26 = 390, so x 390 gives 5101.
    EXPECT_EQ(calendar_hit_test(march, 390, 90), 5101);
    EXPECT_EQ(calendar_hit_test(march, 262, 82 + 5 * 22 + 1), 5131);
    // The sixth row starts at 192 and still hits at 217 but not at 218, so the last row's band
    // ends 26 below its start.
    EXPECT_EQ(calendar_hit_test(march, 262, 217), 5131);
    EXPECT_EQ(calendar_hit_test(march, 262, 218), -1);
}

// Each case gives the first visible item and the item count. Rows are 26 apart from y 82 and only
// four show, so y 186 misses even with six items. With first 2, y 160 is row 3, item 5, id 2005.
TEST(PlannerHitTest, TodoList) {
    const struct {
        size_t first, count;
        float x, y;
        int id;
    } cases[] = {
        {0, 6, 30, 50, 1000},  {0, 6, 23, 50, -1},    {0, 6, 416, 50, -1},  {0, 6, 30, 78, -1},
        {0, 6, 30, 82, 2000},  {0, 6, 400, 82, 3000}, {0, 6, 412, 82, 2000}, {0, 6, 387, 108, 2001},
        {2, 6, 30, 160, 2005}, {2, 6, 30, 186, -1},   {0, 2, 30, 134, -1},  {0, 6, 30, 186, -1},
    };
    // The badge's band ends before x 412: x 400 gives badge 3000, but x 412 falls back to row
    // 2000.
    for (const auto& c : cases) EXPECT_EQ(todo_hit_test(c.first, c.count, c.x, c.y), c.id) << c.x << "," << c.y;
}

TEST(PlannerHitTest, FocusTimer) {
    const struct {
        float x, y;
        int id;
    } cases[] = {
        {192, 46, 4000}, {266, 60, 4000}, {267, 60, 4001}, {341, 60, 4001}, {342, 60, 4002},
        {415.9f, 73, 4002}, {191, 60, -1}, {300, 74, -1},  {344, 110, 4020}, {379.9f, 110, 4020},
        {380, 110, 4021}, {416, 110, -1}, {200, 140, 4010}, {300, 140, -1}, {312, 171, 4011},
        {312, 172, -1},  {100, 100, -1},
    };
    // In the band y 46 to 73, the three mode tabs split x 192 to 416 at 267 and 342. The stepper
    // at x 344 splits at 380 into 4020 and 4021. At x 312, y 171 still gives 4011 but 172 does
    // not.
    for (const auto& c : cases) EXPECT_EQ(timer_hit_test(c.x, c.y), c.id) << c.x << "," << c.y;
}

}  // namespace
}  // namespace halvane::planner
