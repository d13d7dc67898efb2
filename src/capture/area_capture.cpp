/*
 * Runs an on-screen area capture over a frozen image of the screen. A left drag picks a rectangle,
 * and then a toolbar offers pen, arrow and rectangle markup, colours, undo, reselect and save.
 * Input moves the state from no selection to dragging to selected. Once selected, a press inside
 * the selection starts a stroke, and a press on the toolbar presses an item; the host's mouse
 * capture is held until release. Each change asks the host to repaint the area it touched, and
 * paint redraws from the current state. closing_ blocks input after close, and reported_ keeps the
 * result from being reported twice.
 */
#include "capture/area_capture.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <utility>

#include "capture/crop.h"
#include "text/translate.h"

namespace halvane::capture {

AreaCapture::AreaCapture(CaptureHost& host, int32_t width, int32_t height, double scale)
    : host_(host), width_(std::max(width, 0)), height_(std::max(height, 0)), scale_(scale) {}

RectI AreaCapture::current_rect() const {
    if (dragging_) return span_rect(drag_start_, drag_now_);
    if (selected_) return selection_;
    return {};
}

RectI AreaCapture::label_rect() const {
    return size_label_rect(current_rect(), width_, height_, scale_);
}

bool AreaCapture::label_shown() const {
    const RectI r = current_rect();
    if (r.empty()) return false;
    // While dragging, the size label shows for any non-empty rectangle; once selected, it is
    // hidden where it would cover the selection or the toolbar.
    if (!selected_) return true;
    const RectI label = label_rect();
    return !intersects(label, selection_) && !intersects(label, toolbar());
}

void AreaCapture::invalidate_toolbar() { host_.invalidate(toolbar()); }

void AreaCapture::set_hover(ToolbarItem item) {
    if (markup_.hover == item) return;
    markup_.hover = item;
    invalidate_toolbar();
    // Asks for a leave notification so on_mouse_leave can clear the hover state.
    host_.track_leave();
}

// --- input -----------------------------------------------------------------------

void AreaCapture::on_left_down(PointI p) {
    if (closing_) return;
    if (!selected_) {
        dragging_ = true;
        // The start point is clamped to the overlay. The whole overlay is repainted because the
        // hint is not drawn once a drag begins.
        drag_start_ = drag_now_ = clamp(p);
        host_.set_capture();
        host_.invalidate({0, 0, width_, height_});
        return;
    }
    // A new press is ignored while a stroke or a toolbar press is still held.
    if (markup_.current || markup_.pressed != ToolbarItem::None) return;
    const RectI bar = toolbar();
    if (contains(bar, p)) {
        const ToolbarItem hit = toolbar_hit(bar, p, scale_);
        if (hit == ToolbarItem::None) return;
        // The item acts only on release over the same item (see on_left_up), so pressing and
        // sliding off cancels it.
        markup_.pressed = hit;
        host_.set_capture();
        invalidate_toolbar();
        return;
    }
    if (contains(selection_, p) && markup_.start(p)) {
        host_.set_capture();
        host_.invalidate(stroke_repaint_rect(markup_.current->bounds, scale_));
    }
}

void AreaCapture::on_mouse_move(PointI p) {
    if (closing_) return;
    if (dragging_) {
        const RectI old_rect = span_rect(drag_start_, drag_now_);
        const RectI old_label = size_label_rect(old_rect, width_, height_, scale_);
        drag_now_ = clamp(p);
        const RectI new_rect = span_rect(drag_start_, drag_now_);
        // Inflated by 1 because the outer frame is painted one pixel outside the rectangle. The
        // old and new size labels are repainted too, so a moving label leaves no trace.
        RectI area = unite(inflate(old_rect, 1), inflate(new_rect, 1));
        area = unite(area, old_label);
        area = unite(area, size_label_rect(new_rect, width_, height_, scale_));
        host_.invalidate(area);
        return;
    }
    if (!selected_) return;
    if (markup_.current) {
        // When extend yields the stroke's earlier bounds, both the old and new areas are
        // repainted, so a shape that shrinks is erased.
        if (const auto before = markup_.extend(p, selection_)) {
            host_.invalidate(unite(stroke_repaint_rect(*before, scale_),
                                   stroke_repaint_rect(markup_.current->bounds, scale_)));
        }
        return;
    }
    set_hover(toolbar_hit(toolbar(), p, scale_));
}

void AreaCapture::on_left_up(PointI p) {
    if (closing_) return;
    if (dragging_) {
        drag_now_ = clamp(p);
        dragging_ = false;
        const RectI r = span_rect(drag_start_, drag_now_);
        // A drag with zero width or height selects nothing and returns to the starting state, with
        // the hint shown again.
        if (r.width() != 0 && r.height() != 0) {
            selection_ = r;
            selected_ = true;
        }
        host_.release_capture();
        host_.invalidate({0, 0, width_, height_});
        return;
    }
    if (!selected_) return;
    if (markup_.current) {
        const auto before = markup_.extend(p, selection_);
        RectI area = stroke_repaint_rect(markup_.current->bounds, scale_);
        if (before) area = unite(area, stroke_repaint_rect(*before, scale_));
        markup_.commit();
        host_.release_capture();
        host_.invalidate(area);
        invalidate_toolbar();  // "Undo" lights up
        return;
    }
    if (markup_.pressed != ToolbarItem::None) {
        const ToolbarItem item = markup_.pressed;
        markup_.pressed = ToolbarItem::None;
        host_.release_capture();
        invalidate_toolbar();
        if (toolbar_hit(toolbar(), p, scale_) == item) act(item);
    }
}

void AreaCapture::on_right_up() { close(); }

void AreaCapture::on_mouse_leave() {
    if (markup_.hover == ToolbarItem::None) return;
    markup_.hover = ToolbarItem::None;
    if (selected_) invalidate_toolbar();
}

void AreaCapture::on_key_down(uint32_t vk, bool ctrl, bool repeat) {
    if (closing_) return;
    if (vk == kKeyEscape) {
        close();
        return;
    }
    if (!selected_ || markup_.current || markup_.pressed != ToolbarItem::None) return;
    if (vk == kKeyZ && ctrl && !repeat) {
        act(ToolbarItem::Undo);
    } else if (vk == kKeyEnter) {
        save();
    }
}

void AreaCapture::on_capture_lost() {
    // Losing capture mid-drag, mid-stroke or mid-press cancels the whole capture; at other times
    // it is ignored.
    if (dragging_ || markup_.current || markup_.pressed != ToolbarItem::None) close();
}

void AreaCapture::close() {
    // Repeated calls do nothing once closing_ is set.
    if (closing_) return;
    closing_ = true;
    host_.destroy();
}

void AreaCapture::on_destroyed() {
    // Reports Cancelled only when save has not already taken over the result.
    if (reported_) return;
    reported_ = true;
    host_.report(screenshots::SaveStatus::Cancelled);
}

// --- actions -----------------------------------------------------------------------

void AreaCapture::act(ToolbarItem item) {
    if (closing_ || !selected_) return;
    switch (item) {
        case ToolbarItem::Pen: markup_.tool = Tool::Pen; break;
        case ToolbarItem::Arrow: markup_.tool = Tool::Arrow; break;
        case ToolbarItem::Rectangle: markup_.tool = Tool::Rectangle; break;
        case ToolbarItem::Colour0:
        case ToolbarItem::Colour1:
        case ToolbarItem::Colour2:
            // Colour0..Colour2 map to stroke colour indexes 0..2.
            markup_.color = uint8_t(int(item) - int(ToolbarItem::Colour0));
            break;
        case ToolbarItem::Undo:
            if (const auto bounds = markup_.undo()) {
                host_.invalidate(stroke_repaint_rect(*bounds, scale_));
            }
            break;
        case ToolbarItem::Reselect:
            // Tool and colour stay.
            markup_.strokes.clear();
            markup_.current.reset();
            markup_.hover = markup_.pressed = ToolbarItem::None;
            selected_ = false;
            selection_ = {};
            // The whole overlay is repainted here, which covers the toolbar, so this case returns
            // before the toolbar refresh the other items need.
            host_.invalidate({0, 0, width_, height_});
            return;
        case ToolbarItem::Save: save(); return;
        case ToolbarItem::None: return;
    }
    invalidate_toolbar();
}

void AreaCapture::save() {
    if (closing_ || reported_ || !selected_) return;
    // Set before anything can fail, so on_destroyed will not report Cancelled; a failure below is
    // reported as Failed instead.
    reported_ = true;  // the result goes with the saver from here on
    // Burns the strokes into the frozen image with the whole selection as the dirty area, so every
    // stroke inside it is drawn before cropping.
    draw_strokes(host_.frozen_painter(), selection_);
    const FrozenPixels f = host_.frozen();
    std::vector<uint8_t> rgb;
    bool made = false;
    try {
        rgb = crop_rgb(f.pixels, f.width, f.height, f.stride, selection_);
        made = !rgb.empty();
    } catch (const std::bad_alloc&) {
        made = false;
    }
    // The saver is given the selection's size clipped to the frozen image.
    const RectI area = intersect(selection_, RectI{0, 0, f.width, f.height});
    if (!made || !host_.start_saver(std::move(rgb), uint32_t(area.width()),
                                    uint32_t(area.height()))) {
        host_.report(screenshots::SaveStatus::Failed);
    }
    close();
}

// --- painting ----------------------------------------------------------------------

void AreaCapture::draw_strokes(StrokePainter& painter, const RectI& dirty) const {
    // Each stroke is drawn twice: first with the outline width and outline colour, then with the
    // colour width and its own colour. Every stroke is clipped to the selection, and strokes whose
    // repaint area misses dirty are skipped.
    const int32_t outline = outline_pen_width(scale_);
    const int32_t inner = colour_pen_width(scale_);
    const auto draw = [&](const Stroke& st) {
        if (!intersects(stroke_repaint_rect(st.bounds, scale_), dirty)) return;
        // The modulo keeps an out-of-range colour index inside the table.
        const uint32_t colour = kStrokeColours[st.color % kStrokeColours.size()];
        for (int pass = 0; pass < 2; ++pass) {
            const int32_t w = pass == 0 ? outline : inner;
            const uint32_t c = pass == 0 ? kStrokeOutline : colour;
            switch (st.tool) {
                case Tool::Pen:
                    // A two-point pen stroke is drawn from its first point to one pixel to the
                    // right, so it shows as a dot; its second point is not used.
                    if (st.points.size() == 2) {
                        const std::array<PointI, 2> dot{st.points[0],
                                                        PointI{st.points[0].x + 1, st.points[0].y}};
                        painter.polyline(dot, w, c, selection_);
                    } else {
                        painter.polyline(st.points, w, c, selection_);
                    }
                    break;
                case Tool::Arrow: {
                    const auto head = arrow_head(st.points[0], st.points[1], scale_);
                    // When arrow_head yields nothing, the whole arrow is skipped for both passes,
                    // shaft included.
                    if (!head) return;
                    painter.polyline(std::span<const PointI>(st.points.data(), 2), w, c,
                                     selection_);
                    const std::array<PointI, 3> h{head->left, head->tip, head->right};
                    painter.polyline(h, w, c, selection_);
                    break;
                }
                case Tool::Rectangle: {
                    const RectI b = st.bounds;
                    // A rectangle with no width or height is not drawn.
                    if (b.right <= b.left || b.bottom <= b.top) return;
                    const std::array<PointI, 5> box{PointI{b.left, b.top}, PointI{b.right, b.top},
                                                    PointI{b.right, b.bottom},
                                                    PointI{b.left, b.bottom},
                                                    PointI{b.left, b.top}};
                    painter.polyline(box, w, c, selection_);
                    break;
                }
            }
        }
    };
    for (const Stroke& st : markup_.strokes) draw(st);
    if (markup_.current) draw(*markup_.current);
}

void AreaCapture::paint(CapturePainter& painter, const RectI& dirty) const {
    const RectI r = current_rect();
    if (r.empty()) {
        painter.copy_dimmed(dirty);
        if (!dragging_) {
            const RectI hint = hint_rect(width_, scale_);
            if (intersects(hint, dirty)) {
                painter.round_box(hint, scaled(14, scale_), kHintFill, kHintOutline);
                painter.text(hint, translate("Drag to select an area · Esc to cancel"),
                             kLightText);
            }
        }
        return;
    }
    const RectI inside = intersect(dirty, r);
    if (!inside.empty()) painter.copy_frozen(inside);
    // Dims the four bands around the selection: full-width bands above and below, and left and
    // right bands between r.top and r.bottom. Example: width 1920 and r = {100, 200, 300, 400}
    // give {0,0,1920,200}, {0,400,1920,height}, {0,200,100,400} and {300,200,1920,400}.
    const std::array<RectI, 4> bands{RectI{0, 0, width_, r.top},
                                     RectI{0, r.bottom, width_, height_},
                                     RectI{0, r.top, r.left, r.bottom},
                                     RectI{r.right, r.top, width_, r.bottom}};
    for (const RectI& band : bands) {
        const RectI part = intersect(band, dirty);
        if (!part.empty()) painter.copy_dimmed(part);
    }
    if (selected_) draw_strokes(painter, dirty);
    // The outer frame sits one pixel outside the selection frame, which is why drag repaints
    // inflate the rectangles by 1.
    painter.frame(inflate(r, 1), kOuterFrame);
    painter.frame(r, kSelectionFrame);
    if (label_shown()) {
        const RectI label = label_rect();
        if (intersects(label, dirty)) {
            painter.round_box(label, scaled(10, scale_), kLabelFill, kLabelOutline);
            // The label shows the rectangle's width and height.
            const std::string text =
                std::to_string(r.width()) + " \xC3\x97 " + std::to_string(r.height());
            painter.text(label, text, kLightText);
        }
    }
    if (selected_) paint_toolbar(painter);
}

void AreaCapture::paint_toolbar(CapturePainter& painter) const {
    const RectI bar = toolbar();
    const int32_t corner = scaled(14, scale_);
    painter.round_box(bar, corner, kToolbarFill, kToolbarOutline);
    for (int i = 0; i < kToolbarItems; ++i) {
        const auto item = ToolbarItem(i);
        const RectI box = toolbar_item_rect(bar, item, scale_);
        const bool hot = markup_.hover == item || markup_.pressed == item;
        if (item == ToolbarItem::Save) {
            const uint32_t fill = hot ? kSaveFillHot : kSaveFill;
            painter.round_box(box, corner, fill, fill);
        } else {
            bool current = false;
            // Items up to Rectangle are compared with the tool by integer value, so these items
            // and Tool must list the tools in the same order.
            if (i <= int(ToolbarItem::Rectangle)) current = int(markup_.tool) == i;
            else if (i <= int(ToolbarItem::Colour2))
                current = markup_.color == i - int(ToolbarItem::Colour0);
            if (hot || current) painter.round_box(box, corner, kItemHighlight, kItemHighlight);
        }
        if (i >= int(ToolbarItem::Colour0) && i <= int(ToolbarItem::Colour2)) {
            const int index = i - int(ToolbarItem::Colour0);
            // Swatches are centred squares at least 2 units wide. The current colour gets a frame,
            // and swatches carry no text.
            const int32_t side = std::max(scaled(13, scale_), 2);
            const int32_t x = box.left + (box.width() - side) / 2;
            const int32_t y = box.top + (box.height() - side) / 2;
            const RectI swatch{x, y, x + side, y + side};
            painter.fill(swatch, kStrokeColours[size_t(index)]);
            if (markup_.color == index) painter.frame(swatch, kLightText);
            continue;
        }
        // Undo is drawn dimmed while there are no committed strokes.
        const bool dim = item == ToolbarItem::Undo && markup_.strokes.empty();
        painter.text(box, translate(toolbar_label(item)), dim ? kDimText : kLightText);
    }
}

}  // namespace halvane::capture
