#pragma once
// Fullscreen hiding and minimal mode as the notch sees them: the two checks
// of the frame tick over the desktop the host gives, and what they change in
// the app (the panel, banners, the window's visibility, minimal mode).

#include "app/host.h"

namespace halvane {

class NotchApp;

class FullscreenFeature {
public:
    FullscreenFeature(NotchApp& app, Host& host) : app_(app), window_(host) {}

    // At most every 250 ms (start_up: once before the window is first shown,
    // without the throttle). True when the notch is hidden afterwards.
    bool check_fullscreen(double now, bool start_up);
    // At most every 250 ms; turns minimal mode on and off.
    void check_covering(double now);

private:
    void become_fullscreen();
    void leave_fullscreen();

    NotchApp& app_;
    Host& window_;
};

}  // namespace halvane
