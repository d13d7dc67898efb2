#pragma once
// The update page as the notch sees it: a sub-page of the Settings tab. The
// page's view of the program (an UpdateHost over the window and the update
// system), the handlers NotchApp routes the page's input and the progress
// message to, and the page painter. The logic lives in src/update.
//
// Points are window coordinates in layout units; the feature converts them
// to page coordinates itself.

#include <memory>

#include "app/host.h"
#include "app/page.h"
#include "base/geometry.h"
#include "render/panel.h"
#include "update/update_page.h"
#include "update/update_paint.h"
#include "update/update_system.h"

namespace halvane {

class NotchApp;
class UpdateFeature;

class AppUpdateHost final : public update::UpdateHost {
public:
    AppUpdateHost(NotchApp& app, Host& host, update::UpdateSystem* system)
        : app_(app), window_(host), system_(system) {}

    bool smoke_mode() override;
    void invalidate() override { window_.invalidate(); }
    std::optional<Thread> start_check(Sender<update::UpdateEvent> events,
                                           std::shared_ptr<update::UpdateShared> shared) override;
    std::optional<Thread> start_download(update::UpdateInfo info, Sender<update::UpdateEvent> events,
                                              std::shared_ptr<update::UpdateShared> shared) override;
    bool editing_in_progress() override;
    bool start_installer(const std::string& path) override;
    void close_program() override;

private:
    NotchApp& app_;
    Host& window_;
    update::UpdateSystem* system_;
};

class UpdateFeature final : public Page {
public:
    // system: none starts no jobs (a check fails at once with code 0).
    UpdateFeature(NotchApp& app, Host& host, std::shared_ptr<update::UpdateSystem> system);
    UpdateFeature(const UpdateFeature&) = delete;
    UpdateFeature& operator=(const UpdateFeature&) = delete;

    // The settings page's update entry.
    void open_page();
    // The Settings tab shows the update page instead of the settings page.
    bool page_shown() const;
    // The element under a window point (layout units), or -1.
    int hit(PointF dip) const;
    int on_move(PointF dip, bool in_content) override { return in_content ? hit(dip) : -1; }
    int on_press(PointF dip, KeyMods) override { return hit(dip); }
    // A click at button-up.
    void on_click(PointF dip) override;
    // Escape while the panel shows the Settings tab: true when it left the
    // update page (the panel stays open).
    bool on_escape() override;
    // WM_APP_UPDATE_PROGRESS.
    void on_progress();

    render::PagePainter painter(Tab tab, const render::TabBarState& tabs) override;

private:
    struct Painter {
        update::UpdatePageView view;
        void operator()(render::PaintContext& ctx, float opacity, float dx) const {
            update::paint_update_page(ctx, view, opacity, dx);
        }
    };

    NotchApp& app_;
    Host& window_;
    std::shared_ptr<update::UpdateSystem> system_;
    AppUpdateHost page_host_;
    Painter painter_;
};

}  // namespace halvane
