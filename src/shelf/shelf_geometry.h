#pragma once
// The File Shelf page's geometry: the card strip, the hit rules shared by
// painting and input, and how a name is shortened to fit a card.
//
// Coordinates are page coordinates in DIP: x from the page's left edge (page
// width 540), y from the panel's top with the content slide undone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/geometry.h"

namespace halvane::shelf {

inline constexpr float kPageWidth = 540;
inline constexpr float kCardWidth = 120;
inline constexpr float kCardHeight = 118;
inline constexpr float kCardGap = 12;
inline constexpr float kCardY = 62;
inline constexpr float kCardRadius = 14;
inline constexpr float kStripView = 516;  // visible strip width before it scrolls
inline constexpr float kDragThreshold = 4;
inline constexpr float kBadgeDx = 16;
inline constexpr float kBadgeY = 76;
inline constexpr float kBadgeHitRadius = 10;
// The empty shelf's drop zone, [24, 516) x [62, 228).
inline constexpr RectF kDropZone{24, 62, 492, 166};

// pressed_element ids used by the shelf.
inline constexpr int kPressedDropZone = 200;
// A right click reveals a card only from this window y down (the tab bar and
// the gap under it are not the strip's).
inline constexpr float kRevealTop = 50;
constexpr bool in_reveal_band(float window_y) { return window_y >= kRevealTop; }

// Width of a strip of n cards (0 for none).
float strip_width(size_t count);
// How far the strip can scroll: max(T - 516, 0).
float max_scroll(size_t count);
// Left edge of card `index` of `count`: centred while the strip fits, else
// starting at 12 and moved left by the scroll.
float card_x(size_t count, size_t index, float scroll);

struct CardHit {
    int card = -1;       // -1: no card
    bool badge = false;  // the card's remove badge (takes precedence over the card)
    friend bool operator==(const CardHit&, const CardHit&) = default;
};
CardHit hit_card(size_t count, float scroll, PointF p);

// Where a thumbnail of w x h lands on a card at (x, y): fitted into 96 x 48,
// centred in (x + 12, y + 10, 96, 48). Zero-sized images give an empty box.
RectF thumbnail_rect(uint32_t width, uint32_t height, float x, float y);

// A name as shown on a card: at most 16 characters, keeping a short extension.
std::string shorten_name(std::string_view name);

}  // namespace halvane::shelf
