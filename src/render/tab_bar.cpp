/*
 * Lays out, hit-tests and paints the tab strip at the top of the panel. layout_tab_bar produces
 * all geometry: it decides which tabs take a place and divides the available width into equal
 * slots clamped to 24-34. It widens the shelf's slot by its badge, places slots left to right in
 * s.order, and pins the settings slot near the right edge. hit_test_tab_bar and draw_tab_bar
 * recompute that layout from the same state on each call, so hits land on the slots that were
 * drawn. The header-button and breadcrumb rectangles are derived from the panel width and the
 * current tab.
 */
#include "render/tab_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "text/translate.h"
#include "render/panel.h"

namespace halvane::render {

namespace {

constexpr float kStripLeft = 26;
constexpr float kSlotGap = 4;
constexpr float kSlotMax = 34;
constexpr float kSlotMin = 24;
constexpr float kIconSize = 18;
constexpr float kShelfClearWidth = 60;

// A switch is under way until progress reaches 1, and both its ends stay laid out until then.
bool switch_under_way(const TabBarState& s) { return s.switch_progress < 1; }

// Tabs that take a place in the strip: visible, current, or either end of a running switch.
// Settings never does, since it has its own fixed slot.
bool laid_out(const TabBarState& s, Tab tab) {
    if (!is_valid_tab(tab) || tab == Tab::Settings) return false;
    return tab_visible(s, tab) || tab == s.current_tab ||
           (switch_under_way(s) && (tab == s.switch_from || tab == s.switch_to));
}

float badge_extra(const TabBarState& s) {
    if (s.shelf_file_count == 0) return 0;
    // Extra shelf-slot width for the count badge: 18 for counts up to 9, 24 from 10 up.
    return s.shelf_file_count <= 9 ? 18.0f : 24.0f;
}

float available_width(const TabBarState& s) {
    const float pw = s.panel_width;
    if (s.current_tab == Tab::FileShelf && s.shelf_folder_open) return pw - 124 - 128;
    if (s.current_tab == Tab::Todo && s.todo_has_done)
        return pw - 64 - clear_done_width() - 4;
    return pw - 64;
}

// The badge part of a slot that the icon is centred beside.
float icon_badge(const TabBarLayout& l, Tab tab) {
    return tab == Tab::FileShelf ? l.badge_extra : 0.0f;
}

float icon_x(const TabBarLayout& l, Tab tab) {
    const TabSlot& slot = l.slots[tab_id(tab)];
    // Centres the 18-wide icon in the slot minus its badge part. A slot at x 26, width 52, badge
    // 18 gives 26 + (52 - 18 - 18) / 2 = 34.
    return slot.x + (slot.width - icon_badge(l, tab) - kIconSize) / 2;
}

Colour tab_icon_colour(float h) {
    // h from 0 to 1 moves from a dim rgb(152, 152, 158) to rgb(245, 245, 247). Callers clamp h so
    // the bytes stay in range.
    const auto r = static_cast<uint8_t>(std::lround(152 + 93 * h));
    const auto b = static_cast<uint8_t>(std::lround(158 + 89 * h));
    return rgb(r, r, b);
}

}  // namespace

// Returns 0 for an invalid tab.
int tab_icon(Tab tab) { return is_valid_tab(tab) ? tab_row(tab).icon : 0; }

bool tab_visible(const TabBarState& s, Tab tab) { return (s.visible & tab_bit(tab)) != 0; }

// The same test as laid_out but with Settings included, so the settings icon is drawn and
// hit-tested in its fixed slot.
bool tab_drawn(const TabBarState& s, Tab tab) {
    if (!is_valid_tab(tab)) return false;
    return tab_visible(s, tab) || tab == s.current_tab ||
           (switch_under_way(s) && (tab == s.switch_from || tab == s.switch_to));
}

float clear_done_width() { return ui_is_english() ? 90.0f : 104.0f; }

TabBarLayout layout_tab_bar(const TabBarState& s) {
    TabBarLayout l;
    const bool shelf_laid_out = laid_out(s, Tab::FileShelf);
    // The badge widens the strip only when the shelf itself is laid out.
    l.badge_extra = shelf_laid_out ? badge_extra(s) : 0.0f;

    int n = 0;
    for (int id = 0; id < kTabCount; ++id) {
        l.laid_out[id] = laid_out(s, static_cast<Tab>(id));
        n += l.laid_out[id] ? 1 : 0;
    }
    if (n > 0) {
        const float a = available_width(s);
        // An equal share after the left margin, the n - 1 gaps and the badge. Available 400 with 5
        // tabs and no badge gives (400 - 26 - 16) / 5 = 71.6, clamped to 34. The floor of 24 holds
        // even when the slots then exceed the available width.
        const float e = (a - kStripLeft - kSlotGap * static_cast<float>(n - 1) - l.badge_extra) /
                        static_cast<float>(n);
        l.slot_width = std::clamp(e, kSlotMin, kSlotMax);
    }

    float x = kStripLeft;
    bool placed[kTabCount] = {};
    // Only the first occurrence of each valid non-settings tab in s.order is placed. Tabs not laid
    // out get a slot at the current x without advancing it, so they have a position but take no
    // space.
    for (Tab tab : s.order) {
        if (!is_valid_tab(tab) || tab == Tab::Settings || placed[tab_id(tab)]) continue;
        const uint8_t id = tab_id(tab);
        placed[id] = true;
        if (l.laid_out[id]) {
            const float w = l.slot_width + (tab == Tab::FileShelf ? l.badge_extra : 0.0f);
            l.slots[id] = TabSlot{x, w};
            x += w + kSlotGap;
        } else {
            l.slots[id] = TabSlot{x, l.slot_width};
        }
    }
    // strip_end drops the trailing gap; with no tabs it is the left margin.
    l.strip_end = n > 0 ? x - kSlotGap : kStripLeft;
    // Settings is pinned 60 from the right edge and 34 wide, whatever the order.
    l.slots[tab_id(Tab::Settings)] = TabSlot{s.panel_width - 60, 34};
    return l;
}

TabSlot tab_slot(const TabBarState& s, Tab tab) {
    if (!is_valid_tab(tab)) return TabSlot{};
    return layout_tab_bar(s).slots[tab_id(tab)];
}

RectF header_button_rect(const TabBarState& s) {
    const float pw = s.panel_width;
    // The shelf's Clear button exists whenever files are present, whichever folder is open, at the
    // position where draw_tab_bar paints it.
    if (s.current_tab == Tab::FileShelf && s.shelf_file_count > 0)
        return RectF{pw - 124, 10, kShelfClearWidth, 24};
    if (s.current_tab == Tab::Todo && s.todo_has_done) {
        const float w = clear_done_width();
        return RectF{pw - 64 - w, 10, w, 24};
    }
    return RectF{};
}

RectF breadcrumb_rect(float tab_strip_end, float panel_width) {
    const float x = tab_strip_end + 16;
    // The breadcrumb starts 16 past the strip. It is at most 130 wide and ends before the area 124
    // + 4 from the right edge, falling to width 0 once the strip reaches that far.
    const float w = std::clamp(panel_width - 124 - 4 - x, 0.0f, 130.0f);
    return RectF{x, 10, w, 24};
}

int hit_test_tab_bar(const TabBarState& s, float x, float y) {
    // Returns a tab id, kHitHeaderButton, kHitBreadcrumb or kHitNone. The negated range test also
    // rejects NaN. Checks run header button first, then breadcrumb, then tabs, so an overlap goes
    // to the earlier one.
    if (!(y >= 0 && y < kTabBarBand && x >= 0 && x < s.panel_width)) return kHitNone;
    if (header_button_rect(s).contains(x, y)) return kHitHeaderButton;
    const TabBarLayout l = layout_tab_bar(s);
    const bool breadcrumb_shown = s.current_tab == Tab::FileShelf && s.shelf_folder_open;
    if (breadcrumb_shown && breadcrumb_rect(l.strip_end, s.panel_width).contains(x, y))
        return kHitBreadcrumb;
    for (int id = 0; id < kTabCount; ++id) {
        if (!tab_drawn(s, static_cast<Tab>(id))) continue;
        const TabSlot& slot = l.slots[id];
        // Only x is tested here, since the y band was checked on entry.
        if (x >= slot.x && x < slot.x + slot.width) return id;
    }
    return kHitNone;
}

void draw_tab_bar(PaintContext& ctx, const TabBarState& s, float ease) {
    // ease is the bar's overall opacity and multiplies everything drawn below.
    if (ease <= kInvisible) return;
    const TabBarLayout l = layout_tab_bar(s);
    const float o = ease;

    // 1. Selection indicator, gliding between the two tabs of the switch.
    if (is_valid_tab(s.switch_from) && is_valid_tab(s.switch_to)) {
        // Adding 9 gives the icon's centre. The 10-wide bar, offset by -5, glides linearly, so
        // centres 43 and 83 at p = 0.5 put it at 63 - 5 = 58.
        const float c_from = icon_x(l, s.switch_from) + 9;
        const float c_to = icon_x(l, s.switch_to) + 9;
        const float p = static_cast<float>(s.switch_progress);
        fill_round_rect(ctx, c_from + (c_to - c_from) * p - 5, 33, 10, 1.5f, 0.75f, TextSecondary,
                        o, 0);
    }

    // 2. Drag pill and drop marker.
    if (s.drag.dragging() && is_valid_tab(s.drag.tab)) {
        const TabSlot& d = l.slots[tab_id(s.drag.tab)];
        // The pill covers the dragged tab's slot, rounded by half its 22 height, or by half its
        // width when that is narrower.
        fill_round_rect(ctx, d.x, 10, d.width, 22, std::min(d.width, 22.0f) / 2, ControlFill, o, 0);
        const DropTarget& drop = s.drag.target;
        if (drop.side != DropSide::None && is_valid_tab(drop.tab)) {
            const TabSlot& t = l.slots[tab_id(drop.tab)];
            // The 2-wide marker sits 2 outside the target slot on the chosen side, moved 1 left so
            // it is centred on that point.
            const float mx = (drop.side == DropSide::After ? t.x + t.width + 2 : t.x - 2) - 1;
            fill_round_rect(ctx, mx, 10, 2, 24, 1, DropMarker, o, 0);
        }
    }

    // 3-5. Icons, the focus timer's dot and the shelf's count badge.
    for (int id = 0; id < kTabCount; ++id) {
        const Tab tab = static_cast<Tab>(id);
        if (!tab_drawn(s, tab)) continue;
        const float ix = icon_x(l, tab);
        // Icon brightness follows its page's opacity during a switch, and hovering lifts it to at
        // least 0.55.
        float h = notch::page_opacity(tab, s.switch_from, s.switch_to, s.switch_progress);
        if (s.hover_target == id) h = std::max(h, 0.55f);
        h = std::clamp(h, 0.0f, 1.0f);
        draw_icon(ctx, tab_icon(tab), ix, 12, tab_icon_colour(h), o, 0);
        if (tab == Tab::FocusTimer && s.timer_running) {
            fill_round_rect(ctx, ix + 17, 25, 5, 5, 2.5f,
                            s.timer_on_break ? AccentGreen : hex(0xFF9F0A), o, 0);
        }
    }
    if (s.shelf_file_count > 0 && l.laid_out[tab_id(Tab::FileShelf)]) {
        const TabSlot& slot = l.slots[tab_id(Tab::FileShelf)];
        // The badge is 16 wide for one digit and 22 for more, right-aligned 8 inside the slot that
        // was widened by 18 or 24 for it.
        const float b = s.shelf_file_count <= 9 ? 16.0f : 22.0f;
        const float bx = slot.x + slot.width - b - 8;
        fill_round_rect(ctx, bx, 15, b, 14, std::min(14.0f, b) / 2, ControlFill, o, 0);
        const std::string count = std::to_string(s.shelf_file_count);
        draw_text_line(ctx, FontSlot::Font11m, count, TextPrimary, bx, 14, b, 16,
                       TextAlign::Centre, o, 0);
    }

    // 6. Header buttons, faded with their page.
    const float pw = s.panel_width;
    auto header = [&](Tab tab, std::string_view label, float x, float w) {
        const float po =
            notch::page_opacity(tab, s.switch_from, s.switch_to, s.switch_progress) * o;
        // Each header button fades with its own page, so it disappears as a switch leaves that
        // page.
        if (po <= kInvisible) return;
        // The hover fill shows only when the hovered header button belongs to the current tab.
        const bool hovered = s.hover_target == kHitHeaderButton && s.current_tab == tab;
        if (hovered) fill_round_rect(ctx, x, 10, w, 24, std::min(24.0f, w) / 2, ControlFill, po, 0);
        draw_text_line(ctx, FontSlot::Font12, translate(label), hovered ? TextPrimary : TextSecondary,
                       x, 12, w, 20, TextAlign::Centre, po, 0);
    };
    // The same rectangle header_button_rect returns for the shelf, so painting and hit-testing
    // match.
    if (s.shelf_file_count > 0) header(Tab::FileShelf, "Clear", pw - 124, kShelfClearWidth);
    if (s.todo_has_done) {
        const float w = clear_done_width();
        header(Tab::Todo, "Clear Done", pw - 64 - w, w);
    }
}

}  // namespace halvane::render
