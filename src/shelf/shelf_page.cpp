#include "shelf/shelf_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "text/translate.h"
#include "base/text.h"

namespace halvane::shelf {

using render::Colour;
using render::FontSlot;
using render::hex;
using render::PaintContext;
using render::TextAlign;

// --- geometry -------------------------------------------------------------------

float strip_width(size_t count) {
    if (count == 0) return 0;
    const float n = static_cast<float>(count);
    return kCardWidth * n + kCardGap * (n - 1);
}

float max_scroll(size_t count) { return std::max(strip_width(count) - kStripView, 0.0f); }

float card_x(size_t count, size_t index, float scroll) {
    const float total = strip_width(count);
    const float over = total - kStripView;
    const float first =
        over > 0 ? kCardGap - std::min(over, std::max(scroll, 0.0f)) : (kPageWidth - total) / 2;
    return first + (kCardWidth + kCardGap) * static_cast<float>(index);
}

CardHit hit_card(size_t count, float scroll, PointF p) {
    if (p.y < kCardY || p.y > kCardY + kCardHeight) return {};
    for (size_t i = 0; i < count; ++i) {
        const float x = card_x(count, i, scroll);
        if (p.x < x || p.x > x + kCardWidth) continue;
        const float bx = p.x - (x + kBadgeDx);
        const float by = p.y - kBadgeY;
        const bool badge = bx * bx + by * by <= kBadgeHitRadius * kBadgeHitRadius;
        return CardHit{static_cast<int>(i), badge};
    }
    return {};
}

std::string_view card_subtitle(const ShelfItem& item) {
    return ui_is_english() ? item.size_label : item.size_label_ru;
}

RectF thumbnail_rect(uint32_t width, uint32_t height, float x, float y) {
    if (width == 0 || height == 0) return RectF{x + 12 + 48, y + 10 + 24, 0, 0};
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float scale = std::min(96 / w, 48 / h);
    const float dw = w * scale;
    const float dh = h * scale;
    return RectF{x + 12 + (96 - dw) / 2, y + 10 + (48 - dh) / 2, dw, dh};
}

// --- page: model operations -------------------------------------------------------

const ShelfItem* ShelfPage::open_group() const {
    if (!folder_open || folder_index >= items.size()) return nullptr;
    const ShelfItem& g = items[folder_index];
    return g.is_group() ? &g : nullptr;
}

std::span<const ShelfItem> ShelfPage::shown() const {
    if (const ShelfItem* g = open_group()) return g->members;
    return items;
}

namespace {

// Paths already on a card, by path_key: one look-up per dropped path, so a
// large drop onto a large shelf stays linear.
class PathSet {
public:
    void add(std::string_view path) {
        if (!path.empty()) keys_.insert(path_key(path));
    }
    void add_all(std::span<const ShelfItem> items) {
        keys_.reserve(keys_.size() + items.size());
        for (const ShelfItem& it : items) add(it.path);
    }
    // False when the path was there already.
    bool insert(std::string_view path) { return keys_.insert(path_key(path)).second; }

private:
    std::unordered_set<std::string> keys_;
};

}  // namespace

size_t ShelfPage::add_paths(std::span<const std::string> paths, ShelfHost& host) {
    size_t added = 0;
    bool any = false;
    PathSet known;

    if (open_group() != nullptr) {
        ShelfItem& group = items[folder_index];
        known.add_all(group.members);
        for (const std::string& p : paths) {
            if (p.empty()) continue;
            any = true;
            if (!storable_path(p) || !known.insert(p)) continue;
            group.members.push_back(make_item(p, meta_));
            ++added;
        }
        set_group_label(group);
    } else {
        // Dropped onto a card?
        std::optional<size_t> target;
        if (!items.empty() && host.shelf_tab_current()) {
            if (const std::optional<PointF> c = host.cursor_page_position();
                c && c->y >= kCardY && c->y <= kCardY + kCardHeight) {
                for (size_t i = 0; i < items.size(); ++i) {
                    const float x = card_x(items.size(), i, scroll);
                    if (x <= c->x && c->x <= x + kCardWidth) {
                        target = i;
                        break;
                    }
                }
            }
        }
        // The paths a new one must differ from: the target's own path or
        // members, else every top-level item's.
        if (target) {
            const ShelfItem& t = items[*target];
            if (t.is_group()) {
                known.add_all(t.members);
            } else {
                known.add(t.path);  // a file dropped on its own card
            }
        } else {
            known.add_all(items);
        }
        for (const std::string& p : paths) {
            if (p.empty()) continue;
            any = true;
            if (!storable_path(p) || !known.insert(p)) continue;
            if (target) {
                ShelfItem& t = items[*target];
                if (t.is_group()) {
                    t.members.push_back(make_item(p, meta_));
                    set_group_label(t);
                } else {
                    std::vector<ShelfItem> members;
                    members.push_back(std::move(t));
                    members.push_back(make_item(p, meta_));
                    t = make_group(std::move(members));
                }
            } else {
                items.push_back(make_item(p, meta_));
            }
            ++added;
        }
    }

    external_target = -1;
    if (any) host.show_shelf_tab();
    host.invalidate();
    return added;
}

void ShelfPage::group_items(size_t from, size_t to) {
    const size_t n = items.size();
    if (from == to || from >= n || to >= n) return;
    ShelfItem moved = std::move(items[from]);
    items.erase(from);
    if (from < to) --to;
    ShelfItem& t = items[to];
    if (t.is_group()) {
        if (moved.is_group()) {
            for (ShelfItem& m : moved.members) t.members.push_back(std::move(m));
        } else {
            t.members.push_back(std::move(moved));
        }
        set_group_label(t);
    } else if (moved.is_group()) {
        moved.members.insert(moved.members.begin(), std::move(t));
        set_group_label(moved);
        t = std::move(moved);
    } else {
        std::vector<ShelfItem> members;
        members.push_back(std::move(t));
        members.push_back(std::move(moved));
        t = make_group(std::move(members));
    }
    internal_target = -1;
    clear_hover();
    clamp_scroll();
}

void ShelfPage::remove_member(size_t group, size_t member) {
    if (group >= items.size()) return;
    ShelfItem& g = items[group];
    if (!g.is_group() || member >= g.members.size()) return;
    g.members.erase(g.members.begin() + static_cast<std::ptrdiff_t>(member));
    if (g.members.size() >= 2) {
        set_group_label(g);
        hover_card = -1;
        hover_badge = -1;
        return;
    }
    if (g.members.size() == 1) {
        ShelfItem last = std::move(g.members.front());
        g = std::move(last);
    } else {
        items.erase(group);
    }
    close_folder();
}

void ShelfPage::remove_item(size_t index) {
    if (index >= items.size()) return;
    items.erase(index);
    if (folder_open) {
        if (folder_index == index) {
            folder_open = false;
        } else if (folder_index > index) {
            --folder_index;
        }
    }
    if (items.size() < 5) scroll = 0;
    clamp_scroll();
    clear_hover();
}

void ShelfPage::clear() {
    items.clear();
    folder_open = false;
    folder_index = 0;
    scroll = 0;
    internal_target = -1;
    external_target = -1;
    clear_hover();
}

void ShelfPage::open_folder(size_t group) {
    if (group >= items.size() || !items[group].is_group()) return;
    folder_open = true;
    folder_index = group;
    scroll = 0;
    clear_hover();
}

void ShelfPage::close_folder() {
    folder_open = false;
    scroll = 0;
    clear_hover();
}

void ShelfPage::clamp_scroll() { scroll = std::clamp(scroll, 0.0f, max_scroll(shown().size())); }

// --- page: file ---------------------------------------------------------------------

void ShelfPage::load(const ReadDataFn& read) {
    const std::optional<std::string> text = read ? read(kShelfFileName) : std::nullopt;
    items = text ? parse_shelf(*text, meta_) : std::vector<ShelfItem>{};
    saved_text = format_shelf(items);
    saved_revision_ = items.revision();
}

bool ShelfPage::save_tick(uint64_t tick, const WriteDataFn& write) {
    if (tick % kSaveEveryTicks != 0 || !write) return false;
    const uint64_t revision = items.revision();
    if (revision == saved_revision_) return false;  // nothing touched since
    std::string text = format_shelf(items);
    if (text == saved_text) {
        saved_revision_ = revision;
        return false;
    }
    if (!write(kShelfFileName, text)) return false;  // stays unsaved: retried next time
    saved_text = std::move(text);
    saved_revision_ = revision;
    return true;
}

// --- page: input --------------------------------------------------------------------

bool ShelfPage::clear_hover() {
    const bool changed = hover_card != -1 || hover_badge != -1 || zone_hover;
    hover_card = -1;
    hover_badge = -1;
    zone_hover = false;
    return changed;
}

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
    if (press.pressed) {
        press.pointer = p;
        if (!dragging && std::hypot(p.x - press.press_point.x, p.y - press.press_point.y) >=
                             kDragThreshold) {
            dragging = true;
            changed = true;
        }
        if (dragging) {
            if (!inside_panel || folder_open) {
                hand_off_drag(host);
                return;
            }
            const CardHit hit = hit_card(shown().size(), scroll, p);
            internal_target = hit.card >= 0 && hit.card != press.card ? hit.card : -1;
            changed = true;  // the floating card follows the pointer
        }
    }

    const std::span<const ShelfItem> cards = shown();
    int card = -1;
    int badge = -1;
    bool zone = false;
    if (cards.empty()) {
        zone = kDropZone.contains(p);
    } else {
        const CardHit hit = hit_card(cards.size(), scroll, p);
        card = hit.card;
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
    if (hit.badge) {  // acts on release
        pressed_badge = hit.card;
        return false;
    }
    press = CardPress{true, hit.card, p, p};
    dragging = false;
    host.set_capture();
    return true;
}

void ShelfPage::on_release(PointF p, ShelfHost& host) {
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
    if (host.cursor_outside_window()) {
        host.close_panel();
        return;
    }
    if (folder_open && open_group() == nullptr) {  // the group is gone
        close_folder();
        host.invalidate();
        return;
    }
    const std::span<const ShelfItem> cards = shown();
    if (cards.empty()) {
        if (pressed.element == kPressedDropZone && kDropZone.contains(p)) {
            const std::vector<std::string> chosen = host.choose_files();
            if (!chosen.empty()) add_paths(chosen, host);
        }
        return;
    }
    const CardHit hit = hit_card(cards.size(), scroll, p);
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
    if (p.y < 50) return;
    const std::span<const ShelfItem> cards = shown();
    const CardHit hit = hit_card(cards.size(), scroll, p);
    if (hit.card < 0) return;
    const ShelfItem& item = cards[static_cast<size_t>(hit.card)];
    host.reveal_path(item.is_group() ? item.members.front().path : item.path);
}

void ShelfPage::on_wheel(PointF p, float delta, ShelfHost& host) {
    if (p.y < kCardY) return;
    const float next = std::clamp(scroll - 0.5f * delta, 0.0f, max_scroll(shown().size()));
    if (next == scroll) return;
    scroll = next;
    host.invalidate();
}

void ShelfPage::on_drag_over(PointF p, ShelfHost& host) {
    int target = -1;
    if (!folder_open && !items.empty()) target = hit_card(items.size(), scroll, p).card;
    if (target == external_target) return;
    external_target = target;
    host.invalidate();
}

}  // namespace halvane::shelf
