/*
 * Lays out the shelf's single row of fixed-width cards: total width, scroll limit, each card's
 * left edge, and hit testing of a card and its remove badge. It also fits thumbnails into a 96 x
 * 48 box and shortens names by code points. hit_card places cards through card_x, so input uses
 * the same positions as anything else that calls it.
 */
#include "shelf/shelf_geometry.h"

#include <algorithm>
#include <vector>

#include "base/text.h"

namespace halvane::shelf {

float strip_width(size_t count) {
    if (count == 0) return 0;
    const float n = static_cast<float>(count);
    // Three cards give 120 * 3 + 12 * 2 = 384.
    return kCardWidth * n + kCardGap * (n - 1);
}

// Five cards are 648 wide, so the strip scrolls up to 132.
float max_scroll(size_t count) { return std::max(strip_width(count) - kStripView, 0.0f); }

float card_x(size_t count, size_t index, float scroll) {
    const float total = strip_width(count);
    const float over = total - kStripView;
    // The scroll is clamped to [0, over]. Three cards fit and start at (540 - 384) / 2 = 78; with
    // five and scroll 50 the first starts at 12 - 50 = -38.
    const float first =
        over > 0 ? kCardGap - std::min(over, std::max(scroll, 0.0f)) : (kPageWidth - total) / 2;
    return first + (kCardWidth + kCardGap) * static_cast<float>(index);
}

CardHit hit_card(size_t count, float scroll, PointF p) {
    if (p.y < kCardY || p.y > kCardY + kCardHeight) return {};
    for (size_t i = 0; i < count; ++i) {
        const float x = card_x(count, i, scroll);
        // Card edges count as hits; points in the gaps hit nothing.
        if (p.x < x || p.x > x + kCardWidth) continue;
        const float bx = p.x - (x + kBadgeDx);
        const float by = p.y - kBadgeY;
        // The badge circle is tested only inside the card already hit.
        const bool badge = bx * bx + by * by <= kBadgeHitRadius * kBadgeHitRadius;
        return CardHit{static_cast<int>(i), badge};
    }
    return {};
}

RectF thumbnail_rect(uint32_t width, uint32_t height, float x, float y) {
    if (width == 0 || height == 0) return RectF{x + 12 + 48, y + 10 + 24, 0, 0};
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The tighter axis sets the scale: 200 x 50 gives min(0.48, 0.96), drawn 96 x 24 and moved
    // down 12 to centre it.
    const float scale = std::min(96 / w, 48 / h);
    const float dw = w * scale;
    const float dh = h * scale;
    return RectF{x + 12 + (96 - dw) / 2, y + 10 + (48 - dh) / 2, dw, dh};
}

// --- names ----------------------------------------------------------------------

namespace {

std::vector<std::string_view> code_points(std::string_view s) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        // Each step takes one whole UTF-8 code point, so shortening never cuts inside a character.
        next_code_point(s, i);
        out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::string join(const std::vector<std::string_view>& cps, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < cps.size(); ++i) out += cps[i];
    return out;
}

}  // namespace

std::string shorten_name(std::string_view name) {
    const std::vector<std::string_view> cps = code_points(name);
    const size_t n = cps.size();
    if (n <= 16) return std::string(name);
    size_t dot = n;
    for (size_t i = n; i-- > 0;) {
        if (cps[i] == ".") {
            dot = i;
            break;
        }
    }
    if (dot != n && dot != 0 && dot != n - 1) {
        const size_t e = n - dot;  // the extension part, dot included
        // A 20-character name ending ".pdf" has e = 4 and keeps 9 characters, "..." and ".pdf", 16
        // in all; otherwise 13 characters and "..." are kept.
        if (e < 12) return join(cps, 0, 13 - e) + "..." + join(cps, dot, n);
    }
    return join(cps, 0, 13) + "...";
}

}  // namespace halvane::shelf
