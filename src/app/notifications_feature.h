#pragma once
// Notification banners as the notch sees them: the reader's start and stop,
// the banner logic of each tick, the pointer over a banner, and its painter.
// What a banner does is decided in src/notifications; NotchApp only routes.
//
// Points are window coordinates in layout units (the banner lies in the
// collapsed notch, whose coordinates they are).

#include <functional>
#include <optional>

#include "app/host.h"
#include "base/geometry.h"
#include "notifications/banner.h"
#include "notifications/banner_paint.h"
#include "notifications/reader_thread.h"
#include "render/panel.h"

namespace halvane {

class NotchApp;

// Starts a reader; nothing when none can run.
using ReaderStarter = std::function<std::optional<notify::ReaderHandle>()>;

class NotificationsFeature {
public:
    // starter: empty for the platform's reader.
    NotificationsFeature(NotchApp& app, Host& host, ReaderStarter starter);
    ~NotificationsFeature();
    NotificationsFeature(const NotificationsFeature&) = delete;
    NotificationsFeature& operator=(const NotificationsFeature&) = delete;

    // The `notifications` setting: on starts the reader (unless one runs),
    // off stops it. For the settings page: call after changing the setting.
    void apply_setting(bool on);
    void start();
    void stop();
    // A reader is attached (started and not yet reported gone).
    bool reader_running() const;
    // The settings page shows "Banners unavailable": the setting is on and
    // no reader runs.
    bool unavailable() const;

    // The banner logic of one tick (intake, expiry, end, removal, next).
    void tick(double now);
    // BannerProgress's target: a banner is shown.
    bool banner_active() const;

    // Pointer over the collapsed notch while a banner is shown.
    void on_move();
    void on_press(PointF dip);
    void on_release(PointF dip);
    // True when the banner was hovered (the leave ends here).
    bool on_leave(double now);

    // A fullscreen window took the screen: the banner and its queue go.
    void drop_all();

    // This frame's banner painter.
    render::FrameStep painter();

private:
    notify::BannerElement hit(PointF dip) const;
    void apply_icon();

    NotchApp& app_;
    Host& window_;
    ReaderStarter starter_;
    std::shared_ptr<std::atomic<bool>> stop_;
    notify::BannerPainter painter_;
};

}  // namespace halvane
