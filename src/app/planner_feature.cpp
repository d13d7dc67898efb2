/*
 * Routes the window's input, frame ticks and painting for the Calendar, To-do and Focus Timer
 * pages into the planner models kept in AppState. Input handlers turn window points into page
 * points, hit-test them and call a planner function that changes the model and returns an effect.
 * apply() turns that effect into a save, a hover reset, a focus request and a repaint. The frame
 * tick calls step_timer and then after_animation, around the animation step. The painters are
 * small functors that point back at this feature; they read the same state and report the caret,
 * which after_animation passes on as the IME position.
 */
#include "app/planner_feature.h"

#include <algorithm>
#include <cmath>

#include "app/app_state.h"
#include "app/data_folder.h"
#include "app/notch_app.h"
#include "app/settings.h"
#include "planner/planner_hit_test.h"
#include "text/translate.h"

namespace halvane {

// --- the pages' view of the window -------------------------------------------------

void AppPlannerHost::focus_window() { window_.take_keyboard_focus(); }
void AppPlannerHost::beep() { window_.beep_asterisk(); }
bool AppPlannerHost::cursor_outside_window() { return app_.cursor_outside_window(); }
void AppPlannerHost::invalidate() { window_.invalidate(); }

// Layout units become window pixels through the DPI scale: at scale 1.5, a caret at (100, 20) is
// sent as (150, 30).
void AppPlannerHost::set_ime_position(PointF window_dip) {
    const float s = float(app_.state().dpi_scale);
    window_.set_ime_position(PointF{window_dip.x * s, window_dip.y * s});
}

// --- the feature ---------------------------------------------------------------------

PlannerFeature::PlannerFeature(NotchApp& app, Host& host, Clock& clock, AppState& state,
                               const DataFolder* data)
    : app_(app), window_(host), clock_(clock), state_(state), page_host_(app, host), data_(data) {
    // Each painter is handed out by painter() or collapsed_painter() and reaches the models only
    // through this pointer back to the feature.
    calendar_painter_.feature = this;
    todo_painter_.feature = this;
    timer_painter_.feature = this;
    collapsed_painter_.feature = this;
}

// The timer lengths, today's calendar view and last_today_ are set before the data-folder check,
// so without a folder the timer and calendar still work; only the two file reads are skipped.
void PlannerFeature::load() {
    const DataFolder* data = data_;
    planner::PlannerState& p = state_.planner;
    const Settings& s = state_.settings;
    p.timer = planner::FocusTimer({s.focus_minutes, s.short_minutes, s.long_minutes});
    const LocalTime now = clock_.local_time();
    p.calendar = planner::calendar_view_at(now);
    last_today_ = planner::date_of(now);
    if (data == nullptr) return;
    // The file's bytes as they are: a line that is not UTF-8 is skipped alone
    // by the loaders, where the data folder's read() would drop the whole file.
    const auto read = [data](std::string_view name, uint64_t max_bytes) {
        return data->read_bytes(name, max_bytes);
    };
    planner::Loaded<planner::EventList> events = planner::load_calendar(read);
    p.events = std::move(events.items);
    // Bumping the version makes calendar_index() rebuild after a load, even when the loaded list
    // is empty.
    ++p.events_version;
    // Lines this version could not read stay in a side file rather than
    // being dropped by the first save.
    if (events.partial) data->keep_before_next_write(planner::kCalendarFileName);
    planner::Loaded<planner::TodoList> todos = planner::load_todos(read);
    p.todos = std::move(todos.items);
    if (todos.partial) data->keep_before_next_write(planner::kTodosFileName);
}

void PlannerFeature::save_calendar() {
    if (data_ == nullptr) return;
    // The flag is the inverse of the save's result, so a failed write is retried by save_pending
    // and a later good save clears it.
    calendar_unsaved_ = !planner::save_calendar(
        state_.planner.events,
        [this](std::string_view n, std::string_view b) { return data_->write(n, b); });
}

void PlannerFeature::save_todos() {
    if (data_ == nullptr) return;
    todos_unsaved_ = !planner::save_todos(
        state_.planner.todos,
        [this](std::string_view n, std::string_view b) { return data_->write(n, b); });
}

// Only a file whose last save failed is written again, and each retry sets its flag anew from the
// result.
void PlannerFeature::save_pending() {
    if (calendar_unsaved_) save_calendar();
    if (todos_unsaved_) save_todos();
}

// The three lengths go in the order focus, short, long, the same order load() uses and apply_timer
// copies back.
void PlannerFeature::take_timer_lengths(const Settings& settings) {
    state_.planner.timer.set_minutes(
        {settings.focus_minutes, settings.short_minutes, settings.long_minutes});
    window_.invalidate();
}

// --- text focus ----------------------------------------------------------------------

bool PlannerFeature::has_text_focus() const {
    return state_.planner.todo.focused || state_.planner.calendar.form.open;
}

void PlannerFeature::drop_focus() {
    state_.planner.todo.focused = false;
    state_.planner.calendar.form.open = false;
    sync_focus();
}

// Forgetting the last IME position while no field has focus makes the next focus send the caret
// again, even if it lands on the same point.
void PlannerFeature::sync_focus() {
    if (!has_text_focus()) ime_sent_.reset();
}

// calendar says which list the effect changed. A calendar save also bumps events_version so the
// cached index is rebuilt. A save or a cleared hover repaints even without the repaint flag.
// sync_focus runs before the repaint, so a focus the effect ended also drops the sent IME
// position.
void PlannerFeature::apply(const planner::PlannerEffect& effect, bool calendar) {
    if (effect.save && calendar) ++state_.planner.events_version;
    if (effect.save) calendar ? save_calendar() : save_todos();
    if (effect.clear_hover) state_.hover_element = -1;
    if (effect.focus_window) page_host_.focus_window();
    sync_focus();
    if (effect.repaint || effect.save || effect.clear_hover) window_.invalidate();
}

// The to-do input is checked before the event form. The result is true whenever either field had
// focus, even if the planner function ignored the unit.
bool PlannerFeature::on_char(char16_t unit) {
    planner::PlannerState& p = state_.planner;
    if (p.todo.focused) {
        apply(planner::todo_char(p.todo, p.todos, unit), false);
    } else if (p.calendar.form.open) {
        apply(planner::calendar_char(p.calendar, p.events, unit), true);
    } else {
        return false;
    }
    return true;
}

// sync_focus follows so that an Escape that ended a field's focus also forgets the IME position.
bool PlannerFeature::on_escape() {
    const bool used = planner::planner_escape(state_.planner.todo, state_.planner.calendar);
    sync_focus();
    return used;
}

// has_text_focus is read before planner_deactivate clears both fields, so the result tells whether
// a field had the focus, not whether one has it now.
bool PlannerFeature::on_kill_focus() {
    const bool had = has_text_focus();
    planner::planner_deactivate(state_.planner.todo, state_.planner.calendar);
    sync_focus();
    return had;
}

// --- pointer -------------------------------------------------------------------------

int PlannerFeature::hit_test(PointF dip) const {
    // The hit test works in page coordinates and depends on the current tab; any tab outside the
    // planner gives kNoElement.
    const PointF page = app_.to_page(dip);
    const planner::PlannerState& p = state_.planner;
    switch (state_.current_tab) {
    case Tab::Calendar: {
        // The hit state is rebuilt on every call from the live view: form state, UI language,
        // viewed month, first shown event and the selected day's event count.
        planner::CalendarHitState h;
        h.form_open = p.calendar.form.open;
        h.russian = ui_language() == Language::Russian;
        h.viewed = p.calendar.viewed;
        h.first_event = p.calendar.first_event;
        h.day_event_count = planner::events_on(p.events, p.calendar.selected).size();
        return planner::calendar_hit_test(h, page.x, page.y);
    }
    case Tab::Todo: return planner::todo_hit_test(p.todo.first_row, p.todos.size(), page.x, page.y);
    case Tab::FocusTimer: return planner::timer_hit_test(page.x, page.y);
    default: return planner::kNoElement;
    }
}

void PlannerFeature::on_click(PointF dip) {
    // The release point is hit-tested again here; the element pressed earlier is not consulted.
    const int id = hit_test(dip);
    planner::PlannerState& p = state_.planner;
    switch (state_.current_tab) {
    // Calendar and timer ignore a release on no element, while To-do still receives kNoElement.
    case Tab::Calendar:
        if (id != planner::kNoElement) {
            apply(planner::calendar_action(p.calendar, p.events, id, clock_.local_time()), true);
        }
        break;
    case Tab::Todo:
        // Any click on the page but the input's ends its focus.
        apply(planner::todo_action(p.todo, p.todos, id), false);
        break;
    case Tab::FocusTimer:
        if (id != planner::kNoElement) {
            // The same context step_timer builds: smoke mode and whether a drag-out is under way.
            planner::TimerContext context;
            context.smoke_test = state_.smoke_mode;
            context.drag_out = state_.drag_out_in_progress;
            apply_timer(p.timer.action(id, clock_.now(), context));
        }
        break;
    default: break;
    }
}

void PlannerFeature::on_wheel(PointF dip, int delta, bool horizontal) {
    // Horizontal wheel turns do nothing on the planner pages.
    if (horizontal) return;
    const PointF page = app_.to_page(dip);
    planner::PlannerState& p = state_.planner;
    // Scrolling only happens with the pointer inside the page's scroll zone. The calendar wheel is
    // applied as a calendar effect, so a save it asks for bumps the events version.
    if (app_.is_current(Tab::Todo)) {
        if (planner::in_todo_wheel_zone(page.x, page.y)) {
            apply(planner::todo_wheel(p.todo, p.todos, delta), false);
        }
    } else if (app_.is_current(Tab::Calendar)) {
        if (planner::in_day_list_wheel_zone(page.x, page.y)) {
            apply(planner::calendar_wheel(p.calendar, p.events, delta), true);
        }
    }
}

void PlannerFeature::on_header_button() {
    // The header button acts on the To-do page only; on Calendar and Focus Timer it does nothing.
    if (state_.current_tab != Tab::Todo) return;
    apply(planner::todo_clear_done(state_.planner.todo, state_.planner.todos), false);
}

// --- focus timer ---------------------------------------------------------------------

void PlannerFeature::apply_timer(const planner::TimerEffect& effect) {
    // When the timer changed its own lengths, they are copied back into the settings record and
    // written out. Without a data folder the change stays in memory only.
    if (effect.save_settings) {
        const planner::TimerMinutes& m = state_.planner.timer.minutes();
        state_.settings.focus_minutes = m[0];
        state_.settings.short_minutes = m[1];
        state_.settings.long_minutes = m[2];
        if (data_ != nullptr) save_settings(*data_, state_.settings);
    }
    if (effect.repaint) window_.invalidate();
}

// Ticks the timer every frame but returns false with no repaint unless a period ended; the running
// countdown is repainted through after_animation instead.
bool PlannerFeature::step_timer(double now) {
    planner::TimerContext context;
    context.smoke_test = state_.smoke_mode;
    context.drag_out = state_.drag_out_in_progress;
    const planner::TimerEffect effect = state_.planner.timer.tick(now, context);
    if (!effect.period_ended) return false;
    if (effect.beep) page_host_.beep();
    if (effect.show_timer_page) {
        // Open first: opening from the collapsed notch picks a visible tab,
        // and Focus Timer must win even when it is hidden.
        app_.open_panel();
        app_.select_tab(Tab::FocusTimer);
        app_.schedule_auto_close(5);
    }
    // This repaint happens whether or not the timer page was brought up.
    window_.invalidate();
    return true;
}

// --- tick ----------------------------------------------------------------------------

void PlannerFeature::fill_animation(notch::AnimationInputs& in) const {
    // The timer counts as shown whenever it is not idle, and the open event form counts as the
    // focused event field.
    const planner::PlannerState& p = state_.planner;
    in.timer_shown = !p.timer.idle();
    const planner::Date& d = p.calendar.selected;
    in.calendar_day = notch::CalendarDay{d.year, d.month, d.day};
    in.event_field_focused = p.calendar.form.open;
}

bool PlannerFeature::caret_on(double now) const {
    // Counts whole half-seconds since start and shows the caret on even counts: 1.3 s gives
    // floor(2.6) = 2, so the caret is on; 1.6 s gives 3, so it is off.
    const double half_seconds = std::floor((now - state_.start_time) * 2);
    return std::fmod(half_seconds, 2.0) == 0;
}

void PlannerFeature::after_animation(const notch::StepReport& report, double now) {
    planner::PlannerState& p = state_.planner;
    bool repaint = false;
    // A focus is dropped only if the field had it, so a report about an unfocused field causes no
    // repaint.
    if (report.drop_todo_focus && p.todo.focused) {
        p.todo.focused = false;
        repaint = true;
    }
    if (report.drop_event_focus && p.calendar.form.open) {
        p.calendar.form.open = false;
        repaint = true;
    }
    sync_focus();

    // The caret blinks in half-second steps.
    if (has_text_focus()) {
        // The same half-second count caret_on uses; a repaint on each change makes the caret
        // blink.
        const auto half = static_cast<int64_t>(std::floor((now - state_.start_time) * 2));
        if (half != last_half_second_) {
            last_half_second_ = half;
            repaint = true;
        }
        // The IME position is sent only when a painter noted a caret that differs from the last
        // one sent, not on every frame.
        if (caret_window_ && (!ime_sent_ || !(*ime_sent_ == *caret_window_))) {
            page_host_.set_ime_position(*caret_window_);
            ime_sent_ = caret_window_;
        }
    }

    // The timer's seconds, where they are seen.
    const int64_t second = p.timer.idle()
                               ? -1
                               : static_cast<int64_t>(std::ceil(std::min(p.timer.left(now), 1.0e9)));
    // second is -1 while idle, else the seconds left rounded up, capped at 1e9 before the int64
    // cast: 12.3 s left gives 13. A new value repaints only where the count is visible, on the
    // timer page or in the collapsed notch while its timer animation is above zero.
    if (second != last_timer_second_) {
        last_timer_second_ = second;
        const bool page = app_.shows_page(Tab::FocusTimer);
        const bool collapsed = !state_.panel_open && state_.anim.timer.value > 0;
        repaint |= page || collapsed;
    }

    if (repaint) window_.invalidate();
}

void PlannerFeature::on_local_time(const LocalTime& t) {
    // Today's circle moves at midnight.
    const planner::Date today = planner::date_of(t);
    // Only a change of date matters. The repaint is limited to the Calendar page; other pages read
    // last_today_ when they next paint.
    if (today == last_today_) return;
    last_today_ = today;
    if (app_.is_current(Tab::Calendar)) window_.invalidate();
}

// --- paint ---------------------------------------------------------------------------

void PlannerFeature::fill_tab_bar(render::TabBarState& tabs) const {
    const planner::PlannerState& p = state_.planner;
    tabs.todo_has_done = std::any_of(p.todos.begin(), p.todos.end(),
                                     [](const planner::TodoItem& t) { return t.done; });
    tabs.timer_running = p.timer.running();
    tabs.timer_on_break = p.timer.mode() != planner::TimerMode::Focus;
}

render::PagePainter PlannerFeature::painter(Tab tab, const render::TabBarState&) {
    switch (tab) {
    case Tab::Calendar: return render::PagePainter::of(calendar_painter_);
    case Tab::Todo: return render::PagePainter::of(todo_painter_);
    case Tab::FocusTimer: return render::PagePainter::of(timer_painter_);
    // Tabs outside the planner get an empty painter.
    default: return {};
    }
}

const planner::CalendarIndex& PlannerFeature::calendar_index() {
    const planner::PlannerState& p = state_.planner;
    // The index is rebuilt on first use, or when the events version, viewed month or selected day
    // differs from what it was built for; otherwise the cached one is returned.
    if (!index_valid_ || index_version_ != p.events_version ||
        !(index_viewed_ == p.calendar.viewed) || !(index_selected_ == p.calendar.selected)) {
        index_ = planner::index_calendar(p.events, p.calendar);
        index_valid_ = true;
        index_version_ = p.events_version;
        index_viewed_ = p.calendar.viewed;
        index_selected_ = p.calendar.selected;
    }
    return index_;
}

void PlannerFeature::note_caret(PointF page, float dx, float slide) {
    // Adds the painter's horizontal shift and the content slide to the caret's page point. The
    // result is kept for after_animation to send to the IME.
    caret_window_ = PointF{page.x + dx, page.y + slide};
}

void PlannerFeature::CalendarPainter::operator()(render::PaintContext& ctx, float opacity,
                                                 float dx) const {
    PlannerFeature& f = *feature;
    const AppState& s = f.state_;
    planner::CalendarPaint p;
    p.view = &s.planner.calendar;
    p.events = &s.planner.events;
    p.today = f.last_today_;
    p.form_reveal = float(s.anim.form_reveal.value);
    p.day_fade = float(s.anim.day_fade.value);
    // Hover shows only while Calendar is current, and only the current page notes its caret, so a
    // page sliding in or out draws no hover and moves no IME window.
    p.hover = f.app_.is_current(Tab::Calendar) ? s.hover_element : -1;
    p.caret_on = f.caret_on(f.clock_.now());
    p.index = &f.calendar_index();
    const std::optional<PointF> caret = planner::paint_calendar(ctx, p, opacity, dx);
    if (caret && f.app_.is_current(Tab::Calendar)) f.note_caret(*caret, dx, ctx.content_slide);
}

void PlannerFeature::TodoPainter::operator()(render::PaintContext& ctx, float opacity,
                                             float dx) const {
    PlannerFeature& f = *feature;
    const AppState& s = f.state_;
    planner::TodoPaint p;
    p.view = &s.planner.todo;
    p.list = &s.planner.todos;
    p.hover = f.app_.is_current(Tab::Todo) ? s.hover_element : -1;
    // Blink phase is read from the clock at paint time, on the same half-second count
    // after_animation repaints for.
    p.caret_on = f.caret_on(f.clock_.now());
    const std::optional<PointF> caret = planner::paint_task_list(ctx, p, opacity, dx);
    if (caret && f.app_.is_current(Tab::Todo)) f.note_caret(*caret, dx, ctx.content_slide);
}

void PlannerFeature::TimerPainter::operator()(render::PaintContext& ctx, float opacity,
                                              float dx) const {
    PlannerFeature& f = *feature;
    const AppState& s = f.state_;
    planner::TimerPaint p;
    p.timer = &s.planner.timer;
    p.clock = &f.clock_;
    p.now = f.clock_.now();
    const bool current = f.app_.is_current(Tab::FocusTimer);
    p.hover = current ? s.hover_element : -1;
    // Hover and pressed highlights come from the shared indexes, shown only while Focus Timer is
    // the current page.
    p.pressed = current ? s.pressed_element : -1;
    planner::paint_focus_timer(ctx, p, opacity, dx);
}

void PlannerFeature::CollapsedPainter::operator()(render::PaintContext& ctx,
                                                  const render::PanelFrame& frame) const {
    PlannerFeature& f = *feature;
    const AppState& s = f.state_;
    planner::CollapsedTimerPaint p;
    p.timer = &s.planner.timer;
    p.now = f.clock_.now();
    // The collapsed timer is drawn with the timer and media animation values, the panel width and
    // the collapse ease.
    p.timer_shown = float(s.anim.timer.value);
    p.media_shown = float(s.anim.media.value);
    planner::paint_collapsed_timer(ctx, p, frame.panel_width, frame.collapsed_ease);
}

}  // namespace halvane
