#pragma once
// The strokes drawn on a selected area: pen paths, arrows and rectangles in
// three colours, at most 64 of them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/geometry.h"
#include "capture/capture_geometry.h"

namespace halvane::capture {

enum class Tool : uint8_t { Pen, Arrow, Rectangle };

// 0 #FFD300, 1 #FF3549, 2 #00D5FF (0xRRGGBB).
inline constexpr std::array<uint32_t, 3> kStrokeColours = {0xFFD300, 0xFF3549, 0x00D5FF};
inline constexpr uint32_t kStrokeOutline = 0x1B181C;
inline constexpr size_t kMaxStrokes = 64;
inline constexpr size_t kMaxPenPoints = 4096;

struct Stroke {
    Tool tool = Tool::Pen;
    uint8_t color = 0;
    // Pen: the path; Arrow and Rectangle: start and current end.
    std::vector<PointI> points;
    // Min and max of the points, both inclusive.
    RectI bounds;
};

struct Markup {
    std::vector<Stroke> strokes;  // committed, oldest first
    std::optional<Stroke> current;
    Tool tool = Tool::Rectangle;
    uint8_t color = 0;
    ToolbarItem hover = ToolbarItem::None;
    ToolbarItem pressed = ToolbarItem::None;

    // A new stroke at p with the current tool and colour; false at 64 strokes.
    bool start(PointI p);
    // Extends the current stroke with p clamped into the selection. Returns
    // the bounds before the change when the stroke changed.
    std::optional<RectI> extend(PointI p, const RectI& selection);
    // Ends the current stroke, keeping it when the tool's rule allows.
    bool commit();
    // Removes the last committed stroke; its bounds, or none.
    std::optional<RectI> undo();
};

}  // namespace halvane::capture
