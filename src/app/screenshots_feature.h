#pragma once
// The Screenshots page as the notch sees it: the page's view of the window
// (a ScreenshotsHost over the Host and the system pieces) and the handlers
// NotchApp routes the window's messages to. What the page does with a
// message is decided here and in src/screenshots.
//
// Points are window coordinates in layout units; the feature converts them
// to page coordinates itself.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/page.h"
#include "base/geometry.h"
#include "render/panel.h"
#include "screenshots/gallery.h"
#include "screenshots/screenshots_system.h"

namespace halvane {

class DataFolder;
class NotchApp;

class AppScreenshotsHost final : public screenshots::ScreenshotsHost {
public:
    AppScreenshotsHost(NotchApp& app, Host& host, screenshots::ScreenshotsSystem& system,
                       const DataFolder* data)
        : app_(app), window_(host), system_(system), data_(data) {}

    void set_capture() override;
    void release_capture() override;
    void invalidate() override;
    PointF drag_distance() override;
    void request_drag_out(std::vector<std::string> paths) override;
    void open_path(const std::string& path) override;
    void reveal_path(const std::string& path) override;
    void save_settings(std::string_view json) override;
    screenshots::ScreenshotsSystem& system() override { return system_; }

private:
    NotchApp& app_;
    Host& window_;
    screenshots::ScreenshotsSystem& system_;
    const DataFolder* data_;
};

class ScreenshotsFeature final : public Page {
public:
    // system: null gives one that starts no workers and shows nothing.
    ScreenshotsFeature(NotchApp& app, Host& host, screenshots::ScreenshotGallery& gallery,
                       std::shared_ptr<screenshots::ScreenshotsSystem> system, const DataFolder* data);
    ~ScreenshotsFeature();
    ScreenshotsFeature(const ScreenshotsFeature&) = delete;
    ScreenshotsFeature& operator=(const ScreenshotsFeature&) = delete;

    screenshots::ScreenshotsHost& page_host() { return page_host_; }
    screenshots::ScreenshotsSystem& system() { return *system_; }

    // screenshots.json at start-up (defaults without a data folder).
    void load();

    // Before every paint: whether the panel is open on the Screenshots tab.
    void set_visible(bool visible) { gallery_.set_visible(visible, page_host_); }
    bool holds_pointer() const override { return gallery_.holds_pointer() || gallery_.menu_open; }
    bool clear_hover() override;
    // Input is no longer gated: a pending press ends without acting.
    void on_gate_lost() override;

    // Input while Screenshots is the current page (gated).
    bool on_escape() override { return gallery_.on_escape(page_host_); }
    int on_move(PointF dip, bool in_content) override;
    int on_press(PointF dip, KeyMods mods) override;
    // The page handles its clicks at button-up, held or not.
    void on_click(PointF dip) override { on_release(dip); }
    bool on_release_held(PointF dip) override {
        on_release(dip);
        return false;
    }
    void on_right_click(PointF dip) override;
    void on_wheel(PointF dip, int delta, bool horizontal) override;
    void on_mouse_leave() override { gallery_.on_mouse_leave(page_host_); }
    bool on_select_all() override;
    void on_capture_changed() override;

    // WM_APP_SCREENSHOTS_SCANNED.
    void on_scanned();
    // Saving a capture (the capture window hands its job over); the status
    // arrives on `capture_result` with WM_APP_SCREENSHOT_SAVED.
    void start_save(screenshots::SaveJob job) { system_->start_save(std::move(job)); }
    std::optional<Receiver<screenshots::SaveStatus>> capture_result;
    // WM_APP_SCREENSHOT_SAVED.
    void on_saved();
    // The strip's items for a drag-out of these paths; nullopt when one of
    // them is no longer in the strip.
    std::optional<std::vector<screenshots::ScreenshotItem>> items_for_drag(
        const std::vector<std::string>& paths) const;
    // The drag-out of screenshots ended.
    void on_drag_out_finished() { gallery_.on_drag_out_finished(page_host_); }
    // The tray's "Screenshot settings…": Screenshots current, the panel open,
    // the Options menu shown.
    void show_options();
    // At exit: a running save finishes first.
    void on_destroy() { system_->wait_for_workers(); }

    render::PagePainter painter(Tab tab, const render::TabBarState& tabs) override;

private:
    void on_release(PointF dip);

    struct Painter {
        const screenshots::ScreenshotGallery* gallery = nullptr;
        void operator()(render::PaintContext& ctx, float opacity, float dx) const;
    };

    NotchApp& app_;
    Host& window_;
    screenshots::ScreenshotGallery& gallery_;
    std::shared_ptr<screenshots::ScreenshotsSystem> system_;
    const DataFolder* data_;
    AppScreenshotsHost page_host_;
    Painter painter_;
};

}  // namespace halvane
