#pragma once
// The area-selection window's logic: selecting a rectangle on the frozen
// screen (Idle -> Dragging -> Selected), the markup on it, painting, Save,
// and every event that closes the window. Window pixels throughout.

#include <cstdint>

#include "base/geometry.h"
#include "capture/capture_geometry.h"
#include "capture/capture_host.h"
#include "capture/markup.h"

namespace halvane::capture {

// Colours (0xRRGGBB).
inline constexpr uint32_t kHintFill = 0x1B1E25;
inline constexpr uint32_t kHintOutline = 0x3E4551;
inline constexpr uint32_t kLightText = 0xF4F7FC;
inline constexpr uint32_t kOuterFrame = 0x121419;
inline constexpr uint32_t kSelectionFrame = 0x94DCFF;
inline constexpr uint32_t kLabelFill = 0x1C2028;
inline constexpr uint32_t kLabelOutline = 0x444E5D;
inline constexpr uint32_t kToolbarFill = 0x1C1E25;
inline constexpr uint32_t kToolbarOutline = 0x494E5A;
inline constexpr uint32_t kItemHighlight = 0x343F4E;
inline constexpr uint32_t kSaveFill = 0x355A95;
inline constexpr uint32_t kSaveFillHot = 0x4874B5;
inline constexpr uint32_t kDimText = 0x838B98;

// Virtual keys the window reacts to.
inline constexpr uint32_t kKeyEnter = 0x0D;
inline constexpr uint32_t kKeyEscape = 0x1B;
inline constexpr uint32_t kKeyZ = 'Z';

class AreaCapture {
public:
    AreaCapture(CaptureHost& host, int32_t width, int32_t height, double scale);

    // Pointer input; points are signed window pixels (clamped here).
    void on_left_down(PointI p);
    void on_mouse_move(PointI p);
    void on_left_up(PointI p);
    void on_right_up();
    void on_mouse_leave();
    // WM_KEYDOWN and WM_SYSKEYDOWN; `repeat` is bit 30 of lParam.
    void on_key_down(uint32_t vk, bool ctrl, bool repeat);
    // The mouse capture went elsewhere.
    void on_capture_lost();
    // Deactivation, WM_CLOSE, WM_CANCELMODE, WM_DISPLAYCHANGE, WM_DPICHANGED.
    void close();
    // WM_NCDESTROY: status 0 unless a result was already reported.
    void on_destroyed();

    // Paints the area `dirty`.
    void paint(CapturePainter& painter, const RectI& dirty) const;

    // The toolbar items' actions (also reached by release over an item).
    void act(ToolbarItem item);
    void save();

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    double scale() const { return scale_; }
    bool dragging() const { return dragging_; }
    bool selected() const { return selected_; }
    bool closing() const { return closing_; }
    bool reported() const { return reported_; }
    const RectI& selection() const { return selection_; }
    const Markup& markup() const { return markup_; }
    // The rectangle of the drag (while dragging) or the selection; empty
    // when there is neither.
    RectI current_rect() const;
    RectI toolbar() const { return toolbar_rect(selection_, width_, height_, scale_); }
    // Whether the size label is drawn and where.
    bool label_shown() const;
    RectI label_rect() const;

private:
    PointI clamp(PointI p) const { return clamp_point(p, width_, height_); }
    void invalidate_toolbar();
    void set_hover(ToolbarItem item);
    void draw_strokes(StrokePainter& painter, const RectI& dirty) const;
    void paint_toolbar(CapturePainter& painter) const;

    CaptureHost& host_;
    int32_t width_;
    int32_t height_;
    double scale_;
    bool dragging_ = false;
    PointI drag_start_;
    PointI drag_now_;
    bool selected_ = false;
    RectI selection_;
    Markup markup_;
    bool closing_ = false;
    bool reported_ = false;
};

}  // namespace halvane::capture
