#pragma once
// What the area-selection logic asks of its window, and the drawing
// operations it paints with. capture_win.cpp implements both with Win32 and
// GDI; the tests record them.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "capture/capture_geometry.h"
#include "screenshots/save_job.h"

namespace halvane::capture {

// Drawing strokes: a polyline with a geometric pen (round ends and joins)
// clipped to a rectangle. Colours are 0xRRGGBB.
class StrokePainter {
public:
    virtual ~StrokePainter() = default;
    virtual void polyline(std::span<const PointI> points, int32_t width, uint32_t colour,
                          const RectI& clip) = 0;
};

// Drawing the window. Every operation draws only inside the area being
// painted.
class CapturePainter : public StrokePainter {
public:
    // The frozen screen as it was, or its darkened copy, over the rectangle.
    virtual void copy_frozen(const RectI& r) = 0;
    virtual void copy_dimmed(const RectI& r) = 0;
    // A rounded box with corner size `corner`, filled and outlined.
    virtual void round_box(const RectI& r, int32_t corner, uint32_t fill, uint32_t outline) = 0;
    virtual void fill(const RectI& r, uint32_t colour) = 0;
    // A one-pixel frame on the rectangle's edge pixels.
    virtual void frame(const RectI& r, uint32_t colour) = 0;
    // Text centred in the rectangle, in the window's font.
    virtual void text(const RectI& r, std::string_view utf8, uint32_t colour) = 0;
};

// The frozen screen: top-down 0xAARRGGBB pixels.
struct FrozenPixels {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // pixels per row
};

class CaptureHost {
public:
    virtual ~CaptureHost() = default;
    virtual void set_capture() = 0;
    virtual void release_capture() = 0;
    virtual void invalidate(const RectI& r) = 0;
    // Ask for a mouse-leave notification.
    virtual void track_leave() = 0;
    // Destroy the window (the caller asks once).
    virtual void destroy() = 0;
    // The strokes are burnt into the frozen screen through this painter.
    virtual StrokePainter& frozen_painter() = 0;
    virtual FrozenPixels frozen() = 0;
    // Hands the cut-out area to the saver with the capture's folder and
    // result channel; false when the saver cannot be started.
    virtual bool start_saver(std::vector<uint8_t> rgb, uint32_t width, uint32_t height) = 0;
    // Sends the status on the result channel and tells the notch window.
    virtual void report(screenshots::SaveStatus status) = 0;
};

}  // namespace halvane::capture
