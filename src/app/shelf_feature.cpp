/*
 * Connects the file shelf page to the window. AppShelfHost forwards the page's requests to the
 * Host and NotchApp, and ShelfFeature converts window points to page coordinates before handing
 * presses, moves, releases, wheel turns and drops to the ShelfPage. Loading and saving pass read
 * and write callbacks over the data folder to the page, and do nothing without a folder. A
 * drag-out is requested by filling the app state's drag_out record first and then posting to the
 * window. The painter keeps a pointer to the page plus tab-bar values that each painter() call
 * refreshes.
 */
#include "app/shelf_feature.h"

#include <utility>

#include "app/data_folder.h"
#include "app/notch_app.h"
#include "notch/geometry.h"
#include "render/tab_bar.h"
#include "shelf/shelf_geometry.h"

namespace halvane {

// --- the page's view of the window -------------------------------------------------

void AppShelfHost::set_capture() { window_.set_capture(); }
void AppShelfHost::release_capture() { window_.release_capture(); }
bool AppShelfHost::cursor_outside_window() { return app_.cursor_outside_window(); }
void AppShelfHost::close_panel() { app_.close_panel(); }

void AppShelfHost::request_drag_out(std::vector<std::string> paths) {
    auto& s = app_.state();
    s.drag_out.kind = DragOutRequest::Kind::ShelfFiles;
    // The record is filled before the post is made, so it already holds the paths when the post
    // goes out.
    s.drag_out.paths = std::move(paths);
    window_.post_drag_out();
}

void AppShelfHost::open_path(const std::string& path) { window_.open_path(path); }
void AppShelfHost::reveal_path(const std::string& path) { window_.reveal_path(path); }
std::vector<std::string> AppShelfHost::choose_files() { return window_.choose_files(); }
void AppShelfHost::invalidate() { window_.invalidate(); }
bool AppShelfHost::shelf_tab_current() { return app_.is_current(Tab::FileShelf); }

std::optional<PointF> AppShelfHost::cursor_page_position() {
    // The self-test's drops must not depend on where the real pointer is.
    if (app_.state().smoke_mode) return std::nullopt;
    // Dividing the window position by dpi_scale gives layout units before the page conversion: at
    // scale 1.5, (300, 60) becomes (200, 40).
    const PointF c = window_.cursor_in_window();
    const float s = float(app_.state().dpi_scale);
    return app_.to_page(PointF{c.x / s, c.y / s});
}

void AppShelfHost::show_shelf_tab() {
    // The panel is opened before the tab is chosen, then a repaint is asked for.
    app_.open_panel();
    app_.select_tab(Tab::FileShelf);
    window_.invalidate();
}

// --- the feature ---------------------------------------------------------------------

ShelfFeature::ShelfFeature(NotchApp& app, Host& host, shelf::ShelfPage& page, const DataFolder* data)
    : app_(app), window_(host), page_(page), data_(data), page_host_(app, host) {}

void ShelfFeature::load() {
    if (data_ == nullptr) return;
    // The page reads its own files through this callback, with its own size limits.
    page_.load([this](std::string_view name, uint64_t max_bytes) { return data_->read(name, max_bytes); });
}

void ShelfFeature::save_tick(uint64_t tick) {
    if (data_ == nullptr) return;
    // The page decides from the tick whether anything is written; this only supplies the writer.
    page_.save_tick(tick, [this](std::string_view n, std::string_view b) {
        return data_->write(n, b);
    });
}

void ShelfFeature::on_gate_lost() {
    // Only a pending press is cancelled; without one, losing the gate does nothing.
    if (page_.press.pressed) page_.cancel_press(page_host_);
}

bool ShelfFeature::on_escape() {
    // An opened group closes before the panel does.
    if (page_.open_group() == nullptr) return false;
    page_.close_folder();
    return true;
}

int ShelfFeature::on_move(PointF dip, bool in_content) {
    // Outside the content the hover is cleared, with a repaint only if it changed; the move stops
    // here unless the page holds the pointer, as during a drag.
    if (!in_content) {
        if (page_.clear_hover()) window_.invalidate();
        if (!page_.holds_pointer()) return -1;
    }
    // A drag that leaves the panel is handed to the system.
    const bool inside = dip.x >= 0 && dip.x < app_.panel_width() && dip.y >= 0 &&
                        dip.y <= float(notch::kOpenHeight);
    page_.on_move(app_.to_page(dip), inside, page_host_);
    // The shelf tracks its own hover, so no element index is reported to the app.
    return -1;
}

int ShelfFeature::on_press(PointF dip, KeyMods) {
    page_.on_press(app_.to_page(dip), page_host_);
    return -1;
}

void ShelfFeature::on_click(PointF dip) {
    page_.on_release(app_.to_page(dip), page_host_);
    window_.invalidate();
}

void ShelfFeature::on_right_click(PointF dip) {
    // The band is tested on the window y before conversion; right clicks elsewhere are ignored.
    if (!shelf::in_reveal_band(dip.y)) return;
    page_.on_right_click(app_.to_page(dip), page_host_);
}

void ShelfFeature::on_wheel(PointF dip, int delta, bool horizontal) {
    // The strip moves half a unit per wheel unit: rolling the wheel toward
    // the user or tilting it right moves on to later cards.
    page_.on_wheel(app_.to_page(dip), horizontal ? -float(delta) : float(delta), page_host_);
}

bool ShelfFeature::on_release_held(PointF dip) {
    page_.on_release(app_.to_page(dip), page_host_);
    // Capture is released after the page has seen the release, and true reports the held release
    // as handled.
    window_.release_capture();
    return true;
}

void ShelfFeature::on_capture_changed() {
    // Losing capture cancels the press only while the page holds the pointer.
    if (!page_.holds_pointer()) return;
    page_.cancel_press(page_host_);
    window_.invalidate();
}

void ShelfFeature::on_drop(const std::vector<std::string>& paths) {
    add_paths(paths);
    // The paths are added before the tab is shown, so the shelf opens already holding them.
    page_host_.show_shelf_tab();
}

void ShelfFeature::on_drag_over(PointF dip) { page_.on_drag_over(app_.to_page(dip), page_host_); }

void ShelfFeature::fill_tab_bar(render::TabBarState& tabs) const {
    // The page's count is narrowed to 32 bits for the tab bar.
    tabs.shelf_file_count = static_cast<uint32_t>(page_.count());
    tabs.shelf_folder_open = page_.open_group() != nullptr;
}

render::PagePainter ShelfFeature::painter(Tab, const render::TabBarState& tabs) {
    const AppState& s = app_.state();
    painter_.page = &page_;
    // strip_end comes from laying out the tab bar again with this frame's tab state.
    painter_.strip_end = render::layout_tab_bar(tabs).strip_end;
    painter_.panel_width = tabs.panel_width;
    painter_.breadcrumb_hovered = s.hover_target == render::kHitBreadcrumb;
    painter_.breadcrumb_pressed = s.pressed_element == render::kPressedBreadcrumb;
    return render::PagePainter::of(painter_);
}

void ShelfFeature::Painter::operator()(render::PaintContext& ctx, float opacity,
                                       float dx) const {
    // The breadcrumb is drawn after the page at the same opacity but without the dx offset, so it
    // does not slide with the page.
    shelf::paint_shelf(ctx, *page, opacity, dx);
    // The opened group's breadcrumb sits in the tab bar.
    shelf::paint_shelf_breadcrumb(ctx, *page, strip_end, panel_width, breadcrumb_hovered,
                                  breadcrumb_pressed, opacity);
}

}  // namespace halvane
