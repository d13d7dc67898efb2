/*
 * Forwards the Now Playing page's volume input and the per-tick poll to media::PlayerVolume, with
 * the drag flag kept in AppState::media. A press on the volume bar starts a drag only when the
 * level is known, takes the mouse capture and sets the level; the drag ends on release or when
 * capture is lost. Every level change goes through set_level, which redraws only when the media
 * layer reports a change.
 */
#include "app/volume_feature.h"

#include "app/notch_app.h"
#include "media/now_playing.h"

namespace halvane {

VolumeFeature::VolumeFeature(NotchApp& app, Host& host, Clock& clock, const VolumeConfig& config)
    : app_(app),
      window_(host),
      volume_(config.audio, config.companion, clock, config.start_companion_worker) {}

void VolumeFeature::tick(double now) {
    AppState& s = app_.state();
    const bool page_shown = app_.shows_page(Tab::NowPlaying);
    if (media::volume_tick(volume_, view_, s.media, now, page_shown)) window_.invalidate();
}

bool VolumeFeature::dragging() const { return app_.state().media.volume_dragging; }

bool VolumeFeature::on_press(PointF dip, int pressed_element) {
    AppState& s = app_.state();
    // The negated test rejects a negative level and, for a floating-point value, NaN, so an
    // unknown volume starts no drag.
    if (pressed_element != media::kIdVolumeBar || !(s.media.volume_level >= 0)) return false;
    s.media.volume_dragging = true;
    window_.set_capture();
    set_level(media::bar_level(app_.to_page(dip).x));
    return true;
}

void VolumeFeature::on_drag_move(PointF dip) {
    if (!dragging()) return;
    set_level(media::bar_level(app_.to_page(dip).x));
}

void VolumeFeature::on_release() {
    if (!dragging()) return;
    app_.state().media.volume_dragging = false;
    window_.release_capture();
    window_.invalidate();
}

// The capture is already gone, so unlike on_release this does not release it again.
void VolumeFeature::on_capture_lost() {
    if (!dragging()) return;
    app_.state().media.volume_dragging = false;
    window_.invalidate();
}

void VolumeFeature::on_wheel(PointF dip, int delta) {
    AppState& s = app_.state();
    // The wheel is ignored when the volume is unknown or the point, in page coordinates, is
    // outside the wheel area.
    if (!(s.media.volume_level >= 0) || !media::in_wheel_area(app_.to_page(dip))) return;
    set_level(media::wheel_level(s.media.volume_level, delta));
}

void VolumeFeature::on_speaker_click() {
    if (media::toggle_mute(volume_, app_.state().media)) window_.invalidate();
}

void VolumeFeature::set_level(float level) {
    if (media::apply_volume_level(volume_, app_.state().media, level)) window_.invalidate();
}

}  // namespace halvane
