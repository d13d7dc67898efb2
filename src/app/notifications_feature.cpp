/*
 * Links the notch's state to the banner logic: a starter yields a reader handle carrying a banner
 * channel and a shared stop flag, which start attaches to the app's BannerState. Each tick steps
 * that state with the panel, fullscreen and animation inputs and applies the returned effects
 * (icon, repaint, reader gone). Pointer moves, presses and releases over the collapsed notch are
 * hit tested against the banner and passed to the banner functions. Banner state lives in the app
 * state; this object keeps only the stop flag and a painter that points at that state for the
 * frame.
 */
#include "app/notifications_feature.h"

#include "app/notch_app.h"
#include "notch/geometry.h"

namespace halvane {

NotificationsFeature::NotificationsFeature(NotchApp& app, Host& host, ReaderStarter starter)
    : app_(app), window_(host), starter_(std::move(starter)) {
    // An empty starter falls back to the platform's notification reader.
    if (!starter_) starter_ = [] { return notify::start_notification_reader(); };
}

NotificationsFeature::~NotificationsFeature() { stop(); }

void NotificationsFeature::apply_setting(bool on) {
    if (on) {
        start();
    } else {
        // Banners go with the setting: the one shown and those queued.
        stop();
        drop_all();
    }
}

void NotificationsFeature::start() {
    notify::BannerState& s = app_.state().banners;
    // Start does nothing while an attached reader's stop flag is still unset; a reader asked to
    // stop, or one reported gone (flag dropped), is replaced.
    if (s.reader_attached && stop_ && !stop_->load()) return;
    std::optional<notify::ReaderHandle> handle = starter_();
    // A reader still stopping loses its receiver: its next send fails.
    s.reader.close();
    s.reader_attached = false;
    stop_.reset();
    if (!handle) return;
    s.reader = std::move(handle->banners);
    s.reader_attached = true;
    stop_ = std::move(handle->stop);
}

void NotificationsFeature::stop() {
    // Stopping only raises the flag; the reader stays attached until a tick reports it gone, so a
    // later start replaces it at once.
    if (stop_) stop_->store(true);
}

bool NotificationsFeature::reader_running() const { return app_.state().banners.reader_attached; }

bool NotificationsFeature::unavailable() const {
    return app_.state().settings.notifications && !reader_running();
}

void NotificationsFeature::tick(double now) {
    AppState& st = app_.state();
    notify::BannerTick t;
    t.now = now;
    t.hidden_by_fullscreen = st.hidden_by_fullscreen;
    t.panel_open = st.panel_open;
    t.open_progress = st.anim.open.value;
    t.banner_progress = st.anim.banner.value;
    // The banner sequence counts as dragging whenever the app's modes suspend the NextBanner duty.
    t.dragging = app_.modes().suspends(Duty::NextBanner);
    t.presentation_mode = [this] { return window_.presentation_mode(); };
    const notify::BannerEffects fx = notify::banner_step(st.banners, t);
    if (fx.icon_changed) apply_icon();
    if (fx.repaint) window_.invalidate();
    // Dropping the flag lets the next start run; the Settings page repaints because its
    // unavailable notice may change.
    if (fx.reader_gone) {
        stop_.reset();
        if (app_.shows_page(Tab::Settings)) window_.invalidate();
    }
}

void NotificationsFeature::apply_icon() {
    const notify::BannerState& s = app_.state().banners;
    if (s.bitmap && s.current) {
        window_.set_banner_icon(s.current->icon);
    } else {
        window_.set_banner_icon({});
    }
}

bool NotificationsFeature::banner_active() const { return app_.state().banners.shown(); }

notify::BannerElement NotificationsFeature::hit(PointF dip) const {
    const AppState& st = app_.state();
    const notch::NotchFractions f = st.anim.fractions();
    notch::NotchFractions collapsed = f;
    collapsed.banner = 0;
    // The width follows the current animation, but the height is that of the notch with no banner
    // showing.
    return notify::hit_banner(st.banners, f.banner, notch::notch_size(f).width,
                              notch::notch_size(collapsed).height, dip);
}

void NotificationsFeature::on_move() {
    notify::BannerState& s = app_.state().banners;
    // Hover is set once per entry; later moves repaint nothing.
    if (!s.shown() || s.hovered) return;
    s.hovered = true;
    window_.invalidate();
}

void NotificationsFeature::on_press(PointF dip) {
    notify::BannerState& s = app_.state().banners;
    if (!s.shown()) return;
    s.pressed = hit(dip);
    window_.invalidate();
}

void NotificationsFeature::on_release(PointF dip) {
    notify::BannerState& s = app_.state().banners;
    const notify::BannerClick click = notify::banner_release(s, hit(dip));
    if (click.open_parameters) window_.open_app(*click.open_parameters);
    window_.invalidate();
}

bool NotificationsFeature::on_leave(double now) {
    notify::BannerState& s = app_.state().banners;
    const bool was_hovered = s.hovered;
    if (notify::banner_leave(s, now)) window_.invalidate();
    // Reports the hover as it was before the leave, so the caller stops handling the leave here.
    return was_hovered;
}

void NotificationsFeature::drop_all() {
    AppState& st = app_.state();
    if (notify::drop_all_banners(st.banners)) window_.set_banner_icon({});
    // The banner animation is zeroed in value and velocity, so the banner is gone at once instead
    // of easing out.
    st.anim.banner.value = 0;
    st.anim.banner.velocity = 0;
}

render::FrameStep NotificationsFeature::painter() {
    const AppState& st = app_.state();
    // With no current banner there is no painter; otherwise the painter points at live state and
    // is refreshed every frame.
    if (!st.banners.current) return {};
    painter_.state = &st.banners;
    painter_.open_progress = st.anim.open.value;
    painter_.banner_progress = st.anim.banner.value;
    return render::FrameStep::of(painter_);
}

}  // namespace halvane
