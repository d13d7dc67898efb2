#pragma once
// Banners: the record the notification reader sends for each new toast, and
// the UI thread's queue, timing, hover, hit-test and clicks of the banner
// shown in the collapsed notch.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.h"
#include "base/geometry.h"

namespace halvane::notify {

// Side of a banner icon in pixels.
inline constexpr uint32_t kIconSide = 96;
inline constexpr size_t kIconPixels = size_t{kIconSide} * kIconSide;

// Queue and timing.
inline constexpr size_t kMaxQueued = 4;
inline constexpr double kQueueExpiry = 12.0;   // seconds a banner may wait
inline constexpr double kShowAlone = 5.0;      // nothing waits behind it
inline constexpr double kShowQueued = 3.0;     // more banners wait
inline constexpr double kLeaveGrace = 1.2;     // after the pointer left

struct Banner {
    std::string app_id;
    std::string app_name;
    std::string title;
    std::string body;
    // 96 x 96 premultiplied ARGB (A in the top byte), row-major; empty for none.
    std::vector<uint32_t> icon;
    double received = 0;  // monotonic seconds
    bool logo = false;    // the icon is the toast's own app-logo image
    bool circle = false;  // ... marked for circular cropping
};

enum class BannerElement : uint8_t { None, Body, Close };

struct BannerState {
    // The reader's channel, while a reader is attached.
    Receiver<Banner> reader;
    bool reader_attached = false;
    std::deque<Banner> queue;
    std::optional<Banner> current;
    bool bitmap = false;  // the renderer holds the current banner's icon
    std::optional<double> hide_time;
    bool hovered = false;
    BannerElement pressed = BannerElement::None;

    // A banner is shown (and takes the pointer) while it has a hide time.
    bool shown() const { return current.has_value() && hide_time.has_value(); }
};

// What one tick reads besides the banner state.
struct BannerTick {
    double now = 0;
    bool hidden_by_fullscreen = false;
    bool panel_open = false;
    double open_progress = 0;    // OpenProgress
    double banner_progress = 0;  // BannerProgress
    bool dragging = false;       // a panel drag or a drag-out runs
    // Whether the user presents (asked only when a banner would be taken in
    // or shown): Windows holds its own banners back then, and so does the
    // notch; such banners are dropped, not kept for later.
    std::function<bool()> presentation_mode;
};

struct BannerEffects {
    bool repaint = false;
    // The channel reported the reader gone this tick (its end was dropped).
    bool reader_gone = false;
    // The banner bitmap changes: set it from current->icon when `bitmap`,
    // else remove it.
    bool icon_changed = false;
};

// The banner logic of one frame tick: intake from the reader's channel,
// queue expiry, the end of the current banner, its removal once the notch
// has shrunk back, and the next banner.
BannerEffects banner_step(BannerState& s, const BannerTick& t);

// Drops the current banner and every queued one at once (a fullscreen window
// took the screen). True when a bitmap was held.
bool drop_all_banners(BannerState& s);

// Ends the current banner now (the notch shrinks back).
void end_banner(BannerState& s);

// The pointer left the window: hover and press clear, and the banner stays at
// least kLeaveGrace longer. True when anything changed.
bool banner_leave(BannerState& s, double now);

// Which banner element lies under a point in notch coordinates (layout
// units). width: the notch width; collapsed_height: its height without the
// banner.
BannerElement hit_banner(const BannerState& s, double banner_progress, double width,
                         double collapsed_height, PointF p);

// The parameters that open an app through its id: "shell:AppsFolder\<id>" as
// one quoted argument. Nothing for an empty id or one holding a quotation
// mark or a control character.
std::optional<std::string> app_launch_parameters(std::string_view app_id);

// Button-up over `element` (the element under the pointer now). Both
// elements end the banner; a body click also names the app to open.
struct BannerClick {
    bool ended = false;
    std::optional<std::string> open_parameters;
};
BannerClick banner_release(BannerState& s, BannerElement element);

}  // namespace halvane::notify
