#pragma once
// The shown player's volume as the notch sees it: the poll on the tick, the
// volume bar's drag (a pointer owner with the mouse capture), the wheel over
// the controls and the speaker click of the Now Playing page. The logic is in
// src/media/volume.h; NotchApp only routes.
//
// Points are window coordinates in layout units.

#include <memory>
#include <optional>

#include "app/host.h"
#include "base/clock.h"
#include "base/geometry.h"
#include "media/volume.h"

namespace halvane {

class NotchApp;

// The platform pieces the volume needs; none gives unknown volume.
struct VolumeConfig {
    std::shared_ptr<media::AudioSystem> audio;
    std::shared_ptr<media::CompanionRunner> companion;
    // Starts the companion worker; empty for the real thread.
    media::CompanionBridge::Starter start_companion_worker;
};

class VolumeFeature {
public:
    VolumeFeature(NotchApp& app, Host& host, Clock& clock, const VolumeConfig& config);
    VolumeFeature(const VolumeFeature&) = delete;
    VolumeFeature& operator=(const VolumeFeature&) = delete;

    // The tick, after the media updates.
    void tick(double now);

    // The volume bar is held.
    bool dragging() const;
    // A press on the Now Playing page that hit the volume bar starts a drag
    // (with the capture) and sets the level; true when it did.
    bool on_press(PointF dip, int pressed_element);
    // Pointer moves while the bar is held.
    void on_drag_move(PointF dip);
    // Button up while the bar is held: the drag ends and the capture goes.
    void on_release();
    // The capture went elsewhere: the drag ends without a release.
    void on_capture_lost();
    void on_wheel(PointF dip, int delta);
    // A click on the speaker.
    void on_speaker_click();

    media::PlayerVolume& router() { return volume_; }

private:
    void set_level(float level);

    NotchApp& app_;
    Host& window_;
    media::PlayerVolume volume_;
    media::VolumeView view_;
};

}  // namespace halvane
