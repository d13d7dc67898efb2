/*
 * Reads and writes the display setting, which is the primary display, the pointer's display or a
 * named device. It resolves that choice against the current display list, falling back to the
 * primary display. It also turns a display's dpi into a scale and delays following the pointer to
 * another display until it has stayed there for a while. follow_pointer keeps its shown, candidate
 * and since state in PointerFollow between calls.
 */
#include "notch/displays.h"

#include <algorithm>
#include <cmath>

namespace halvane::notch {

namespace {

constexpr std::string_view kPrimaryValue = "primary";
constexpr std::string_view kPointerValue = "pointer";

// Bytes below 0x20 and 0x7F are rejected, while bytes from 0x80 up pass, so UTF-8 device names are
// accepted.
bool plain_text(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

}  // namespace

// Any value that is not accepted stays a default-constructed DisplayChoice. That covers an empty
// value, "primary", an overlong value and a value with control characters.
DisplayChoice parse_display_choice(std::string_view value) {
    DisplayChoice c;
    if (value == kPointerValue) {
        c.kind = DisplayChoice::Kind::Pointer;
    } else if (!value.empty() && value != kPrimaryValue && value.size() <= kMaxDeviceNameBytes &&
               plain_text(value)) {
        c.kind = DisplayChoice::Kind::Named;
        c.device = std::string(value);
    }
    return c;
}

std::string format_display_choice(const DisplayChoice& choice) {
    switch (choice.kind) {
        case DisplayChoice::Kind::Pointer:
            return std::string(kPointerValue);
        case DisplayChoice::Kind::Named:
            // The round trip keeps the output parseable. A named device such as "pointer", or one
            // with control characters, is written as "primary" instead.
            if (parse_display_choice(choice.device) == choice) return choice.device;
            break;
        case DisplayChoice::Kind::Primary:
            break;
    }
    return std::string(kPrimaryValue);
}

// The lookup tries the flagged primary display first, then the display at the origin, then the
// first display in the list. It returns null only for an empty list.
const Display* primary_display(std::span<const Display> displays) {
    for (const Display& d : displays) {
        if (d.primary) return &d;
    }
    for (const Display& d : displays) {
        if (d.bounds.left == 0 && d.bounds.top == 0) return &d;
    }
    return displays.empty() ? nullptr : &displays.front();
}

const Display* find_display(std::span<const Display> displays, std::string_view device) {
    if (device.empty()) return nullptr;
    for (const Display& d : displays) {
        if (d.device == device) return &d;
    }
    return nullptr;
}

const Display* display_at(std::span<const Display> displays, int32_t x, int32_t y) {
    for (const Display& d : displays) {
        const RectI& b = d.bounds;
        // Right and bottom edges are excluded. With displays spanning 0–1920 and 1920–3840, x =
        // 1920 belongs to the second display.
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return &d;
    }
    return nullptr;
}

const Display* resolve_display(std::span<const Display> displays, const DisplayChoice& choice,
                               std::string_view followed) {
    const Display* chosen = nullptr;
    if (choice.kind == DisplayChoice::Kind::Named) chosen = find_display(displays, choice.device);
    if (choice.kind == DisplayChoice::Kind::Pointer) chosen = find_display(displays, followed);
    // A named device that is not present, or an empty followed device, falls back to the primary
    // display.
    return chosen != nullptr ? chosen : primary_display(displays);
}

double display_scale(const Display* display, double fallback) {
    if (display == nullptr || display->dpi == 0) return fallback;
    // 96 dpi gives 1.0 and 144 dpi gives 1.5. The result is clamped to the range 0.5 to 8.
    return std::clamp(double(display->dpi) / 96.0, 0.5, 8.0);
}

bool follow_pointer(PointerFollow& f, std::string_view pointer_display, double now, bool may_move) {
    // Clearing the candidate makes a later move away restart its dwell from scratch.
    if (pointer_display.empty() || pointer_display == f.shown) {
        f.candidate.clear();
        return false;
    }
    if (pointer_display != f.candidate) {
        f.candidate = std::string(pointer_display);
        f.since = now;
    }
    // A clock that went back restarts the dwell rather than waiting for it.
    if (now < f.since) f.since = now;
    // While may_move is false, the candidate and its start time are kept, so the move happens as
    // soon as it is allowed.
    if (!may_move || now - f.since < kPointerDwellSeconds) return false;
    // The candidate is cleared after the move because the moved-from string has no specified
    // contents.
    f.shown = std::move(f.candidate);
    f.candidate.clear();
    return true;
}

}  // namespace halvane::notch
