// The File Shelf page's operations on its items: what is shown, adding
// dropped paths, grouping, removing, clearing and the folder view.
#include "shelf/shelf_page.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace halvane::shelf {

// Returns nullptr when folder_index is out of range or no longer names a group, for example after
// a removal flattened that group.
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
    // Empty paths are never recorded.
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
    // Holds path_key values, not the raw paths, so two paths that map to the same key count as
    // duplicates.
    std::unordered_set<std::string> keys_;
};

}  // namespace

size_t ShelfPage::add_paths(std::span<const std::string> paths, ShelfHost& host) {
    size_t added = 0;
    bool any = false;
    PathSet known;

    // Inside an open folder, new paths are checked for duplicates only against that group's
    // members, not against other cards.
    if (open_group() != nullptr) {
        ShelfItem& group = items[folder_index];
        known.add_all(group.members);
        for (const std::string& p : paths) {
            if (p.empty()) continue;
            any = true;
            // any is set before the checks, so a drop whose every path is rejected still shows the
            // shelf tab. Because insert records each accepted key, a path repeated within the same
            // drop goes in once.
            if (!storable_path(p) || !known.insert(p)) continue;
            group.members.push_back(make_item(p, meta_));
            ++added;
        }
        // The group's label is refreshed once, after all new members are added.
        set_group_label(group);
    } else {
        // Dropped onto a card?
        std::optional<size_t> target;
        // A target card is sought only when the shelf tab is current and the cursor is inside the
        // card row vertically. The first card whose horizontal span contains the cursor wins.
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
            // Each accepted path goes into the target card. A plain file card is replaced by a
            // group of itself and the new file, so further paths in the same drop land in the
            // is_group branch whenever make_group's result reports being a group.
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
                // With no target card, each new file becomes a new card at the end of the list.
                items.push_back(make_item(p, meta_));
            }
            ++added;
        }
    }

    // The external drop target is cleared because this drop has ended.
    external_target = -1;
    if (any) host.show_shelf_tab();
    host.invalidate();
    return added;
}

void ShelfPage::group_items(size_t from, size_t to) {
    const size_t n = items.size();
    if (from == to || from >= n || to >= n) return;
    ShelfItem moved = std::move(items[from]);
    // The erase shifts later items left. For example, with 5 items, from 1 and to 3, the target
    // moves to index 2.
    items.erase(from);
    if (from < to) --to;
    ShelfItem& t = items[to];
    // Dropping a group onto a group merges its members. Dropping a group onto a file makes the
    // file the group's first member, and the group takes the file's place. Dropping a file onto a
    // file forms a new group with the target first.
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

// With two or more members left, the card stays a group. With one left, the group is replaced by
// that member. With none left, the card is erased. The last two cases close the folder.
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
    // Keeps folder_index pointing at the same group after the erase. The folder closes when its
    // own group was removed.
    if (folder_open) {
        if (folder_index == index) {
            folder_open = false;
        } else if (folder_index > index) {
            --folder_index;
        }
    }
    // With fewer than 5 items, scroll returns to the start. Otherwise it is clamped to the range
    // of the shorter list.
    if (items.size() < 5) scroll = 0;
    clamp_scroll();
    clear_hover();
}

// Resets the model and all view state except the press, which cancel_press handles.
void ShelfPage::clear() {
    items.clear();
    folder_open = false;
    folder_index = 0;
    scroll = 0;
    internal_target = -1;
    external_target = -1;
    clear_hover();
}

// Only a group can open as a folder. Its cards start unscrolled.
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

void ShelfPage::clamp_scroll() {
    scroll = std::clamp(scroll, 0.0f, max_scroll(shown().size()));
}

}  // namespace halvane::shelf
