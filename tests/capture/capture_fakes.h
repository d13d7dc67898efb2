/*
 * Records what AreaCapture asks of its window and painter so tests can check it afterwards.
 * RecordingPainter appends one PaintOp for each draw call and can look up texts and polylines by
 * value. FakeCaptureHost counts mouse-capture, release, leave-tracking and destroy requests and
 * keeps the invalidated rectangles and reports. It serves frozen pixels from a vector the test
 * fills, and keeps each image it is asked to save unless saver_starts is false. A test sets
 * FakeCaptureHost::capture to the object under test so destroy() calls back into it.
 */
#pragma once
// A recorded window and painter for the area-selection logic.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/area_capture.h"
#include "capture/capture_host.h"

namespace halvane::capture::testing {

// One record for any painter call; fields a kind does not use keep their defaults.
// RecordingPainter fills these by position (kind, rect, colour, outline, text, points, width), so
// reordering the fields changes what the records say.
struct PaintOp {
    enum class Kind { Frozen, Dimmed, RoundBox, Fill, Frame, Text, Polyline } kind;
    RectI rect;
    uint32_t colour = 0;
    uint32_t outline = 0;
    std::string text;
    std::vector<PointI> points;
    int32_t width = 0;
};

class RecordingPainter final : public CapturePainter {
public:
    std::vector<PaintOp> ops;

    // The clip goes into rect, which is where tests compare it against the selection.
    void polyline(std::span<const PointI> pts, int32_t width, uint32_t colour,
                  const RectI& clip) override {
        ops.push_back({PaintOp::Kind::Polyline, clip, colour, 0, {}, {pts.begin(), pts.end()}, width});
    }
    void copy_frozen(const RectI& r) override { ops.push_back({PaintOp::Kind::Frozen, r}); }
    void copy_dimmed(const RectI& r) override { ops.push_back({PaintOp::Kind::Dimmed, r}); }
    // The corner radius is not kept; fill lands in colour and outline in outline.
    void round_box(const RectI& r, int32_t, uint32_t fill, uint32_t outline) override {
        ops.push_back({PaintOp::Kind::RoundBox, r, fill, outline});
    }
    void fill(const RectI& r, uint32_t colour) override {
        ops.push_back({PaintOp::Kind::Fill, r, colour});
    }
    void frame(const RectI& r, uint32_t colour) override {
        ops.push_back({PaintOp::Kind::Frame, r, colour});
    }
    void text(const RectI& r, std::string_view t, uint32_t colour) override {
        ops.push_back({PaintOp::Kind::Text, r, colour, 0, std::string(t)});
    }

    // Returns the first matching text or nullptr. The pointer goes into ops and must not outlive a
    // later push_back.
    const PaintOp* find_text(std::string_view t) const {
        for (const PaintOp& op : ops)
            if (op.kind == PaintOp::Kind::Text && op.text == t) return &op;
        return nullptr;
    }
    // Only exact colour matches count, so a stroke and its outline are told apart by colour.
    std::vector<const PaintOp*> polylines(uint32_t colour) const {
        std::vector<const PaintOp*> out;
        for (const PaintOp& op : ops)
            if (op.kind == PaintOp::Kind::Polyline && op.colour == colour) out.push_back(&op);
        return out;
    }
};

// The window: counts what the logic asks for. destroy() runs the
// window's WM_NCDESTROY at once, as DestroyWindow does.
class FakeCaptureHost final : public CaptureHost {
public:
    // While this is null, destroy() only counts.
    AreaCapture* capture = nullptr;
    int captures = 0, releases = 0, leaves = 0, destroys = 0;
    std::vector<RectI> invalidated;
    std::vector<screenshots::SaveStatus> reports;
    struct Saved {
        std::vector<uint8_t> rgb;
        uint32_t width = 0, height = 0;
    };
    std::vector<Saved> saved;
    bool saver_starts = true;
    // Strokes burned into the image for saving are recorded here, apart from what the window
    // paints.
    RecordingPainter burn;
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;

    void set_capture() override { ++captures; }
    void release_capture() override { ++releases; }
    void invalidate(const RectI& r) override { invalidated.push_back(r); }
    void track_leave() override { ++leaves; }
    void destroy() override {
        ++destroys;
        if (capture != nullptr) capture->on_destroyed();
    }
    StrokePainter& frozen_painter() override { return burn; }
    // The stride equals the width, so pixels must hold width * height entries set by the test.
    FrozenPixels frozen() override { return {pixels.data(), width, height, width}; }
    bool start_saver(std::vector<uint8_t> rgb, uint32_t w, uint32_t h) override {
        if (!saver_starts) return false;
        saved.push_back({std::move(rgb), w, h});
        return true;
    }
    void report(screenshots::SaveStatus status) override { reports.push_back(status); }
};

}  // namespace halvane::capture::testing
