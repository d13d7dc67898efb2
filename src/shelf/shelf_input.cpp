// Pointer input of the File Shelf page: hover, press, drag, click, wheel and
// files of another program dragged over the page.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shelf/shelf_page.h"

namespace halvane::shelf {

// Reports whether any hover field held a value before the reset, so a caller can skip the repaint
// when nothing was hovered.
bool ShelfPage::clear_hover() {
    const bool changed = hover_card != -1 || hover_badge != -1 || zone_hover;
    hover_card = -1;
    hover_badge = -1;
    zone_hover = false;
    return changed;
}

// Reads press.pressed before the reset wipes it. Only a card press calls set_capture in on_press,
// so a drop-zone or badge press releases nothing here.
void ShelfPage::cancel_press(ShelfHost& host) {
    const bool held = press.pressed;
    press = CardPress{};
    dragging = false;
    internal_target = -1;
    pressed_element = -1;
    pressed_badge = -1;
    if (held) host.release_capture();
}

void ShelfPage::reset_transient(ShelfHost& host) {
    clear_hover();
    cancel_press(host);
    external_target = -1;
}

// Takes the pressed card's paths before press is reset, and checks the index against the current
// cards in case the list shrank. Capture is released and the page repainted even when no paths
// were found and no drag goes to the system.
void ShelfPage::hand_off_drag(ShelfHost& host) {
    const std::span<const ShelfItem> cards = shown();
    std::vector<std::string> paths;
    if (press.card >= 0 && static_cast<size_t>(press.card) < cards.size())
        paths = item_paths(cards[static_cast<size_t>(press.card)]);
    press = CardPress{};
    dragging = false;
    internal_target = -1;
    if (!paths.empty()) host.request_drag_out(std::move(paths));
    host.release_capture();
    host.invalidate();
}

void ShelfPage::on_move(PointF p, bool inside_panel, ShelfHost& host) {
    bool changed = false;
    // The latest pointer position is stored on every move, so the floating card can be painted
    // where the pointer is.
    if (press.pressed) {
        press.pointer = p;
        // A drag starts once the pointer is kDragThreshold or more (straight-line distance) from
        // the press point. For example, a move of (3, 4) is a distance of 5.
        if (!dragging && std::hypot(p.x - press.press_point.x, p.y - press.press_point.y) >=
                             kDragThreshold) {
            dragging = true;
            changed = true;
        }
        if (dragging) {
            // Leaving the panel, or any drag inside an open folder, hands the files to the system
            // drag instead of grouping them within the page.
            if (!inside_panel || folder_open) {
                hand_off_drag(host);
                return;
            }
            const CardHit hit = hit_card(shown().size(), scroll, p);
            // The pressed card is never its own target, so a card cannot be grouped with itself.
            internal_target = hit.card >= 0 && hit.card != press.card ? hit.card : -1;
            changed = true;  // the floating card follows the pointer
        }
    }

    const std::span<const ShelfItem> cards = shown();
    int card = -1;
    int badge = -1;
    bool zone = false;
    // With no cards, the drop zone is the only thing that can be hovered.
    if (cards.empty()) {
        zone = kDropZone.contains(p);
    } else {
        const CardHit hit = hit_card(cards.size(), scroll, p);
        card = hit.card;
        // hover_badge holds the index of the card whose badge is under the pointer, or -1 when the
        // pointer is over no badge.
        badge = hit.badge ? hit.card : -1;
    }
    if (card != hover_card || badge != hover_badge || zone != zone_hover) changed = true;
    hover_card = card;
    hover_badge = badge;
    zone_hover = zone;
    if (changed) host.invalidate();
}

bool ShelfPage::on_press(PointF p, ShelfHost& host) {
    const std::span<const ShelfItem> cards = shown();
    if (cards.empty()) {
        if (!kDropZone.contains(p)) return false;
        pressed_element = kPressedDropZone;
        host.invalidate();
        return true;
    }
    const CardHit hit = hit_card(cards.size(), scroll, p);
    if (hit.card < 0) return false;
    // A badge press is not taken and gets no capture. It is only recorded, and complete_click
    // matches it on release.
    if (hit.badge) {  // acts on release
        pressed_badge = hit.card;
        return false;
    }
    // press_point and pointer both start at p, so the drag distance starts from zero.
    press = CardPress{true, hit.card, p, p};
    dragging = false;
    host.set_capture();
    return true;
}

void ShelfPage::on_release(PointF p, ShelfHost& host) {
    // Snapshots the drop-zone and badge presses before clearing them. The card field is filled in
    // below only for a card press.
    Pressed was{pressed_element, -1, pressed_badge};
    pressed_element = -1;
    pressed_badge = -1;
    if (was.element != -1) host.invalidate();

    if (press.pressed) {
        was.card = press.card;
        const bool dragged = dragging;
        const int from = press.card;
        const int target = internal_target;
        press = CardPress{};
        dragging = false;
        internal_target = -1;
        host.release_capture();
        // A finished drag groups the card into its target only at top level. Releasing outside the
        // window also closes the panel, and no click follows a drag.
        if (dragged) {
            if (target >= 0 && from >= 0 && !folder_open)
                group_items(static_cast<size_t>(from), static_cast<size_t>(target));
            if (host.cursor_outside_window()) host.close_panel();
            host.invalidate();
            return;
        }
    }
    complete_click(p, host, was);
}

// A click acts on the element under the release point when the press was on
// that same element.
void ShelfPage::complete_click(PointF p, ShelfHost& host, Pressed pressed) {
    // A release outside the window closes the panel instead of acting on anything.
    if (host.cursor_outside_window()) {
        host.close_panel();
        return;
    }
    // When the open folder's group was removed or flattened, closing the folder is the whole
    // action.
    if (folder_open && open_group() == nullptr) {  // the group is gone
        close_folder();
        host.invalidate();
        return;
    }
    const std::span<const ShelfItem> cards = shown();
    if (cards.empty()) {
        // The file dialog opens only when both the press and the release were on the drop zone.
        if (pressed.element == kPressedDropZone && kDropZone.contains(p)) {
            const std::vector<std::string> chosen = host.choose_files();
            if (!chosen.empty()) add_paths(chosen, host);
        }
        return;
    }
    const CardHit hit = hit_card(cards.size(), scroll, p);
    // The release must hit the same card part that was pressed. For example, a press on card 2's
    // body followed by a release on card 2's badge compares 2 with pressed.badge, which is -1, so
    // nothing happens.
    if (hit.card < 0 || hit.card != (hit.badge ? pressed.badge : pressed.card)) return;
    const size_t i = static_cast<size_t>(hit.card);
    if (hit.badge) {
        if (folder_open) {
            remove_member(folder_index, i);
        } else {
            remove_item(i);
        }
    } else if (!folder_open && cards[i].is_group()) {
        open_folder(i);
    } else {
        host.open_path(cards[i].path);
    }
    host.invalidate();
}

void ShelfPage::on_right_click(PointF p, ShelfHost& host) {
    // Right clicks with y below 50 are ignored.
    if (p.y < 50) return;
    const std::span<const ShelfItem> cards = shown();
    const CardHit hit = hit_card(cards.size(), scroll, p);
    if (hit.card < 0) return;
    const ShelfItem& item = cards[static_cast<size_t>(hit.card)];
    // A group card reveals its first member.
    host.reveal_path(item.is_group() ? item.members.front().path : item.path);
}

void ShelfPage::on_wheel(PointF p, float delta, ShelfHost& host) {
    if (p.y < kCardY) return;
    // One notch (a delta of 120) moves scroll back by 60. The result is clamped to the range 0 to
    // max_scroll for the cards now shown.
    const float next = std::clamp(scroll - 0.5f * delta, 0.0f, max_scroll(shown().size()));
    // No repaint happens when clamping left scroll unchanged, for example when scrolling back
    // while already at 0.
    if (next == scroll) return;
    scroll = next;
    host.invalidate();
}

void ShelfPage::on_drag_over(PointF p, ShelfHost& host) {
    int target = -1;
    // External drops target top-level items only, so there is never a target while a folder is
    // open. The page repaints only when the target changes.
    if (!folder_open && !items.empty()) target = hit_card(items.size(), scroll, p).card;
    if (target == external_target) return;
    external_target = target;
    host.invalidate();
}

}  // namespace halvane::shelf
