/*
 * Runs the banner life cycle once per frame: banners from the reader's channel enter a bounded
 * queue, stale ones expire, the current one ends on timeout or when the panel opens, is removed
 * once the notch has shrunk back, and then the next is taken. Ending only clears the hide time, so
 * content stays while the notch closes.
 */
#include "notifications/banner.h"

#include <algorithm>
#include <utility>

namespace halvane::notify {

BannerEffects banner_step(BannerState& s, const BannerTick& t) {
    BannerEffects fx;
    std::optional<bool> presenting;
    auto presentation = [&] {
        if (!presenting) presenting = t.presentation_mode && t.presentation_mode();
        return *presenting;
    };

    // 0. Intake.
    while (std::optional<Banner> b = s.reader.try_recv()) {
        // Banners arriving while hidden or presenting are still drained from the channel and
        // discarded, not kept for later.
        if (t.hidden_by_fullscreen || presentation()) continue;
        s.queue.push_back(std::move(*b));
        // Overflow drops the oldest: a fifth banner pushes out the first queued.
        if (s.queue.size() > kMaxQueued) s.queue.pop_front();
    }
    if (s.reader_attached && s.reader.closed()) {
        s.reader.close();
        s.reader_attached = false;
        fx.reader_gone = true;
    }
    // While a fullscreen window hides the notch, the queue and the current banner's timer are left
    // as they are.
    if (t.hidden_by_fullscreen) return fx;

    // 1. Banners that waited too long go unseen.
    std::erase_if(s.queue, [&](const Banner& b) { return t.now - b.received >= kQueueExpiry; });

    // 2. The current banner ends.
    if (s.hide_time && (t.panel_open || (t.now >= *s.hide_time && !s.hovered))) {
        end_banner(s);
        fx.repaint = true;
    }

    // 3. Removed once the notch has shrunk back.
    if (s.current && !s.hide_time && t.banner_progress == 0) {
        s.current.reset();
        if (s.bitmap) {
            s.bitmap = false;
            fx.icon_changed = true;
        }
    }

    // 4. The next banner.
    if (!s.current && !s.queue.empty() && presentation()) s.queue.clear();
    // A banner starts only when the notch is fully closed and not dragged; it shows kShowAlone (5
    // s) when nothing waits behind it, kShowQueued (3 s) otherwise.
    if (!s.current && !t.panel_open && t.open_progress == 0 && !t.dragging && !s.queue.empty()) {
        s.current = std::move(s.queue.front());
        s.queue.pop_front();
        const bool had_bitmap = s.bitmap;
        s.bitmap = s.current->icon.size() == kIconPixels;
        fx.icon_changed |= had_bitmap || s.bitmap;
        s.hide_time = t.now + (s.queue.empty() ? kShowAlone : kShowQueued);
        fx.repaint = true;
    }
    return fx;
}

bool drop_all_banners(BannerState& s) {
    s.queue.clear();
    s.current.reset();
    s.hide_time.reset();
    s.hovered = false;
    s.pressed = BannerElement::None;
    return std::exchange(s.bitmap, false);
}

void end_banner(BannerState& s) {
    s.hide_time.reset();
    s.hovered = false;
    s.pressed = BannerElement::None;
}

bool banner_leave(BannerState& s, double now) {
    if (!s.hide_time) return false;
    s.hovered = false;
    s.pressed = BannerElement::None;
    // max keeps a later hide time: with 4 s left, leaving gives now + 4 rather than now + 1.2.
    s.hide_time = std::max(*s.hide_time, now + kLeaveGrace);
    return true;
}

BannerElement hit_banner(const BannerState& s, double banner_progress, double width,
                         double collapsed_height, PointF p) {
    if (!s.hide_time || banner_progress < 0.7) return BannerElement::None;
    // Height runs from the collapsed height to 78: at progress 0.7 and height 36, 0.7 · 42 + 36 =
    // 65.4.
    const double h = banner_progress * (78.0 - collapsed_height) + collapsed_height;
    const double x = p.x;
    const double y = p.y;
    if (!(x >= 0 && x < width && y >= 0 && y < h)) return BannerElement::None;
    if (x >= width - 36 && x < width - 12 && y >= 9 && y < 33) return BannerElement::Close;
    return BannerElement::Body;
}

std::optional<std::string> app_launch_parameters(std::string_view app_id) {
    if (app_id.empty()) return std::nullopt;
    for (const char c : app_id) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || u < 0x20 || u == 0x7F) return std::nullopt;
    }
    std::string p = "\"shell:AppsFolder\\";
    p += app_id;
    p += '"';
    return p;
}

BannerClick banner_release(BannerState& s, BannerElement element) {
    BannerClick click;
    const BannerElement pressed = std::exchange(s.pressed, BannerElement::None);
    // The press is cleared in every case; a click counts only when released over the element it
    // began on.
    if (!s.shown() || pressed == BannerElement::None || pressed != element) return click;
    if (element == BannerElement::Body) click.open_parameters = app_launch_parameters(s.current->app_id);
    end_banner(s);
    click.ended = true;
    return click;
}

}  // namespace halvane::notify
