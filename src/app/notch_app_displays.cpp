// NotchApp's displays: the display choice resolved against the connected
// displays, the pointer follow, plugging and unplugging, and scale changes.
#include <cmath>

#include "app/notch_app.h"
#include "app/settings.h"

namespace halvane {

using notch::DisplayChoice;

std::string NotchApp::pointer_display() {
    if (state_.displays.empty()) return {};
    const std::optional<Host::ScreenPoint> p = host_.pointer_on_screen();
    if (!p) return {};
    const notch::Display* d = notch::display_at(state_.displays, p->x, p->y);
    return d != nullptr ? d->device : std::string();
}

void NotchApp::apply_scale(double dpi_scale) {
    if (!(dpi_scale > 0) || !std::isfinite(dpi_scale) || dpi_scale == state_.dpi_scale) return;
    state_.dpi_scale = dpi_scale;
    host_.set_scale(dpi_scale);
    last_placement_.reset();
    host_.invalidate();
}

void NotchApp::place_on_display() {
    const notch::Display* d = notch::resolve_display(state_.displays, state_.settings.display,
                                                     state_.pointer_follow.shown);
    const std::string device = d != nullptr ? d->device : std::string();
    if (device != state_.display_device) {
        state_.display_device = device;
        // The fullscreen check keeps the notch's monitor until told.
        if (fullscreen::ScreenHost* screen = host_.desktop()) screen->display_changed();
        // Minimal mode belongs to what lay under the notch where it was.
        state_.covering.streak = 0;
        host_.invalidate();
    }
    if (d != nullptr) apply_scale(notch::display_scale(d, state_.dpi_scale));
    last_placement_.reset();
    request_placement();
}

void NotchApp::on_display_change() {
    state_.displays = host_.displays();
    notch::PointerFollow& follow = state_.pointer_follow;
    if (state_.settings.display.kind == DisplayChoice::Kind::Pointer &&
        notch::find_display(state_.displays, follow.shown) == nullptr) {
        // The followed display went away: the notch rests where it lands.
        const notch::Display* d = notch::primary_display(state_.displays);
        follow.shown = d != nullptr ? d->device : std::string();
        follow.candidate.clear();
    }
    place_on_display();
    // A panel left open on a display that went away would wait for a
    // pointer that can no longer leave it.
    if (state_.panel_open) close_if_cursor_outside();
}

void NotchApp::on_dpi_changed(uint32_t dpi) {
    if (dpi == 0) return;
    // The display's own record follows, so that resolving again keeps the scale.
    for (notch::Display& d : state_.displays) {
        if (d.device == state_.display_device) d.dpi = dpi;
    }
    notch::Display at_dpi;
    at_dpi.dpi = dpi;
    apply_scale(notch::display_scale(&at_dpi, state_.dpi_scale));
    last_placement_.reset();
    request_placement();
}

void NotchApp::set_display_choice(const DisplayChoice& choice) {
    state_.settings.display = choice;
    if (data_ != nullptr) save_settings(*data_, state_.settings);
    if (choice.kind == DisplayChoice::Kind::Pointer) {
        // The follow starts on the display the pointer is on now.
        std::string here = pointer_display();
        state_.pointer_follow = notch::PointerFollow{};
        state_.pointer_follow.shown = here.empty() ? state_.display_device : std::move(here);
    }
    place_on_display();
}

void NotchApp::follow_pointer(double now) {
    if (state_.settings.display.kind != DisplayChoice::Kind::Pointer || state_.displays.empty()) return;
    const std::string at = pointer_display();
    notch::PointerFollow& follow = state_.pointer_follow;
    // Only a pointer on another display needs the rest of the answer.
    const bool elsewhere = !at.empty() && at != follow.shown;
    const bool may_move = elsewhere && !state_.panel_open && state_.anim.open.value == 0 &&
                          !state_.banners.shown() && state_.anim.banner.value <= 0 &&
                          modes().allows(Duty::FollowPointer);
    if (notch::follow_pointer(follow, at, now, may_move)) place_on_display();
}

}  // namespace halvane
