#pragma once
// The planner pages as the notch sees them: Calendar, To-do and Focus Timer.
// NotchApp routes the window's messages here; what they do is decided here
// and in src/planner. The models live in AppState::planner.
//
// Points are window coordinates in layout units; the feature converts them
// to page coordinates itself.

#include <cstdint>
#include <optional>

#include "app/host.h"
#include "app/page.h"
#include "base/clock.h"
#include "base/geometry.h"
#include "base/tabs.h"
#include "notch/animation.h"
#include "planner/planner_host.h"
#include "planner/planner_paint.h"
#include "render/panel.h"

namespace halvane {

class DataFolder;
class NotchApp;
struct AppState;
struct Settings;

// The planner pages' view of the window.
class AppPlannerHost final : public planner::PlannerHost {
public:
    AppPlannerHost(NotchApp& app, Host& host) : app_(app), window_(host) {}

    void focus_window() override;
    void beep() override;
    bool cursor_outside_window() override;
    void invalidate() override;
    void set_ime_position(PointF window_dip) override;

private:
    NotchApp& app_;
    Host& window_;
};

class PlannerFeature final : public Page {
public:
    // data: the data folder; none in smoke-test mode.
    PlannerFeature(NotchApp& app, Host& host, Clock& clock, AppState& state, const DataFolder* data);
    PlannerFeature(const PlannerFeature&) = delete;
    PlannerFeature& operator=(const PlannerFeature&) = delete;

    planner::PlannerHost& page_host() { return page_host_; }

    // calendar.txt and todos.txt (nothing without a data folder), the views
    // at today and the timer's lengths from the settings.
    void load();
    // Writes again what a failed save left unwritten (a file kept aside
    // could not be copied yet). Called now and then, and before exit.
    void save_pending();

    // The settings page changed the focus-timer lengths in the settings
    // record: the timer takes them again.
    void take_timer_lengths(const Settings& settings);

    static bool is_planner_tab(Tab tab) {
        return tab == Tab::Calendar || tab == Tab::Todo || tab == Tab::FocusTimer;
    }

    // Text focus: the to-do input or the open event form. The planner owns
    // it; drop_focus ends it (fullscreen, focus loss).
    bool has_text_focus() const;
    void drop_focus();
    bool keeps_panel_open() const override { return has_text_focus(); }
    // A WM_CHAR unit for the focused field.
    bool on_char(char16_t unit) override;
    // Escape: true when it ended the to-do focus or closed the event form.
    bool on_escape() override;
    // The window lost the keyboard focus: both fields lose it, texts stay.
    // True when one had it.
    bool on_kill_focus() override;

    // Input on the current planner page (gated by the caller).
    int hit_test(PointF dip) const;
    int on_move(PointF dip, bool in_content) override { return in_content ? hit_test(dip) : -1; }
    int on_press(PointF dip, KeyMods) override { return hit_test(dip); }
    void on_click(PointF dip) override;
    void on_wheel(PointF dip, int delta, bool horizontal) override;
    // The tab bar's "Clear Done" on the To-do page.
    void on_header_button() override;

    // The frame tick: the timer step, before the animation step. Returns
    // whether a period ended.
    bool step_timer(double now);
    void fill_animation(notch::AnimationInputs& in) const;
    // After the animation step: fields of pages that are not current lose
    // their focus; repaints for the caret, the timer's seconds, the date.
    void after_animation(const notch::StepReport& report, double now);
    // The local time as the tick reads it, about once a second.
    void on_local_time(const LocalTime& t);

    void fill_tab_bar(render::TabBarState& tabs) const override;
    // This frame's painters of the three pages and of the collapsed timer.
    render::PagePainter painter(Tab tab, const render::TabBarState& tabs) override;
    render::FrameStep collapsed_painter() { return render::FrameStep::of(collapsed_painter_); }

private:
    struct CalendarPainter {
        PlannerFeature* feature = nullptr;
        void operator()(render::PaintContext& ctx, float opacity, float dx) const;
    };
    struct TodoPainter {
        PlannerFeature* feature = nullptr;
        void operator()(render::PaintContext& ctx, float opacity, float dx) const;
    };
    struct TimerPainter {
        PlannerFeature* feature = nullptr;
        void operator()(render::PaintContext& ctx, float opacity, float dx) const;
    };
    struct CollapsedPainter {
        PlannerFeature* feature = nullptr;
        void operator()(render::PaintContext& ctx, const render::PanelFrame& frame) const;
    };

    void apply(const planner::PlannerEffect& effect, bool calendar);
    void apply_timer(const planner::TimerEffect& effect);
    void save_calendar();
    void save_todos();
    void sync_focus();
    bool caret_on(double now) const;
    // The caret's place in the window, seen by the painter.
    void note_caret(PointF page, float dx, float slide);

    NotchApp& app_;
    Host& window_;
    Clock& clock_;
    AppState& state_;
    AppPlannerHost page_host_;
    const DataFolder* data_;
    bool calendar_unsaved_ = false;
    bool todos_unsaved_ = false;

    int64_t last_half_second_ = -1;
    int64_t last_timer_second_ = -1;
    planner::Date last_today_;
    std::optional<PointF> caret_window_;
    std::optional<PointF> ime_sent_;

    // The calendar's lookups, kept while the list and the view stay.
    const planner::CalendarIndex& calendar_index();
    planner::CalendarIndex index_;
    bool index_valid_ = false;
    uint64_t index_version_ = 0;
    planner::YearMonth index_viewed_;
    planner::Date index_selected_;

    CalendarPainter calendar_painter_;
    TodoPainter todo_painter_;
    TimerPainter timer_painter_;
    CollapsedPainter collapsed_painter_;
};

}  // namespace halvane
