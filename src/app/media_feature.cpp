/*
 * Connects media updates to the notch's page, collapsed view and lyrics. start opens a channel and
 * keeps the broker and receiver only when the worker starts. apply_updates drains the channel:
 * each update sets cover art, passes the track to the lyrics feature and may repaint. Pointer
 * input resolves ids through hit, and clicks are routed by id to the lyrics feature, the volume
 * part or click_now_playing, whose command goes to the broker. Both painters are small objects
 * that hold pointers back into this feature.
 */
#include "app/media_feature.h"

#include <cmath>
#include <utility>

#include "app/notch_app.h"
#include "media/media_worker.h"
#include "notch/easing.h"

namespace halvane {

MediaFeature::MediaFeature(NotchApp& app, Host& host, media::MediaState& media)
    : app_(app), window_(host), media_(media) {
    // The collapsed painter reaches the app state and media state through this pointer.
    collapsed_paint_.feature = this;
}

void MediaFeature::start(std::shared_ptr<media::MediaBroker> broker) {
    // Without a broker, or when the worker fails to start, broker_ and updates_ are left
    // unchanged.
    if (!broker) return;
    auto [tx, rx] = make_channel<media::MediaUpdate>();
    if (!media::start_media_worker(broker, std::move(tx))) return;
    broker_ = std::move(broker);
    updates_ = std::move(rx);
}

void MediaFeature::apply_updates() {
    // Each call applies every pending update in arrival order, not just the latest.
    while (auto u = updates_.try_recv()) {
        const media::ApplyResult r = media::apply_media_update(media_, std::move(*u));
        if (r.new_art) window_.set_cover_art(**r.new_art);
        // The lyrics feature is told on every update; it decides itself whether a new request is
        // due.
        request_lyrics_if_needed();
        const bool page_shown = app_.shows_page(Tab::NowPlaying);
        // A change of position alone repaints only while the Now Playing page is shown, and any
        // repaint also needs the modes to allow MediaRepaint.
        const bool repaint = r.changed || (page_shown && r.position_changed);
        if (repaint && app_.modes().allows(Duty::MediaRepaint)) window_.invalidate();
    }
}

void MediaFeature::request_lyrics_if_needed() {
    app_.lyrics().on_media_update(
        LyricsTrackInfo{media_.title, media_.artist, media_.album, media_.duration});
}

int MediaFeature::advance_playback(double dt) {
    media::advance_playback(media_, dt);
    // Returns the lyric line at the position just advanced to.
    return app_.lyrics().current_line(media_.shown_position);
}

void MediaFeature::after_step() {
    const AppState& s = app_.state();
    if (!s.panel_open || s.current_tab != Tab::NowPlaying) return;
    // A non-finite position counts as 0 and a negative one as 0, then it is floored: 12.7 gives
    // second 12. While playing it repaints on every step; when paused, only when the whole second
    // changes.
    const double p = std::isfinite(media_.shown_position) ? media_.shown_position : 0;
    const int64_t second = static_cast<int64_t>(std::floor(std::max(p, 0.0)));
    if (media_.playing || second != shown_second_) window_.invalidate();
    shown_second_ = second;
}

media::NowPlayingView MediaFeature::view() const {
    const AppState& s = app_.state();
    media::NowPlayingView v;
    // The lyrics button is drawn and hit-tested by the lyrics feature.
    v.lyrics_expand = float(s.anim.lyrics_expand.value);
    // Hover and press reach the view only while Now Playing is the current tab; otherwise they
    // keep NowPlayingView's defaults.
    if (app_.is_current(Tab::NowPlaying)) {
        v.hovered = s.hover_element;
        v.pressed = s.pressed_element;
    }
    return v;
}

std::optional<int> MediaFeature::hit(PointF dip) const {
    const PointF page = app_.to_page(dip);
    // The transport buttons first, then the lyrics button, then the rest of
    // the page, then the lyrics view.
    const auto id = media::hit_now_playing(media_, page);
    // Only ids up to media::kIdNext beat the lyrics button; any other page id is returned only
    // when the button misses.
    if (id && *id <= media::kIdNext) return id;
    if (auto button = app_.lyrics().hit_button(page)) return button;
    if (id) return id;
    return app_.lyrics().hit_view(page);
}

int MediaFeature::on_move(PointF dip, bool in_content) {
    if (!in_content) return -1;
    return hit(dip).value_or(-1);
}

int MediaFeature::on_press(PointF dip, KeyMods) {
    const int element = hit(dip).value_or(-1);
    // The volume bar starts a drag; the progress bar is click-to-seek only.
    app_.volume().on_press(dip, element);
    // The element is returned even when nothing was hit (-1).
    return element;
}

void MediaFeature::on_wheel(PointF dip, int delta, bool horizontal) {
    // Horizontal wheel input is ignored.
    if (!horizontal) app_.volume().on_wheel(dip, delta);
}

bool MediaFeature::holds_pointer() const { return app_.volume().dragging(); }

void MediaFeature::on_held_move(PointF dip) { app_.volume().on_drag_move(dip); }

bool MediaFeature::on_release_held(PointF) {
    app_.volume().on_release();
    // Always reports the release as handled.
    return true;
}

void MediaFeature::on_capture_changed() { app_.volume().on_capture_lost(); }

void MediaFeature::on_click(PointF dip) {
    const auto id = hit(dip);
    if (!id) return;
    if (*id == kLyricsMessageId || *id == kLyricsButtonId || *id >= kLyricLineIdBase) {
        const LyricsFeature::Click lc = app_.lyrics().on_click(*id);
        // The seek goes to the broker in whole seconds, and the shown position jumps to the target
        // at once instead of waiting for a media update.
        if (lc.seek_seconds) {
            media::send_media_command(broker_,
                                      media::MediaCommand{media::MediaCommand::Kind::SeekTo, *lc.seek_seconds});
            media_.shown_position = double(*lc.seek_seconds);
            window_.invalidate();
        }
        return;
    }
    if (*id == media::kIdSpeaker) {
        app_.volume().on_speaker_click();
        return;
    }
    const media::NowPlayingClick click =
        media::click_now_playing(media_, app_.to_page(dip).x, *id);
    if (click.command) media::send_media_command(broker_, *click.command);
    if (click.repaint) window_.invalidate();
}

render::PagePainter MediaFeature::painter(Tab, const render::TabBarState&) {
    // The paint object is refreshed on each call, so the view it paints is the one taken at this
    // moment; the tab and tab bar arguments are not used.
    page_paint_.media = &media_;
    page_paint_.lyrics = &app_.lyrics();
    page_paint_.view = view();
    return render::PagePainter::of(page_paint_);
}

void MediaFeature::PagePaint::operator()(render::PaintContext& ctx, float opacity, float dx) const {
    media::paint_now_playing(ctx, *media, view, opacity, dx);
    // The lyrics view is painted only once its expansion passes 0.001; the button is always
    // offered, and paint_button returns early while online lyrics are off.
    if (view.lyrics_expand > 0.001f) lyrics->paint_view(ctx, opacity, dx, view.hovered);
    lyrics->paint_button(ctx, opacity, dx, view.hovered, view.pressed);
}

render::FrameStep MediaFeature::collapsed_painter() {
    return render::FrameStep::of(collapsed_paint_);
}

void MediaFeature::CollapsedPaint::operator()(render::PaintContext& ctx,
                                              const render::PanelFrame& frame) const {
    const AppState& s = feature->app_.state();
    const auto& sw = s.anim.tab_switch;
    // The page's motion during a tab switch between sw.from and sw.to gives the collapsed media
    // view its opacity and offset.
    const notch::PageMotion motion = notch::page_motion(Tab::NowPlaying, sw.from, sw.to,
                                                        sw.progress.value, s.tabs.order);
    media::CollapsedMediaView v;
    v.fractions = s.anim.fractions();
    v.panel_width = frame.panel_width;
    v.content_ease = frame.content_ease;
    v.collapsed_ease = frame.collapsed_ease;
    v.now_playing_selected = feature->app_.is_current(Tab::NowPlaying);
    v.page_opacity = motion.opacity;
    v.page_offset = motion.offset;
    v.lyrics_expand = float(s.anim.lyrics_expand.value);
    media::paint_collapsed_media(ctx, feature->media_, v);
}

}  // namespace halvane
