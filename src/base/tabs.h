#pragma once
// The panel's tabs as plain values shared by every layer: the tab ids, the
// tab order, a tab's slot in the tab bar and the tab bar's drag state. The
// tab set's rules and its file live with the application; the tab bar's
// layout and drawing live with the renderer; both speak these types.

#include <array>
#include <cstdint>
#include <optional>

#include "base/geometry.h"

namespace halvane {

// The nine pages, with ids that are stored in files and never change.
enum class Tab : uint8_t {
    NowPlaying = 0,
    Calendar = 1,
    Todo = 2,
    FocusTimer = 3,
    FileShelf = 4,
    Settings = 5,
    Screenshots = 6,
    Clipboard = 7,
    Templates = 8,
};

inline constexpr int kTabCount = 9;
inline constexpr uint16_t kAllTabsMask = static_cast<uint16_t>((1u << kTabCount) - 1);

constexpr uint8_t tab_id(Tab t) { return static_cast<uint8_t>(t); }
constexpr bool is_valid_tab(Tab t) { return tab_id(t) < kTabCount; }
// The tab's bit in a visibility mask; 0 for an id outside 0..8.
constexpr uint16_t tab_bit(Tab t) {
    return is_valid_tab(t) ? static_cast<uint16_t>(1u << tab_id(t)) : uint16_t{0};
}
// The tab with this id, or nothing when the id is not 0..8.
constexpr std::optional<Tab> tab_from_id(uint32_t id) {
    if (id >= static_cast<uint32_t>(kTabCount)) return std::nullopt;
    return static_cast<Tab>(id);
}

using TabOrder = std::array<Tab, kTabCount>;

inline constexpr TabOrder kDefaultTabOrder = {
    Tab::NowPlaying, Tab::Screenshots, Tab::Clipboard, Tab::Templates, Tab::FileShelf,
    Tab::Calendar,   Tab::Todo,        Tab::FocusTimer, Tab::Settings};
// Now Playing, Screenshots, Clipboard, Templates.
inline constexpr uint16_t kDefaultVisibleTabs = 0x1C1;

// What every layer needs to know of a tab, a row each (in id order): the
// width of its page (layout units) and its icon in the tab bar.
struct TabRow {
    Tab tab;
    float page_width;
    int icon;
};

inline constexpr std::array<TabRow, kTabCount> kTabRows = {{
    {Tab::NowPlaying, 540, 2},
    {Tab::Calendar, 440, 5},
    {Tab::Todo, 440, 6},
    {Tab::FocusTimer, 440, 7},
    {Tab::FileShelf, 540, 3},
    {Tab::Settings, 440, 10},
    {Tab::Screenshots, 540, 11},
    {Tab::Clipboard, 540, 12},
    {Tab::Templates, 540, 13},
}};

constexpr bool tab_rows_in_id_order() {
    for (int i = 0; i < kTabCount; ++i) {
        if (tab_id(kTabRows[static_cast<size_t>(i)].tab) != i) return false;
    }
    return true;
}
static_assert(tab_rows_in_id_order(), "kTabRows lists the tabs in id order");

constexpr const TabRow& tab_row(Tab t) { return kTabRows[is_valid_tab(t) ? tab_id(t) : 0]; }

// A tab's slot in the tab bar: x from the panel's left edge, and width (DIP).
// Painting, hit-testing and the drop position all read the same slots.
struct TabSlot {
    float x = 0;
    float width = 0;
    friend bool operator==(const TabSlot&, const TabSlot&) = default;
};

// Where a dragged tab goes relative to the target tab.
enum class DropSide : uint8_t { None, Before, After };

struct DropTarget {
    Tab tab = Tab::NowPlaying;
    DropSide side = DropSide::None;  // None: dropping here changes nothing
    friend bool operator==(const DropTarget&, const DropTarget&) = default;
};

enum class TabDragState : uint8_t { None, Pressed, Dragging };

// Reordering tabs by dragging their icons: the input code moves it through
// its states, the tab bar draws the pill and the drop marker from it.
struct TabDrag {
    TabDragState state = TabDragState::None;
    Tab tab = Tab::NowPlaying;  // the pressed (dragged) tab
    PointF press_point;         // where the press happened, in the units of every later event
    DropTarget target;          // the current drop target while dragging

    // While pressed or dragging, wheel input is swallowed and mouse-leave ignored.
    bool active() const { return state != TabDragState::None; }
    bool dragging() const { return state == TabDragState::Dragging; }
};

}  // namespace halvane
