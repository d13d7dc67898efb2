// The planner pages' layouts on the recording canvas (page coordinates:
// no offset, no slide).
#include <gtest/gtest.h>

#include "planner/planner_paint.h"
#include "render/recording_canvas.h"
#include "render/text_fit.h"
#include "text/translate.h"

namespace halvane::planner {
namespace {

using render::DrawOp;
using render::FontSlot;
using render::OpKind;
using render::RecordingCanvas;

// Forces the English UI for each test and puts back the setting it found. The helpers clear the
// shared canvas before painting, so every lookup sees one frame's ops only.
class PlannerPaint : public testing::Test {
protected:
    void SetUp() override { set_ui_english(true); }
    void TearDown() override { set_ui_english(english_); }

    // The filled shape with exactly this rectangle, or nullptr.
    const DrawOp* fill_at(const RectF& r) const {
        // Only rounded-rect fills with an equal rectangle match, so a highlight, a dot or a thumb
        // is told apart by its exact place and size; the first match wins.
        for (const DrawOp& op : canvas.ops) {
            if (op.kind == OpKind::FillRoundRect && op.rect == r) return &op;
        }
        return nullptr;
    }
    // Returns the caret point that paint_calendar reports, so tests can compare it even when no
    // bar is drawn.
    std::optional<PointF> calendar(const CalendarPaint& p) {
        canvas.clear();
        render::PaintContext ctx{canvas};
        return paint_calendar(ctx, p, 1, 0);
    }

    RecordingCanvas canvas;
    CalendarView view;
    EventList events;

private:
    // Set when the fixture is constructed, before SetUp switches to English, so it holds the prior
    // setting that TearDown restores.
    bool english_ = ui_is_english();
};

// Day cells sit at x = 234 + 26 * column and y = 84 + 22 * row. The 1st is column 6 (x 390), so
// the 2nd opens row 1 at x 234, and the 31st, slot 36, is row 5, column 1: (260, 194).
TEST_F(PlannerPaint, MonthGridPutsTheFirstByTheHitTestsRule) {
    // March 2026 begins on a Sunday: the 1st is the last column of row 0.
    view.viewed = {2026, 3};
    view.selected = {2026, 3, 12};
    events = {{1, "2026-03-05", "", "", "A", ""}, {2, "2026-03-20", "09:00", "", "B", ""}};
    CalendarPaint p{&view, &events, Date{2026, 3, 5}};
    p.hover = kDayIdBase + 2;
    calendar(p);

    const struct {
        const char* day;
        RectF cell;
        FontSlot font;
        render::Colour colour;
    } cells[] = {
        {"1", {390, 84, 26, 20}, FontSlot::Font12, render::TextTertiary},   // Sunday
        {"2", {234, 106, 26, 20}, FontSlot::Font12, render::TextSecondary},  // Monday
        {"5", {312, 106, 26, 20}, FontSlot::Font11m, render::TextPrimary},   // today
        {"12", {312, 128, 26, 20}, FontSlot::Font11m, render::TextPrimary},  // selected
        {"31", {260, 194, 26, 20}, FontSlot::Font12, render::TextSecondary},
    };
    for (const auto& c : cells) {
        const DrawOp* op = canvas.find_text(c.day);
        ASSERT_NE(op, nullptr) << c.day;
        EXPECT_EQ(op->rect, c.cell) << c.day;
        EXPECT_EQ(op->font, c.font) << c.day;
        EXPECT_EQ(op->colour, c.colour) << c.day;
    }
    // Round highlights are 20 square and inset 3 from the cell. Day 5 is slot 10 (row 1, column 3,
    // x 312), so its fill is at x 315.
    ASSERT_NE(fill_at({315, 106, 20, 20}), nullptr);
    EXPECT_EQ(fill_at({315, 106, 20, 20})->colour, render::AccentRed);        // today
    EXPECT_EQ(fill_at({315, 128, 20, 20})->colour, render::hex(0x36363E));    // selected
    EXPECT_EQ(fill_at({237, 106, 20, 20})->colour, render::hex(0x222226));    // hovered
    // Dots under the days with events, brighter under today.
    ASSERT_NE(fill_at({323.5f, 122.5f, 3, 3}), nullptr);
    // The dot is centred across the 26-wide cell, 312 + 13 - 1.5 = 323.5, and 16.5 below the cell
    // top of 106.
    EXPECT_EQ(fill_at({323.5f, 122.5f, 3, 3})->colour, render::TextPrimary);
    // Day 20 is slot 25: row 3, column 4, cell (338, 150), so its dot is at (349.5, 166.5).
    EXPECT_NE(fill_at({349.5f, 166.5f, 3, 3}), nullptr);  // the 20th
    EXPECT_EQ(fill_at({323.5f, 166.5f, 3, 3}), nullptr);  // the 19th has none
    EXPECT_NE(canvas.find_text("March 2026"), nullptr);
    EXPECT_NE(canvas.find_text("No events"), nullptr);
}

// The two titles differ only in length. 12 code points keep Font20m and 18 drop to Font14,
// whatever their byte counts.
TEST_F(PlannerPaint, DayTitleChoosesItsFontByCodePoints) {
    set_ui_english(false);
    view.viewed = {2021, 5};
    view.selected = {2021, 5, 5};  // a Wednesday
    calendar(CalendarPaint{&view, &events, Date{2021, 5, 6}});
    const DrawOp* title = canvas.find_text("Среда, 5 мая");  // 12 code points, 21 bytes
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font, FontSlot::Font20m);
    EXPECT_EQ(title->rect, (RectF{20, 38, 196, 26}));

    view.selected = {2021, 5, 3};  // "Понедельник, 3 мая": 18 code points
    calendar(CalendarPaint{&view, &events, Date{2021, 5, 6}});
    ASSERT_NE(canvas.find_text("Понедельник, 3 мая"), nullptr);
    EXPECT_EQ(canvas.find_text("Понедельник, 3 мая")->font, FontSlot::Font14);
}

TEST_F(PlannerPaint, FormControlsFadeInOverTheSecondHalfOfTheReveal) {
    view.viewed = {2026, 3};
    view.selected = {2026, 3, 5};
    view.form.open = true;
    events = {{1, "2026-03-05", "08:00", "", "One", ""}, {2, "2026-03-05", "09:00", "", "Two", ""},
              {3, "2026-03-05", "10:00", "", "Three", ""}};
    CalendarPaint p{&view, &events, Date{2026, 3, 5}};
    p.form_reveal = 0.5f;
    calendar(p);
    // At reveal 0.5 the form's controls are not drawn at all, not merely faded.
    EXPECT_EQ(canvas.find_text("Time"), nullptr);
    EXPECT_EQ(canvas.find_text("Cancel"), nullptr);
    EXPECT_EQ(canvas.find_text("More"), nullptr);

    p.form_reveal = 1;
    calendar(p);
    ASSERT_NE(canvas.find_text("Time"), nullptr);
    EXPECT_EQ(canvas.find_text("Time")->rect, (RectF{20, 106, 36, 24}));
    EXPECT_EQ(canvas.find_text("09:00")->rect, (RectF{84, 106, 54, 24}));
    EXPECT_EQ(canvas.find_text("Cancel")->rect, (RectF{20, 138, 94, 26}));
    // With nothing typed, the Add label is dimmed.
    EXPECT_EQ(canvas.find_text("Add")->colour, render::TextTertiary);  // empty title
    // Two rows under the open form, the third hidden, the count below.
    EXPECT_EQ(canvas.find_text("One")->rect, (RectF{78, 172, 132, 22}));
    // With the form open only two event rows fit, at y 172 and below, so the third is left out and
    // a count line across the full 196 width stands in for it.
    EXPECT_NE(canvas.find_text("Two"), nullptr);
    EXPECT_EQ(canvas.find_text("Three"), nullptr);
    ASSERT_NE(canvas.find_text("1 more \xC2\xB7 scroll"), nullptr);
    EXPECT_EQ(canvas.find_text("1 more \xC2\xB7 scroll")->rect, (RectF{20, 220, 196, 16}));
}

TEST_F(PlannerPaint, TitleFieldShowsTheTailAndTheCaretAfterIt) {
    view.form.open = true;
    std::string title(40, 'x');  // 40 x 7 = 280 wide in the fake metrics; the box is 160
    title += "END";
    view.form.title.set_text(title);
    CalendarPaint p{&view, &events, Date{2026, 3, 5}};
    p.caret_on = true;
    const std::optional<PointF> caret = calendar(p);
    // The tail is the longest one that fits the 160 box at 7 per code point: 22 characters make
    // 154, and 23 would make 161.
    const std::string tail = std::string(19, 'x') + "END";  // 22 x 7 = 154
    const DrawOp* shown = canvas.find_text(tail);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->rect, (RectF{48, 68, 160, 30}));
    ASSERT_TRUE(caret.has_value());
    // The caret sits just after the tail, at x 49 plus the tail's 154 width and y 75. Its bar is
    // 1.6 wide and 16 high.
    EXPECT_EQ(*caret, (PointF{49 + 154, 75}));
    EXPECT_NE(fill_at({49 + 154, 75, 1.6f, 16}), nullptr);

    p.caret_on = false;  // the blink's off phase: no bar, same place
    // With caret_on false the same point comes back, so the position is worked out either way and
    // only the fill is skipped.
    EXPECT_EQ(calendar(p), caret);
    EXPECT_EQ(fill_at({49 + 154, 75, 1.6f, 16}), nullptr);
}

TEST(TextFit, DropsWholeCharactersFromTheFront) {
    RecordingCanvas canvas;  // font14: 7 per code point
    const struct {
        std::string_view text;
        float width;
        std::string_view tail;
    } cases[] = {
        {"", 10, ""},
        {"abc", 21, "abc"},
        {"abc", 20.9f, "bc"},
        {"абвг", 14, "вг"},
        {"a\xF0\x9F\x98\x80" "b", 14, "\xF0\x9F\x98\x80" "b"},
        {"abc", 6, ""},
        // A mark goes with its letter; a joined emoji sequence stays whole.
        {"xe\xCC\x81" "b", 14, "b"},
        {"x\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 14, ""},
    };
    // Each code point is 7 wide here, so width 14 holds two. A cluster that cannot fit whole is
    // dropped whole, and a width under 7 leaves an empty tail.
    for (const auto& c : cases) {
        EXPECT_EQ(render::fit_text_tail(canvas, FontSlot::Font14, c.text, c.width), c.tail)
            << c.text << " in " << c.width;
    }
}

TEST_F(PlannerPaint, TaskListRowsThumbAndEmptyState) {
    TodoView todo;
    TodoList list;
    render::PaintContext ctx{canvas};
    paint_task_list(ctx, TodoPaint{&todo, &list}, 1, 0);
    ASSERT_NE(canvas.find_text("No tasks yet"), nullptr);
    EXPECT_EQ(canvas.find_text("No tasks yet")->rect, (RectF{0, 102, 440, 22}));
    EXPECT_EQ(canvas.find_text("Add a task")->colour, render::TextTertiary);

    // Eight items with first_row 4 show items 4 to 7 on rows 26 apart from y 82, so item 3 is not
    // drawn.
    for (int i = 0; i < 8; ++i) list.push_back({"item " + std::to_string(i), i == 5});
    todo.first_row = 4;
    TodoPaint p{&todo, &list};
    p.hover = kTodoBadgeIdBase + 5;
    canvas.clear();
    paint_task_list(ctx, p, 1, 0);
    EXPECT_EQ(canvas.find_text("item 3"), nullptr);
    EXPECT_EQ(canvas.find_text("item 4")->rect, (RectF{54, 82, 334, 26}));
    EXPECT_EQ(canvas.find_text("item 5")->colour, render::TextTertiary);  // done
    EXPECT_EQ(canvas.find_text("item 7")->rect.y, 82 + 3 * 26);
    // The done item's disc and check; the hovered row's fill and badge.
    EXPECT_NE(fill_at({27, 108 + 13 - 9, 18, 18}), nullptr);
    // The disc above is item 5's: screen row 1 at y 108, 18 high, centred 13 below the row top, so
    // at 108 + 13 - 9 = 112.
    const auto polygons = canvas.of_kind(OpKind::FillPolygon);
    ASSERT_EQ(polygons.size(), 3u);  // the check, then the badge's cross
    EXPECT_EQ(polygons[0].points.size(), 6u);
    EXPECT_EQ(polygons[0].points[0], (PointF{31.4f, 121.2f}));
    // Hovering item 5's badge fills the whole row, 404 wide from x 18, and lights the 16-square
    // badge at x 392.
    EXPECT_EQ(fill_at({18, 108, 404, 26})->colour, render::ControlFill);
    EXPECT_EQ(fill_at({392, 113, 16, 16})->colour, render::hex(0x707076));
    // Thumb: 8 items, 416 / 8 = 52 high, at the end of its 104 track.
    EXPECT_NE(fill_at({426, 82 + 52, 3, 52}), nullptr);
}

TEST_F(PlannerPaint, FocusTimerPage) {
    ManualClock clock;
    FocusTimer timer({5, 5, 15});
    clock.set(100);
    timer.start_or_pause(clock.now());
    const struct {
        double elapsed;
        const char* shown;
    } cases[] = {{300 - 245, "4:05"}, {300 - 9, "0:09"}, {300 - 8.5, "0:09"}};
    // A 5-minute focus is 300 s. 55 s elapsed leaves 245 s, shown as 4:05, and 8.5 s left shows
    // 0:09, so part seconds round up.
    for (const auto& c : cases) {
        canvas.clear();
        render::PaintContext ctx{canvas};
        paint_focus_timer(ctx, TimerPaint{&timer, &clock, 100 + c.elapsed}, 1, 0);
        const DrawOp* time = canvas.find_text(c.shown);
        ASSERT_NE(time, nullptr) << c.shown;
        EXPECT_EQ(time->font, FontSlot::Font30m);
        EXPECT_EQ(time->rect, (RectF{40, 90, 112, 36}));
    }
    // These colours come from the last case painted, with the timer running.
    EXPECT_EQ(canvas.find_text("Pause")->colour, render::hex(0xFF9F0A));
    EXPECT_EQ(canvas.find_text("FOCUS")->colour, render::hex(0xFF9F0A));
    EXPECT_EQ(canvas.find_text("Reset")->colour, render::TextPrimary);
    EXPECT_EQ(fill_at({344, 100, 72, 26}), nullptr) << "no stepper while running";
    const auto rings = canvas.of_kind(OpKind::FillRingArc);
    ASSERT_EQ(rings.size(), 2u);
    // The progress arc starts at the top (-90) and sweeps the fraction still left: 8.5 / 300 of a
    // turn, about 10.2 degrees.
    EXPECT_EQ(rings[1].start, -90);
    EXPECT_NEAR(rings[1].sweep, 8.5 / 300 * 360, 1e-3);

    // A timer never started shows its length in words, a green Start, a dimmed Reset and the
    // stepper box at (344, 100).
    FocusTimer idle({5, 5, 15});
    canvas.clear();
    render::PaintContext ctx{canvas};
    paint_focus_timer(ctx, TimerPaint{&idle, &clock, 100}, 1, 0);
    EXPECT_NE(canvas.find_text("5 minutes"), nullptr);
    EXPECT_EQ(canvas.find_text("Start")->colour, render::AccentGreen);
    EXPECT_EQ(canvas.find_text("Reset")->colour, render::TextTertiary);
    ASSERT_NE(fill_at({344, 100, 72, 26}), nullptr);
    // Focus at its 5-minute floor: the minus dimmed, the plus lit.
    EXPECT_EQ(fill_at({357, 112.2f, 10, 1.6f})->colour, render::TextTertiary);
    EXPECT_EQ(fill_at({393, 112.2f, 10, 1.6f})->colour, render::TextPrimary);
}

TEST_F(PlannerPaint, CollapsedRingGivesWayToTheMediaLine) {
    FocusTimer timer({25, 5, 15});
    timer.choose_mode(TimerMode::ShortBreak);
    timer.start_or_pause(0);
    render::PaintContext ctx{canvas, -18};  // the slide does not apply here
    // A 5-minute short break started at 0 and painted at 60 shows 4:00 with a 288-degree arc,
    // which is 240 / 300 of a turn.
    paint_collapsed_timer(ctx, CollapsedTimerPaint{&timer, 60, 1, 0.25f}, 320, 0.8f);
    const DrawOp* time = canvas.find_text("4:00");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->rect, (RectF{234, 0, 72, 36}));
    EXPECT_EQ(time->colour, render::fade(render::AccentGreen, 0.8f));
    const auto rings = canvas.of_kind(OpKind::FillRingArc);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0].rect.x, rings[1].rect.x);
    // The ring colours take the 0.8 alpha passed to paint_collapsed_timer times 0.75, which is 1
    // minus the 0.25 in CollapsedTimerPaint. The track ring is also scaled by 0.3.
    EXPECT_EQ(rings[0].colour, render::fade(render::AccentGreen, 0.3f * 0.8f * 0.75f));
    EXPECT_EQ(rings[1].colour, render::fade(render::AccentGreen, 0.8f * 0.75f));
    EXPECT_NEAR(rings[1].sweep, 288, 1e-3);

    canvas.clear();
    // With that field at 1 no ring is drawn, but the time still is.
    paint_collapsed_timer(ctx, CollapsedTimerPaint{&timer, 60, 1, 1}, 320, 0.8f);
    EXPECT_TRUE(canvas.of_kind(OpKind::FillRingArc).empty()) << "the cover art has the place";
    EXPECT_NE(canvas.find_text("4:00"), nullptr);
}

}  // namespace
}  // namespace halvane::planner
