/*
 * Paints the Calendar, To-do and Focus Timer pages, and the timer of the collapsed notch, from
 * read-only paint structs with no state kept between frames. Page painters take an opacity o and a
 * horizontal shift dx, and every drawing helper passes both on. Calls made straight on the canvas
 * add dx and the context's content_slide by hand, so the page fades and slides as one. The
 * calendar draws its title field, form controls, day list and month grid in that order, from a
 * CalendarIndex passed in or built here. The calendar and to-do painters return the focused
 * field's caret point, which the host uses to place the IME window.
 */
#include "planner/planner_paint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>

#include "planner/calendar_text.h"
#include "render/text_fit.h"
#include "text/translate.h"

namespace halvane::planner {

using render::Colour;
using render::FontSlot;
using render::PaintContext;
using render::TextAlign;
using render::fade;
using render::hex;

namespace {

constexpr Colour kFocusOrange = hex(0xFF9F0A);
constexpr Colour kFocusRing = hex(0x647694);

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Each channel moved from a toward b by t (0..1).
Colour mix(Colour a, Colour b, float t) {
    // Clamping keeps each channel within 0..255. Only red, green and blue are blended. For
    // example, channels 0 and 255 at t 0.5 give lround(127.5) = 128.
    t = clamp01(t);
    auto ch = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(float(x) + (float(y) - float(x)) * t));
    };
    return render::rgb(ch(render::red(a), render::red(b)), ch(render::green(a), render::green(b)),
                       ch(render::blue(a), render::blue(b)));
}

void text(PaintContext& ctx, FontSlot font, std::string_view s, Colour c, float x, float y,
          float w, float h, TextAlign align, float o, float dx) {
    render::draw_text_line(ctx, font, s, c, x, y, w, h, align, o, dx);
}

void rect(PaintContext& ctx, float x, float y, float w, float h, float r, Colour c, float o,
          float dx) {
    render::fill_round_rect(ctx, x, y, w, h, r, c, o, dx);
}

void ring_arc(PaintContext& ctx, float cx, float cy, float radius, float thickness, float start,
              float sweep, Colour c, float o, float dx) {
    // Written as !(o > 0) so that a NaN opacity also draws nothing.
    if (!(o > 0)) return;
    ctx.canvas.fill_ring_arc(cx + dx, cy + ctx.content_slide, radius, thickness, start, sweep,
                             fade(c, o));
}

// In UTF-8, continuation bytes have their top two bits set to 10.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts characters rather than bytes: "Пн" is four bytes but two code points.
size_t code_points(std::string_view s) {
    size_t n = 0;
    for (const char c : s) n += is_continuation(c) ? 0 : 1;
    return n;
}

// The caret shows only in the blink's on phase, and only while the page is above kInvisible.
bool caret_visible(bool caret_on, float o) { return caret_on && o > render::kInvisible; }

// The field's text (tail-fitted) or its placeholder, and the caret after it.
// Returns where the caret stands (page coordinates) while the field has the
// focus, whether or not the blink shows it now.
std::optional<PointF> field_text(PaintContext& ctx, const std::string& typed,
                                 std::string_view placeholder, Colour placeholder_colour, float x,
                                 float y, float w, float h, bool focused, bool caret_shown,
                                 float caret_x, float caret_y, float o, float dx) {
    // The fitted text keeps the end of the typed string, so the part next to the caret stays
    // visible in a narrow field.
    const std::string_view shown = render::fit_text_tail(ctx.canvas, FontSlot::Font14, typed, w);
    if (!shown.empty()) {
        text(ctx, FontSlot::Font14, shown, render::TextPrimary, x, y, w, h, TextAlign::Left, o, dx);
    } else {
        text(ctx, FontSlot::Font14, placeholder, placeholder_colour, x, y, w, h, TextAlign::Left,
             o, dx);
    }
    if (!focused) return std::nullopt;
    // The caret follows the shown text's width. With empty text it sits at caret_x, over the start
    // of the placeholder.
    const float width = shown.empty() ? 0.0f : ctx.canvas.text_width(FontSlot::Font14, shown);
    if (caret_shown) rect(ctx, caret_x + width, caret_y, 1.6f, 16, 0.8f, render::AccentBlue, o, dx);
    // The position is returned even when the blink hides the caret, so the IME window does not
    // jump with each blink.
    return PointF{caret_x + width, caret_y};
}

// --- calendar ---------------------------------------------------------------------

std::optional<PointF> paint_title_field(PaintContext& ctx, const CalendarPaint& p, float f,
                                        float o, float dx) {
    const EventForm& form = p.view->form;
    // The hover fill is skipped while the form is open, since the field is then being typed in.
    const bool hovered = p.hover == kAddEventId && !form.open;
    // The border and the plus sign blend toward the focus colours as the form reveal f goes from 0
    // to 1.
    rect(ctx, 20, 68, 196, 30, 10, mix(render::FieldBorder, kFocusRing, f), o, dx);
    rect(ctx, 21, 69, 194, 28, 9, hovered ? render::ControlFill : render::FieldFill, o, dx);
    const Colour plus = mix(render::TextSecondary, render::AccentBlue, f);
    rect(ctx, 30, 82, 10, 2, 1, plus, o, dx);
    rect(ctx, 34, 78, 2, 10, 1, plus, o, dx);
    const std::string_view placeholder = translate(form.open ? "Event title" : "Add an event");
    return field_text(ctx, form.title.text(), placeholder,
                      form.open ? render::TextTertiary : render::TextSecondary, 48, 68, 160, 30,
                      form.open, caret_visible(p.caret_on, o), 49, 75, o, dx);
}

void paint_form_controls(PaintContext& ctx, const CalendarPaint& p, float f, float page_o,
                         float dx) {
    // The controls fade in over the second half of the reveal only. f 0.5 or less draws nothing,
    // and f 0.75 gives half the page opacity.
    const float o = clamp01(2 * (f - 0.5f)) * page_o;
    if (!(o > 0.005f)) return;
    const EventForm& form = p.view->form;
    const bool russian = ui_language() == Language::Russian;
    // The rows slide down from y 76 to y 106 as the form opens. The fully open positions match the
    // fixed rectangles in calendar_left_column.
    const float y = 106 - 30 * (1 - f);
    text(ctx, FontSlot::Font11m, translate("Time"), render::TextTertiary, 20, y, 36, 24,
         TextAlign::Left, o, dx);
    // In Russian the plus button and the All-day pill sit further left, matching the russian
    // ranges of the hit test.
    const float plus_x = russian ? 132.0f : 138.0f;
    const auto step_button = [&](float x, int id, std::string_view sign) {
        rect(ctx, x, y, 26, 24, 12, p.hover == id ? hex(0x343438) : hex(0x242428), o, dx);
        text(ctx, FontSlot::Font14, sign, render::TextPrimary, x, y - 1, 26, 24,
             TextAlign::Centre, o, dx);
    };
    step_button(58, kTimeMinusId, "\xE2\x88\x92");  // "−"
    step_button(plus_x, kTimePlusId, "+");
    // A timed event shows its minutes formatted as a time. Otherwise a word is shown, and a dash
    // in Russian so that it fits the narrower 48-wide slot.
    const std::string time = form.timed ? format_time(form.minutes)
                                        : std::string(russian ? "\xE2\x80\x94" : "All day");
    text(ctx, FontSlot::Font14, time, render::TextPrimary, 84, y, russian ? 48.0f : 54.0f, 24,
         TextAlign::Centre, o, dx);
    const float pill_x = russian ? 160.0f : 170.0f;
    const bool all_day = !form.timed;
    // The All-day pill stays lit while selected, whatever the hover.
    const Colour pill = all_day ? hex(0x404046)
                                : (p.hover == kAllDayId ? hex(0x2C2C30) : hex(0x1C1C20));
    rect(ctx, pill_x, y, 216 - pill_x, 24, 12, pill, o, dx);
    text(ctx, FontSlot::Font11m, translate("All day"),
         all_day ? render::TextPrimary : render::TextSecondary, pill_x, y, 216 - pill_x, 24,
         TextAlign::Centre, o, dx);

    const float by = 138 - 30 * (1 - f);
    rect(ctx, 20, by, 94, 26, 13, p.hover == kCancelId ? hex(0x343438) : hex(0x242428), o, dx);
    text(ctx, FontSlot::Font12, translate("Cancel"), render::TextPrimary, 20, by, 94, 26,
         TextAlign::Centre, o, dx);
    // The confirm button looks enabled only once the title is non-empty. It reads Save when an
    // existing event is being edited.
    const bool ready = !form.title.text().empty();
    const Colour fill = ready ? (p.hover == kSaveEventId ? hex(0xE8E8ED) : hex(0xF5F5F7))
                              : hex(0x28282C);
    rect(ctx, 122, by, 94, 26, 13, fill, o, dx);
    text(ctx, FontSlot::Font12, translate(form.editing ? "Save" : "Add"),
         ready ? render::PanelBlack : render::TextTertiary, 122, by, 94, 26, TextAlign::Centre,
         o, dx);
}

void paint_day_list(PaintContext& ctx, const CalendarPaint& p, const CalendarIndex& index,
                    float f, float d, float o, float dx) {
    const CalendarView& view = *p.view;
    const EventForm& form = view.form;
    const bool russian = ui_language() == Language::Russian;
    const EventRange day{index.day_first, index.day_last};
    // The list top moves from 106 to 172 as the form opens, the same tops the hit test uses.
    const float t = 106 + 66 * f;
    const size_t rows_shown = form.open ? 2 : 5;
    const size_t count = day.size();
    // Clamping the scroll position means a stale value past the end draws no rows instead of
    // indexing out of range.
    const size_t first = std::min(view.first_event, count);

    for (size_t k = 0; first + k < count; ++k) {
        // Rows fade in one after another: row k starts 0.12 later in day_fade and takes 0.55 to
        // appear. For example, d 0.5 and k 2 give (0.5 - 0.24) / 0.55 ≈ 0.47.
        float a = clamp01((d - 0.12f * float(k)) / 0.55f) * o;
        // From the third row on, rows fade out as the form opens, since only two fit below it.
        if (k >= 2) a *= 1 - f;
        const float y = t + 24 * float(k) + 6 * (1 - a);
        // Rows stop at y 238. With the form closed, top 106 fits five rows (the sixth would end at
        // 250). With it open, top 172 fits two (the third ends at 244).
        if (y + 24 > 238) break;
        if (a < 0.01f) continue;
        const size_t index = first + k;
        // index is relative to the selected day, so day.first turns it into a position in the
        // whole sorted list.
        const CalendarEvent& ev = (*p.events)[day.first + index];
        const bool badge_hovered = p.hover != -1 && p.hover == event_badge_id(index);
        const bool hovered = badge_hovered || (p.hover != -1 && p.hover == event_row_id(index));
        // The event being edited keeps its row highlight while the form is open.
        const bool edited = form.open && form.editing && form.edit_id == ev.id;
        if (hovered || edited) rect(ctx, 20, y, 196, 22, 8, hex(0x222226), a, dx);
        // An event with an empty start time is treated as all-day.
        const bool all_day = ev.start.empty();
        const float time_w = russian && all_day ? 58.0f : 48.0f;
        text(ctx, FontSlot::Font11m, all_day ? translate("All day") : std::string_view(ev.start),
             render::TextSecondary, 28, y, time_w, 22, TextAlign::Left, a, dx);
        const float title_x = russian && all_day ? 88.0f : 78.0f;
        // A hovered row's title stops at 190, leaving room for the remove badge at 204.
        const float title_end = hovered ? 190.0f : 210.0f;
        text(ctx, FontSlot::Font12, ev.title, render::TextPrimary, title_x, y,
             title_end - title_x, 22, TextAlign::Left, a, dx);
        if (hovered) render::draw_remove_badge(ctx, 204, y + 11, badge_hovered, a, dx);
    }

    // The "more" line shows only once the form has settled open or closed. It counts the rows
    // below the visible ones: for example, 8 events with first 0 and the form closed give 3.
    if (count > first + rows_shown && (f < 0.02f || f > 0.98f)) {
        text(ctx, FontSlot::Font11m, more_events_text(count - first - rows_shown),
             render::TextTertiary, 20, t + 24 * float(rows_shown), 196, 16, TextAlign::Centre,
             d * o, dx);
    }
    // The empty-day message fades out as the form opens and in with the day fade.
    if (count == 0) {
        const float y = t + 26 + 6 * (1 - d);
        const float a = d * (1 - f) * o;
        text(ctx, FontSlot::Font12, translate("No events"), render::TextSecondary, 20, y, 196, 20,
             TextAlign::Centre, a, dx);
        text(ctx, FontSlot::Font11m, translate("Use \xE2\x80\x9C" "Add an event\xE2\x80\x9D to plan this day"),
             render::TextTertiary, 20, y + 22, 196, 16, TextAlign::Centre, a, dx);
    }
}

void paint_month_grid(PaintContext& ctx, const CalendarPaint& p, const CalendarIndex& lookup,
                      float o, float dx) {
    const CalendarView& view = *p.view;
    const bool russian = ui_language() == Language::Russian;
    const auto arrow = [&](float x, int id, std::string_view glyph) {
        const bool hovered = p.hover == id;
        if (hovered) rect(ctx, x, 40, 22, 22, 5, hex(0x2C2C30), o, dx);
        text(ctx, FontSlot::Font15m, glyph, hovered ? render::TextPrimary : render::TextSecondary,
             x, 38, 22, 22, TextAlign::Centre, o, dx);
    };
    arrow(232, kPrevMonthId, "\xE2\x80\xB9");  // "‹"
    arrow(394, kNextMonthId, "\xE2\x80\xBA");  // "›"
    text(ctx, FontSlot::Font15m, month_title(view.viewed), render::TextPrimary, 258, 40, 132, 22,
         TextAlign::Centre, o, dx);

    static constexpr std::array<std::string_view, 7> kHeadsEnglish = {"M", "T", "W", "T",
                                                                      "F", "S", "S"};
    static constexpr std::array<std::string_view, 7> kHeadsRussian = {
        "Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    for (int c = 0; c < 7; ++c) {
        text(ctx, FontSlot::Font11m, russian ? kHeadsRussian[c] : kHeadsEnglish[c],
             render::TextTertiary, 234 + 26 * float(c), 66, 26, 14, TextAlign::Centre, o, dx);
    }

    const int year = view.viewed.year;
    const int month = view.viewed.month;
    const int days = month_length(year, month);
    // offset is the grid column of day 1.
    const int offset = first_column(year, month);
    Date day{year, month, 1};
    // Four bytes hold any day number up to three digits plus the terminator.
    char number[4];
    for (int d = 1; d <= days; ++d) {
        day.day = d;
        // Each day's grid cell follows from its offset. For example, offset 2 and day 6 give index
        // 7, which is column 0 of row 1 at y 106. This is the cell calendar_hit_test maps to
        // kDayIdBase + 6.
        const int index = d - 1 + offset;
        const int column = index % 7;
        const float x = 234 + 26 * float(column);
        const float y = 84 + 22 * float(index / 7);
        const bool today = day == p.today;
        const bool selected = day == view.selected;
        const bool hovered = p.hover == kDayIdBase + d;
        if (today || selected || hovered) {
            // Today's colour wins over selected, and selected wins over hovered.
            const Colour c = today ? render::AccentRed : selected ? hex(0x36363E) : hex(0x222226);
            rect(ctx, x + 3, y, 20, 20, 10, c, o, dx);
        }
        // The last two columns, under the final two headings, are drawn dimmer.
        const Colour c = (today || selected) ? render::TextPrimary
                         : column < 5        ? render::TextSecondary
                                             : render::TextTertiary;
        // A negative return from snprintf is clamped to an empty string.
        const int len = std::snprintf(number, sizeof number, "%d", d);
        text(ctx, (today || selected) ? FontSlot::Font11m : FontSlot::Font12,
             std::string_view(number, size_t(std::max(len, 0))), c, x, y, 26, 20,
             TextAlign::Centre, o, dx);
        // Bit d is set by index_calendar when day d of the viewed month has events.
        if ((lookup.days_with_events >> d) & 1u) {
            rect(ctx, x + 11.5f, y + 16.5f, 3, 3, 1.5f,
                 today ? render::TextPrimary : render::TextSecondary, o, dx);
        }
    }

    const bool today_hovered = p.hover == kTodayId;
    rect(ctx, 350, 216, 66, 22, 11, today_hovered ? render::ControlFill : render::FieldFill, o, dx);
    text(ctx, FontSlot::Font11m, translate("Today"),
         today_hovered ? render::TextPrimary : render::TextSecondary, 350, 216, 66, 22,
         TextAlign::Centre, o, dx);
}

// --- focus timer ---------------------------------------------------------------------

void paint_stepper(PaintContext& ctx, const TimerPaint& p, float o, float dx) {
    const FocusTimer& timer = *p.timer;
    rect(ctx, 344, 100, 72, 26, 8, hex(0x1C1C1E), o, dx);
    const auto cell = [&](float x, int id, int direction) {
        // A step the timer refuses gets no pressed or hover fill, and its sign is drawn in the
        // tertiary colour.
        const bool can = timer.can_step(direction);
        if (can && p.pressed == id) {
            rect(ctx, x, 102, 32, 22, 6, render::ControlStrong, o, dx);
        } else if (can && p.hover == id) {
            rect(ctx, x, 102, 32, 22, 6, hex(0x2C2C2E), o, dx);
        }
        return can ? render::TextPrimary : render::TextTertiary;
    };
    const Colour minus = cell(346, kTimerMinusId, -1);
    const Colour plus = cell(382, kTimerPlusId, +1);
    rect(ctx, 357, 112.2f, 10, 1.6f, 0.8f, minus, o, dx);
    rect(ctx, 393, 112.2f, 10, 1.6f, 0.8f, plus, o, dx);
    rect(ctx, 397.2f, 108, 1.6f, 10, 0.8f, plus, o, dx);
    // A thin divider is drawn between the minus and plus cells.
    rect(ctx, 379.5f, 105, 1, 16, 0, render::ControlStrong, o, dx);
}

}  // namespace

Colour timer_mode_colour(TimerMode mode) {
    return mode == TimerMode::Focus ? kFocusOrange : render::AccentGreen;
}

EventRange events_on(const EventList& sorted, const Date& day) {
    // Comparator for equal_range with a string_view key: both argument orders are needed for the
    // heterogeneous lookup. The list must be sorted by date string.
    struct ByDate {
        bool operator()(const CalendarEvent& e, std::string_view d) const { return e.date < d; }
        bool operator()(std::string_view d, const CalendarEvent& e) const { return d < e.date; }
    };
    const std::string date = format_date(day);  // short enough to stay off the heap
    const std::string_view key(date);
    const auto range = std::equal_range(sorted.begin(), sorted.end(), key, ByDate{});
    // With no events on the day, first equals last at the insertion point, so size() is 0.
    return EventRange{size_t(range.first - sorted.begin()), size_t(range.second - sorted.begin())};
}

CalendarIndex index_calendar(const EventList& sorted, const CalendarView& view) {
    CalendarIndex index;
    const EventRange selected = events_on(sorted, view.selected);
    index.day_first = selected.first;
    index.day_last = selected.last;
    const int days = month_length(view.viewed.year, view.viewed.month);
    for (int d = 1; d <= days; ++d) {
        // One binary search per day of the month. Day numbers up to 31 fit in the 32-bit mask.
        if (events_on(sorted, Date{view.viewed.year, view.viewed.month, d}).size() > 0) {
            index.days_with_events |= 1u << d;
        }
    }
    return index;
}

std::optional<PointF> paint_calendar(PaintContext& ctx, const CalendarPaint& p, float o,
                                     float dx) {
    // An invisible page, or one missing its view or events, draws nothing and reports no caret.
    if (!(o > render::kInvisible) || p.view == nullptr || p.events == nullptr) return std::nullopt;
    const float f = clamp01(p.form_reveal);
    const float d = clamp01(p.day_fade);
    const std::string title = day_title(p.view->selected, p.today);
    // Titles of 18 or more code points drop to a smaller font. As the day fades in, the title
    // eases down 4 DIP and its opacity rises from 0.35 to full.
    text(ctx, code_points(title) < 18 ? FontSlot::Font20m : FontSlot::Font14, title,
         render::TextPrimary, 20, 38 + 4 * (1 - d), 196, 26, TextAlign::Left, (0.35f + 0.65f * d) * o,
         dx);
    const std::optional<PointF> caret = paint_title_field(ctx, p, f, o, dx);
    paint_form_controls(ctx, p, f, o, dx);
    // Without a supplied index, the month is searched again on every frame.
    const CalendarIndex index = p.index ? *p.index : index_calendar(*p.events, *p.view);
    paint_day_list(ctx, p, index, f, d, o, dx);
    paint_month_grid(ctx, p, index, o, dx);
    return caret;
}

std::optional<PointF> paint_task_list(PaintContext& ctx, const TodoPaint& p, float o,
                                      float dx) {
    if (!(o > render::kInvisible) || p.view == nullptr || p.list == nullptr) return std::nullopt;
    const TodoView& view = *p.view;
    const TodoList& list = *p.list;
    const bool focused = view.focused;
    rect(ctx, 24, 44, 392, 30, 10, focused ? kFocusRing : render::FieldBorder, o, dx);
    rect(ctx, 25, 45, 390, 28, 9,
         (p.hover == kTodoInputId && !focused) ? render::ControlFill : render::FieldFill, o, dx);
    const Colour plus = focused ? render::AccentBlue : render::TextTertiary;
    rect(ctx, 34, 58, 10, 2, 1, plus, o, dx);
    rect(ctx, 38, 54, 2, 10, 1, plus, o, dx);
    const std::optional<PointF> caret =
        field_text(ctx, view.input.text(), translate("Add a task"), render::TextTertiary, 52, 44,
                   352, 30, focused, caret_visible(p.caret_on, o), 53, 51, o, dx);

    const size_t count = list.size();
    if (count == 0) {
        text(ctx, FontSlot::Font14, translate("No tasks yet"), render::TextTertiary, 0, 102, 440,
             22, TextAlign::Centre, o, dx);
        text(ctx, FontSlot::Font12, translate("Type above and press Enter"), hex(0x48484C), 0, 124,
             440, 18, TextAlign::Centre, o, dx);
        return caret;
    }
    // The scroll position is clamped so a stale value past the end draws no rows.
    const size_t first = std::min(view.first_row, count);
    for (size_t r = 0; r < kTodoRowsShown && first + r < count; ++r) {
        const size_t index = first + r;
        const TodoItem& item = list[index];
        const float y = 82 + 26 * float(r);
        const float c = y + 13;
        const bool badge_hovered = p.hover != -1 && p.hover == todo_badge_id(index);
        const bool hovered = badge_hovered || (p.hover != -1 && p.hover == todo_row_id(index));
        if (hovered) rect(ctx, 18, y, 404, 26, 8, render::ControlFill, o, dx);
        if (item.done) {
            rect(ctx, 27, c - 9, 18, 18, 9, render::AccentBlue, o, dx);
            // The check mark is drawn straight on the canvas, so dx and content_slide are added to
            // each point here.
            const std::array<PointF, 6> check{
                PointF{31.4f + dx, c + 0.2f + ctx.content_slide},
                PointF{34.4f + dx, c + 3.4f + ctx.content_slide},
                PointF{40.8f + dx, c - 3 + ctx.content_slide},
                PointF{39.5f + dx, c - 4.3f + ctx.content_slide},
                PointF{34.4f + dx, c + 0.8f + ctx.content_slide},
                PointF{32.7f + dx, c - 1.1f + ctx.content_slide}};
            ctx.canvas.fill_polygon(check, fade(render::TextPrimary, o));
        } else {
            ctx.canvas.stroke_ellipse(36 + dx, c + ctx.content_slide, 8.2f, 8.2f, 1.6f,
                                      fade(hovered ? hex(0x98989E) : hex(0x5C5C60), o));
        }
        text(ctx, FontSlot::Font14, item.text, item.done ? render::TextTertiary : render::TextPrimary,
             54, y, 334, 26, TextAlign::Left, o, dx);
        if (hovered) render::draw_remove_badge(ctx, 400, y + 13, badge_hovered, o, dx);
    }
    if (count > kTodoRowsShown) {
        // The scrollbar thumb is 416 / count tall, but at least 14. For example, 8 items give 52
        // and 40 items give 14. It travels 104 - h, and reaches the bottom when first is count -
        // kTodoRowsShown.
        const float h = std::max(416.0f / float(count), 14.0f);
        const float travel = 104 - h;
        const float y = 82 + travel * float(first) / float(count - kTodoRowsShown);
        rect(ctx, 426, y, 3, h, 1.5f, hex(0x48484C), o, dx);
    }
    return caret;
}

void paint_focus_timer(PaintContext& ctx, const TimerPaint& p, float o, float dx) {
    if (!(o > render::kInvisible) || p.timer == nullptr) return;
    const FocusTimer& timer = *p.timer;
    const Colour mode_colour = timer_mode_colour(timer.mode());
    // Time left and the fraction both come from the same p.now, so the digits and the ring agree.
    const double left = timer.left(p.now);
    const float fraction = float(timer.fraction(p.now));

    // The full track ring is drawn under the progress arc.
    ring_arc(ctx, 96, 114, 58, 6, 0, 360, hex(0x2C2C2E), o, dx);
    if (fraction > 0.001f) {
        // Progress runs from the top (-90 degrees) through fraction of a full turn, with a round
        // dot at each end.
        ring_arc(ctx, 96, 114, 58, 6, -90, fraction * 360, mode_colour, o, dx);
        rect(ctx, 93, 56, 6, 6, 3, mode_colour, o, dx);
        // The end dot sits at the arc's angle on a radius of 55. For example, fraction 0.25 gives
        // angle 0 and a centre at (151, 114).
        const double a = (double(fraction) * 360.0 - 90.0) * std::numbers::pi / 180.0;
        rect(ctx, float(96 + 55 * std::cos(a) - 3), float(114 + 55 * std::sin(a) - 3), 6, 6, 3,
             mode_colour, o, dx);
    }
    text(ctx, FontSlot::Font30m, format_time_left(left), render::TextPrimary, 40, 90, 112, 36,
         TextAlign::Centre, o, dx);
    static constexpr std::array<std::string_view, 3> kLabels = {"FOCUS", "SHORT BREAK",
                                                               "LONG BREAK"};
    static constexpr std::array<std::string_view, 3> kSegments = {"Focus", "Short", "Long"};
    // The mode indexes both label arrays, in the same order as the segment ids kTimerModeFocusId +
    // k that the hit test returns.
    const auto mode = static_cast<size_t>(timer.mode());
    text(ctx, FontSlot::Font11m, translate(kLabels[mode]), mode_colour, 40, 126, 112, 16,
         TextAlign::Centre, o, dx);

    rect(ctx, 192, 46, 224, 28, 8, render::FieldBorder, o, dx);
    rect(ctx, 193, 47, 222, 26, 7, render::FieldFill, o, dx);
    // The highlights are inset, 70.67 wide inside each 74.667 segment that the hit test divides.
    static constexpr std::array<float, 3> kSegmentX = {194.0f, 268.67f, 343.33f};
    for (size_t k = 0; k < 3; ++k) {
        const bool current = k == mode;
        const bool hovered = p.hover == kTimerModeFocusId + int(k);
        if (current || hovered) {
            rect(ctx, kSegmentX[k], 48, 70.67f, 24, 6,
                 current ? render::ControlFillActive : render::ControlFill, o, dx);
        }
        text(ctx, FontSlot::Font12, translate(kSegments[k]),
             current ? render::TextPrimary : render::TextSecondary, 192 + 74.667f * float(k), 46,
             74.667f, 28, TextAlign::Centre, o, dx);
    }

    text(ctx, FontSlot::Font12, translate("Sessions"), render::TextSecondary, 192, 84, 120, 18,
         TextAlign::Left, o, dx);
    // Completed sessions light up to four dots, wrapping every four. For example, 6 sessions light
    // 2, and 8 light none.
    const uint32_t lit = timer.sessions() % 4;
    for (uint32_t i = 0; i < 4; ++i) {
        rect(ctx, 373 + 12 * float(i), 89.5f, 7, 7, 3.5f,
             i < lit ? kFocusOrange : render::ControlStrong, o, dx);
    }
    // The info line needs a clock and is skipped without one.
    if (p.clock != nullptr) {
        text(ctx, FontSlot::Font12, timer_info_text(timer, *p.clock), render::TextTertiary, 192,
             104, 224, 18, TextAlign::Left, o, dx);
    }
    // The duration stepper is drawn only while the timer is idle.
    if (timer.idle()) paint_stepper(ctx, p, o, dx);

    const bool active = !timer.idle();
    const bool reset_lit = p.hover == kTimerResetId || p.pressed == kTimerResetId;
    rect(ctx, 192, 136, 104, 36, 18, reset_lit ? render::ControlFill : render::FieldFill, o, dx);
    text(ctx, FontSlot::Font14, translate("Reset"),
         active ? render::TextPrimary : render::TextTertiary, 192, 136, 104, 36,
         TextAlign::Centre, o, dx);
    const bool start_lit = p.hover == kTimerStartId || p.pressed == kTimerStartId;
    Colour fill;
    Colour label;
    std::string_view word;
    // A running timer shows an orange Pause. Otherwise a green Resume when paused, or Start.
    if (timer.running()) {
        fill = start_lit ? hex(0x563808) : hex(0x462C04);
        label = kFocusOrange;
        word = "Pause";
    } else {
        fill = start_lit ? hex(0x184A26) : hex(0x103A1C);
        label = render::AccentGreen;
        word = timer.paused() ? "Resume" : "Start";
    }
    rect(ctx, 312, 136, 104, 36, 18, fill, o, dx);
    text(ctx, FontSlot::Font14, translate(word), label, 312, 136, 104, 36, TextAlign::Centre, o,
         dx);
}

void paint_collapsed_timer(PaintContext& ctx, const CollapsedTimerPaint& p, float panel_width,
                           float collapsed_ease) {
    if (p.timer == nullptr) return;
    // The collapsed timer shows only as far as both the collapse ease and TimerShown allow.
    const float c = collapsed_ease * p.timer_shown;
    if (!(c > render::kInvisible)) return;
    const FocusTimer& timer = *p.timer;
    const Colour mode_colour = timer_mode_colour(timer.mode());
    ctx.canvas.draw_text(FontSlot::Font15m, format_time_left(timer.left(p.now)),
                         fade(mode_colour, c), RectF{panel_width - 86, 0, 72, 36},
                         TextAlign::Right, render::TextMode::Line);
    // The ring gives way as the media line shows: media_shown 1 hides it while the time text
    // stays.
    const float ring = c * (1 - clamp01(p.media_shown));
    if (!(ring > render::kInvisible)) return;
    // The track is drawn at 0.3 of the ring's opacity, with the progress arc at full.
    ctx.canvas.fill_ring_arc(24, 18, 8, 2.2f, 0, 360, fade(mode_colour, 0.3f * ring));
    const float fraction = float(timer.fraction(p.now));
    if (fraction > 0.001f) {
        ctx.canvas.fill_ring_arc(24, 18, 8, 2.2f, -90, fraction * 360, fade(mode_colour, ring));
    }
}

}  // namespace halvane::planner
