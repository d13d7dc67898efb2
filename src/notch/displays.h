#pragma once
// Which display shows the notch: the user's choice (the primary display, the
// display with the pointer, or one display by its device name), resolved
// against the displays connected now, and the pointer-follow timing. The
// Windows layer only lists the displays and reports their changes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/geometry.h"

namespace halvane::notch {

// One connected display as the system reports it.
struct Display {
    std::string device;  // the GDI device name ("\\.\DISPLAY2"), unique
    std::string name;    // the monitor's friendly name; the device name when unknown
    RectI bounds;        // the whole monitor, device pixels of the virtual screen
    uint32_t dpi = 96;   // the monitor's effective DPI (0: unknown)
    bool primary = false;
    friend bool operator==(const Display&, const Display&) = default;
};

// The `display` setting.
struct DisplayChoice {
    enum class Kind : uint8_t { Primary, Pointer, Named };
    Kind kind = Kind::Primary;
    std::string device;  // Named only
    friend bool operator==(const DisplayChoice&, const DisplayChoice&) = default;
};

// Device names longer than this are no device names; such a value reads as
// the primary display.
inline constexpr size_t kMaxDeviceNameBytes = 64;

// "primary", "pointer" or a device name; anything else (empty, too long,
// control characters) is the primary display.
DisplayChoice parse_display_choice(std::string_view value);
std::string format_display_choice(const DisplayChoice& choice);

// The primary display: the one flagged so, else the one at the origin of the
// virtual screen, else the first; nullptr for an empty list.
const Display* primary_display(std::span<const Display> displays);
// The display of that device name, or nullptr.
const Display* find_display(std::span<const Display> displays, std::string_view device);
// The display that holds the point (device pixels), or nullptr.
const Display* display_at(std::span<const Display> displays, int32_t x, int32_t y);

// Where the choice puts the notch now. `followed` is the device the pointer
// follow rests on (Pointer only). A named or followed display that is not
// connected gives the primary display; nullptr only for an empty list.
const Display* resolve_display(std::span<const Display> displays, const DisplayChoice& choice,
                               std::string_view followed);

// Device pixels per layout unit on the display; `fallback` when its DPI is
// unknown. Kept within 0.5..8 (48 to 768 DPI), whatever the system reports.
double display_scale(const Display* display, double fallback);

// "Display with the pointer": the notch moves to a display once the pointer
// has stayed on it this long.
inline constexpr double kPointerDwellSeconds = 1.0;

struct PointerFollow {
    std::string shown;      // the display the notch rests on
    std::string candidate;  // the other display the pointer is on, if any
    double since = 0;       // when the pointer came to the candidate
};

// One look at the pointer. `pointer_display`: the device under the pointer
// (empty: between displays, or not known). `may_move`: nothing holds the
// notch where it is (collapsed, idle, no drag, capture or banner). The dwell
// counts while the notch may not move, so it moves as soon as it may. True
// when `shown` changed.
bool follow_pointer(PointerFollow& follow, std::string_view pointer_display, double now,
                    bool may_move);

}  // namespace halvane::notch
