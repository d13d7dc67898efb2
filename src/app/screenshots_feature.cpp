/*
 * Connects the screenshot gallery to the notch. Window events become gallery calls in page
 * coordinates, with page_host_ as the gallery's view of the window. Scan workers, saves, menus and
 * dialogs come from the ScreenshotsSystem passed in. When none is given they come from
 * NoScreenshotsSystem, whose calls start nothing and report failure. Save results arrive on
 * capture_result, which on_saved polls. The destructor waits for the system's workers before the
 * members are destroyed.
 */
#include "app/screenshots_feature.h"

#include <algorithm>
#include <utility>

#include "app/data_folder.h"
#include "app/notch_app.h"
#include "app/tab_drag.h"
#include "notch/geometry.h"
#include "screenshots/gallery_paint.h"
#include "text/translate.h"

namespace halvane {

namespace {

// Starts nothing and shows nothing: for a notch without a window system.
class NoScreenshotsSystem final : public screenshots::ScreenshotsSystem {
public:
    // Reports that no scan was started.
    bool start_scan_worker(screenshots::ScanRequest, Sender<screenshots::ScanResult>) override {
        return false;
    }
    void start_save(screenshots::SaveJob job) override {
        // Every save fails at once by sending Failed on the job's channel, which on_saved turns
        // into a warning.
        job.result.send(screenshots::SaveStatus::Failed);
    }
    void wait_for_workers() override {}
    void take_focus() override {}
    uint32_t track_menu(const std::vector<screenshots::MenuEntry>&) override { return 0; }
    std::optional<std::string> choose_folder() override { return std::nullopt; }
    bool still_valid(const screenshots::ScreenshotItem&) override { return false; }
    void warning_box(std::string_view) override {}
    bool ask_yes_no(std::string_view) override { return false; }
    bool copy_files(const std::vector<screenshots::ScreenshotItem>&) override { return false; }
    std::vector<std::string> recycle(const std::vector<screenshots::ScreenshotItem>&) override {
        return {};
    }
};

}  // namespace

// --- the page's view of the window -------------------------------------------------

void AppScreenshotsHost::set_capture() { window_.set_capture(); }
void AppScreenshotsHost::release_capture() { window_.release_capture(); }
void AppScreenshotsHost::invalidate() { window_.invalidate(); }

// The drag threshold comes from the window's system metrics and is converted with the current DPI
// scale.
PointF AppScreenshotsHost::drag_distance() {
    const DragDistance d = drag_distance_from_metrics(
        window_.drag_distance_x(), window_.drag_distance_y(), float(app_.state().dpi_scale));
    return PointF{d.x, d.y};
}

// The kind and paths are stored in the app state before posting, so the window picks them up from
// there when it handles the post.
void AppScreenshotsHost::request_drag_out(std::vector<std::string> paths) {
    auto& s = app_.state();
    s.drag_out.kind = DragOutRequest::Kind::Screenshots;
    s.drag_out.paths = std::move(paths);
    window_.post_drag_out();
}

void AppScreenshotsHost::open_path(const std::string& path) { window_.open_path(path); }
void AppScreenshotsHost::reveal_path(const std::string& path) { window_.reveal_path(path); }
void AppScreenshotsHost::save_settings(std::string_view json) {
    // Without a data folder the gallery settings are not written.
    if (data_ != nullptr) data_->write(screenshots::kScreenshotsFileName, json);
}

// --- the feature ---------------------------------------------------------------------

ScreenshotsFeature::ScreenshotsFeature(NotchApp& app, Host& host,
                                       screenshots::ScreenshotGallery& gallery,
                                       std::shared_ptr<screenshots::ScreenshotsSystem> system,
                                       const DataFolder* data)
    : app_(app),
      window_(host),
      gallery_(gallery),
      system_(system ? std::move(system) : std::make_shared<NoScreenshotsSystem>()),
      data_(data),
      page_host_(app, host, *system_, data) {}

// Waits for the system's workers before the feature's members are destroyed.
ScreenshotsFeature::~ScreenshotsFeature() { system_->wait_for_workers(); }

void ScreenshotsFeature::load() {
    // No data folder means the gallery keeps its default settings; read() takes a name and a byte
    // limit, as load_screenshot_settings asks.
    if (data_ == nullptr) return;
    const DataFolder* data = data_;
    gallery_.load_settings(screenshots::load_screenshot_settings(
        [data](std::string_view name, uint64_t max_bytes) { return data->read(name, max_bytes); }));
}

bool ScreenshotsFeature::clear_hover() {
    // Returns whether either hover was set, so callers repaint only when something changed.
    const bool had = gallery_.hover_index >= 0 || gallery_.options_hover;
    gallery_.hover_index = -1;
    gallery_.options_hover = false;
    return had;
}

void ScreenshotsFeature::on_gate_lost() {
    if (gallery_.holds_pointer()) gallery_.cancel_press(page_host_);
}

int ScreenshotsFeature::on_move(PointF dip, bool in_content) {
    // Outside the content with no press held, only the hover is dropped. While a press is held,
    // the gallery gets every move, even over the tab bar.
    if (!in_content && !gallery_.holds_pointer()) {
        if (clear_hover()) window_.invalidate();
        return -1;
    }
    gallery_.on_move(app_.to_page(dip), page_host_);
    // Always -1: the gallery keeps its own hover instead of the shared index.
    return -1;
}

int ScreenshotsFeature::on_press(PointF dip, KeyMods mods) {
    // Only ctrl and shift are passed to the gallery; alt is dropped. The result is always -1.
    gallery_.on_left_down(app_.to_page(dip), screenshots::Modifiers{mods.ctrl, mods.shift}, page_host_);
    return -1;
}

void ScreenshotsFeature::on_release(PointF dip) { gallery_.on_left_up(app_.to_page(dip), page_host_); }

void ScreenshotsFeature::on_right_click(PointF dip) {
    gallery_.on_right_up(app_.to_page(dip), page_host_);
}

void ScreenshotsFeature::on_wheel(PointF dip, int delta, bool horizontal) {
    // Tilting the wheel right moves on to older cards, as rolling it toward the user does.
    gallery_.on_wheel(app_.to_page(dip), horizontal ? -delta : delta);
    window_.invalidate();
}

bool ScreenshotsFeature::on_select_all() {
    // Ctrl+A is always taken on this page.
    gallery_.on_select_all();
    window_.invalidate();
    return true;
}

void ScreenshotsFeature::on_capture_changed() {
    // The drag-out releases the capture itself; a press that loses it ends.
    if (gallery_.holds_pointer()) gallery_.cancel_press(page_host_);
}

void ScreenshotsFeature::on_scanned() {
    gallery_.on_scan_done(page_host_);
    window_.invalidate();
}

void ScreenshotsFeature::on_saved() {
    // With no save pending nothing happens. A result not yet sent leaves the channel in place,
    // unless it is closed.
    if (!capture_result) return;
    const std::optional<screenshots::SaveStatus> status = capture_result->try_recv();
    if (!status) {
        if (capture_result->closed()) capture_result.reset();
        return;
    }
    // A new capture may start.
    capture_result.reset();
    if (*status == screenshots::SaveStatus::Saved) {
        // A rescan starts only while the Screenshots page is shown.
        if (app_.shows_page(Tab::Screenshots)) gallery_.start_scan(page_host_);
    } else if (*status == screenshots::SaveStatus::Failed) {
        system_->warning_box(translate("Could not save screenshot"));
    }
}

std::optional<std::vector<screenshots::ScreenshotItem>> ScreenshotsFeature::items_for_drag(
    const std::vector<std::string>& paths) const {
    std::vector<screenshots::ScreenshotItem> out;
    for (const std::string& p : paths) {
        // Paths are matched exactly against gallery item paths. One unmatched path, or an empty
        // list, gives nullopt; a repeated path yields the item twice.
        const auto it = std::find_if(gallery_.items.begin(), gallery_.items.end(),
                                     [&p](const auto& item) { return item.path == p; });
        if (it == gallery_.items.end()) return std::nullopt;
        out.push_back(*it);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

void ScreenshotsFeature::show_options() {
    // The panel is opened and the Screenshots tab selected and repainted before the options menu
    // is shown.
    app_.open_panel();
    app_.select_tab(Tab::Screenshots);
    window_.invalidate();
    gallery_.show_options_menu(page_host_);
}

render::PagePainter ScreenshotsFeature::painter(Tab, const render::TabBarState&) {
    // The gallery pointer is set again each time a painter is asked for.
    painter_.gallery = &gallery_;
    return render::PagePainter::of(painter_);
}

void ScreenshotsFeature::Painter::operator()(render::PaintContext& ctx, float opacity,
                                             float dx) const {
    screenshots::paint_gallery(ctx, *gallery, opacity, dx);
}

}  // namespace halvane
