/*
 * Adapts NotchApp and the window to the update module's UpdateHost, and routes input, Escape,
 * progress messages and painting for the Settings tab's update sub-page into that module. With a
 * null UpdateSystem, AppUpdateHost starts no jobs: checks and downloads return no thread, the
 * installer reports failure and close does nothing. UpdateFeature owns the shared system and gives
 * page_host_ a raw pointer into it.
 */
#include "app/update_feature.h"

#include "app/notch_app.h"

namespace halvane {

bool AppUpdateHost::smoke_mode() { return app_.state().smoke_mode; }

std::optional<Thread> AppUpdateHost::start_check(Sender<update::UpdateEvent> events,
                                                      std::shared_ptr<update::UpdateShared> shared) {
    if (system_ == nullptr) return std::nullopt;
    return system_->start_check(std::move(events), std::move(shared));
}

std::optional<Thread> AppUpdateHost::start_download(update::UpdateInfo info, Sender<update::UpdateEvent> events,
                                                         std::shared_ptr<update::UpdateShared> shared) {
    if (system_ == nullptr) return std::nullopt;
    return system_->start_download(std::move(info), std::move(events), std::move(shared));
}

bool AppUpdateHost::editing_in_progress() {
    // Installing is refused while the current modes suspend the Install duty.
    return app_.modes().suspends(Duty::Install);
}

bool AppUpdateHost::start_installer(const std::string& path) {
    return system_ != nullptr && system_->start_installer(path);
}

void AppUpdateHost::close_program() {
    if (system_ != nullptr) system_->close_program();
}

// system_ is declared before page_host_, so it is already moved in when system_.get() runs, and
// page_host_ is destroyed before the system it points to.
UpdateFeature::UpdateFeature(NotchApp& app, Host& host, std::shared_ptr<update::UpdateSystem> system)
    : app_(app), window_(host), system_(std::move(system)), page_host_(app, host, system_.get()) {}

void UpdateFeature::open_page() { update::open_update_page(app_.state().update, page_host_); }

bool UpdateFeature::page_shown() const { return app_.state().update.update_page_shown; }

int UpdateFeature::hit(PointF dip) const {
    // Window layout units are converted to page coordinates before the hit test.
    return update::hit_test_update_page(app_.state().update, app_.to_page(dip));
}

void UpdateFeature::on_click(PointF dip) {
    update::UpdateState& s = app_.state().update;
    const int element = hit(dip);
    // Only Back and the action element react; any other element, or -1, does nothing.
    if (element == update::kElemBack) {
        update::on_back(s);
        window_.invalidate();
    } else if (element == update::kElemAction) {
        update::on_action(s, page_host_);
    }
}

bool UpdateFeature::on_escape() {
    const AppState& s = app_.state();
    // Escape is claimed only while the panel shows Settings and update::on_escape reports that it
    // left the update page; false lets the caller handle it.
    if (!s.panel_open || s.current_tab != Tab::Settings) return false;
    if (!update::on_escape(app_.state().update)) return false;
    window_.invalidate();
    return true;
}

void UpdateFeature::on_progress() {
    const AppState& s = app_.state();
    // Pending update events are applied first; the redraw happens only when they changed something
    // and the update page is actually on screen.
    if (!update::apply_update_events(app_.state().update)) return;
    if (app_.shows_page(Tab::Settings) && s.update.update_page_shown) window_.invalidate();
}

render::PagePainter UpdateFeature::painter(Tab, const render::TabBarState&) {
    const AppState& s = app_.state();
    painter_.view = update::update_page_view(s.update, s.hover_element, s.pressed_element);
    return render::PagePainter::of(painter_);
}

}  // namespace halvane
