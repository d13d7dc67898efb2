#pragma once
// The Clipboard page (tab 7): the history as at most five rows, the footer
// with the recording and image toggles, Clear and the status line. Painting
// and input read the same geometry (page coordinates in layout units).

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/geometry.h"
#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_host.h"
#include "render/paint.h"

namespace halvane::clipboard {

// Hover targets (ClipboardHistory::hover).
enum ClipboardTarget : int {
    kTargetNone = 0,
    kTargetHistoryToggle = 1,
    kTargetImagesToggle = 2,
    kTargetClear = 3,
    kTargetRow = 4,
    kTargetPin = 5,
    kTargetDelete = 6,
};

// Geometry of the list and the footer.
inline constexpr float kListTop = 54;
inline constexpr float kListBottom = 199;
inline constexpr float kRowPitch = 29;
inline constexpr float kRowHeight = 26;
inline constexpr float kListLeft = 24;
inline constexpr float kListRight = 516;
inline constexpr float kPinX = 460;
inline constexpr float kDeleteX = 488;
inline constexpr float kFooterTop = 208;
inline constexpr float kFooterHeight = 24;

struct ClipboardHit {
    int target = kTargetNone;
    size_t row = 0;  // entry index, for the row, pin and delete targets

    friend bool operator==(const ClipboardHit&, const ClipboardHit&) = default;
};

// The element under a page point.
ClipboardHit clipboard_hit_test(const ClipboardHistory& history, PointF page);

// Hover from a page point, or none (the pointer left or the page is not
// the gated current page). True when the target or its row changed.
bool clipboard_hover(ClipboardHistory& history, std::optional<PointF> page);

// A left click at a page point: performs the element's action and makes it
// the hover target. True when something visible may have changed.
bool clipboard_click(ClipboardHistory& history, ClipboardHost& host, PointF page);

// One wheel message: one row per message whatever its size (delta < 0
// scrolls down). True when the scroll position changed.
bool clipboard_wheel(ClipboardHistory& history, int delta);

// The status line: the status text, else the hover hint, else empty.
// English; translated at the point of drawing.
std::string_view clipboard_status_text(const ClipboardHistory& history);

// The page painter.
void clipboard_paint(render::PaintContext& ctx, const ClipboardHistory& history, float opacity,
                     float dx);

}  // namespace halvane::clipboard
