// Tab set operations and the edition.txt format.
#include "app/edition.h"

#include "app/data_folder.h"
#include "base/text.h"

namespace halvane {

namespace {

constexpr std::string_view kLabels[kTabCount] = {
    "Now Playing", "Calendar",    "To-do",     "Focus Timer", "File Shelf",
    "Settings",    "Screenshots", "Clipboard", "Templates",
};

// The tab order of a "tab_order" value, or nothing when it is unusable. Values
// are read up to the first bad one (not a number, above 8, a repeat, or a
// tenth value); the order counts only when all nine ids came before that and
// Settings is the ninth.
std::optional<TabOrder> parse_tab_order(std::string_view value) {
    TabOrder order{};
    uint16_t seen = 0;
    size_t count = 0;
    size_t pos = 0;
    while (true) {
        const size_t comma = value.find(',', pos);
        const std::string_view item =
            value.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        // Ids are plain digits; only `tabs` and `last_tab` take a leading "+".
        const std::optional<uint32_t> id =
            !item.empty() && item.front() == '+' ? std::nullopt : parse_u32(item);
        if (!id || *id >= static_cast<uint32_t>(kTabCount)) break;
        const Tab tab = static_cast<Tab>(*id);
        if ((seen & tab_bit(tab)) != 0 || count == order.size()) break;
        seen |= tab_bit(tab);
        order[count++] = tab;
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    if (count != order.size() || order.back() != Tab::Settings) return std::nullopt;
    return order;
}

// The first visible tab among the first eight entries of the order (the
// slots before Settings).
std::optional<Tab> first_visible_before_settings(const TabSet& set) {
    for (size_t i = 0; i + 1 < set.order.size(); ++i) {
        if (set.is_visible(set.order[i])) return set.order[i];
    }
    return std::nullopt;
}

void append_number(std::string& out, uint32_t v) { out += std::to_string(v); }

}  // namespace

std::string_view tab_label(Tab t) { return is_valid_tab(t) ? kLabels[tab_id(t)] : std::string_view{}; }

TabSet parse_edition(std::string_view text) {
    TabSet set;
    uint32_t candidate = tab_id(set.selected);
    bool templates_tab_added = false;

    for_each_line(text, [&](std::string_view line) {
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        const std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);

        if (key == "tabs") {
            const std::optional<uint32_t> v = parse_u32(value);
            if (v && *v <= 0xFFFF && (*v & kAllTabsMask) != 0) {
                set.visible = static_cast<uint16_t>(*v & kAllTabsMask);
            }
        } else if (key == "last_tab") {
            if (const std::optional<uint32_t> v = parse_u32(value)) candidate = *v;
        } else if (key == "online_lyrics") {
            set.online_lyrics = value == "1";
        } else if (key == "hide_fullscreen") {
            set.hide_fullscreen = value != "0";
        } else if (key == "templates_tab_added") {
            templates_tab_added = value == "1";
        } else if (key == "tab_order") {
            if (const std::optional<TabOrder> order = parse_tab_order(value)) set.order = *order;
        }
    });

    // A file from before the Templates page existed: show the new page once.
    if (!templates_tab_added) set.visible |= tab_bit(Tab::Templates);

    const std::optional<Tab> wanted = tab_from_id(candidate);
    if (wanted && set.is_visible(*wanted)) {
        set.selected = *wanted;
    } else if (const std::optional<Tab> first = first_visible_before_settings(set)) {
        set.selected = *first;
    } else if (set.is_visible(Tab::Settings)) {
        set.selected = Tab::Settings;
    } else {
        set.selected = Tab::NowPlaying;
    }
    return set;
}

std::string format_edition(const TabSet& set) {
    std::string out;
    out.reserve(128);
    out += "tabs=";
    append_number(out, set.visible);
    out += "\nlast_tab=";
    append_number(out, tab_id(set.selected));
    out += "\nonline_lyrics=";
    out += set.online_lyrics ? '1' : '0';
    out += "\nhide_fullscreen=";
    out += set.hide_fullscreen ? '1' : '0';
    out += "\ntemplates_tab_added=1\ntab_order=";
    for (size_t i = 0; i < set.order.size(); ++i) {
        if (i != 0) out += ',';
        append_number(out, tab_id(set.order[i]));
    }
    out += '\n';
    return out;
}

TabSet load_edition(const DataFileReader& read) {
    if (!read) return parse_edition({});
    const std::optional<std::string> text = read(kEditionFileName, kMaxEditionFileBytes);
    return parse_edition(text ? std::string_view(*text) : std::string_view{});
}

bool save_edition(const TabSet& set, const DataFileWriter& write) {
    if (!write) return false;
    return write(kEditionFileName, format_edition(set));
}

TabSet load_edition() { return load_edition(read_data_file); }

bool save_edition(const TabSet& set) { return save_edition(set, write_data_file); }

void select_tab(TabSet& set, Tab& current_tab, Tab tab) {
    current_tab = tab;
    if (set.is_visible(tab)) set.selected = tab;
}

Tab first_visible(const TabSet& set, Tab tab) {
    if (set.is_visible(tab)) return tab;
    for (Tab t : set.order) {
        if (set.is_visible(t)) return t;
    }
    return Tab::NowPlaying;
}

std::optional<TabSet> toggle_tab(const TabSet& set, Tab tab) {
    if (!is_valid_tab(tab)) return std::nullopt;
    const uint16_t mask = static_cast<uint16_t>((set.visible ^ tab_bit(tab)) & kAllTabsMask);
    if (mask == 0) return std::nullopt;

    TabSet next = set;
    next.visible = mask;
    if (!next.is_visible(next.selected)) {
        if (const std::optional<Tab> first = first_visible_before_settings(next)) {
            next.selected = *first;
        } else if (next.is_visible(next.order.back())) {
            next.selected = next.order.back();
        } else {
            next.selected = Tab::NowPlaying;
        }
    }
    return next;
}

bool move_tab(TabSet& set, Tab dragged, Tab target, DropSide side) {
    if (side == DropSide::None || dragged == target || !is_valid_tab(dragged) ||
        !is_valid_tab(target) || dragged == Tab::Settings || !set.is_visible(dragged) ||
        !set.is_visible(target)) {
        return false;
    }

    // The visible, movable tabs in their current order, without the dragged one.
    std::array<Tab, kTabCount> list{};
    size_t n = 0;
    for (Tab t : set.order) {
        if (t != Tab::Settings && t != dragged && set.is_visible(t)) list[n++] = t;
    }
    size_t at = 0;
    while (at < n && list[at] != target) ++at;
    if (at == n) return false;  // the target is Settings
    if (side == DropSide::After) ++at;
    for (size_t i = n; i > at; --i) list[i] = list[i - 1];
    list[at] = dragged;
    ++n;

    // Refill only the slots of visible movable tabs; hidden tabs and Settings stay put.
    TabOrder order = set.order;
    size_t next = 0;
    for (Tab& slot : order) {
        if (slot != Tab::Settings && set.is_visible(slot) && next < n) slot = list[next++];
    }
    if (order == set.order) return false;
    set.order = order;
    return true;
}

}  // namespace halvane
