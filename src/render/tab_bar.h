#pragma once
// The tab bar of the open panel: slot geometry (shared by painting and
// hit-testing), the header buttons and the drawing.

#include <array>
#include <cstdint>

#include "base/geometry.h"
#include "render/paint.h"

namespace halvane::render {

inline constexpr int kTabSettings = 5;
inline constexpr int kTabNowPlaying = 0;
inline constexpr int kTabCalendar = 1;
inline constexpr int kTabTemplates = 8;
inline constexpr int kTabTodo = 2;
inline constexpr int kTabFocusTimer = 3;
inline constexpr int kTabFileShelf = 4;

// Hit-test ids of the tab-bar band besides the tab ids 0..8.
inline constexpr int kHitHeaderButton = 10;  // "Clear" / "Clear Done"
inline constexpr int kHitBreadcrumb = 12;    // shelf folder breadcrumb
inline constexpr int kHitNone = -1;
// The band y < 40 (window layout units) belongs to the tab bar.
inline constexpr float kTabBarBand = 40;

enum class TabDragMode : uint8_t { None, Pressed, Dragging };
enum class DropSide : uint8_t { None, Before, After };

// What the tab bar reads. The tab set part (order, visible, current tab) and
// the drag state mirror the application's tab set and tab drag.
struct TabBarState {
    float panel_width = 540;
    std::array<int, 9> order{0, 6, 7, 8, 4, 1, 2, 3, 5};
    uint16_t visible = 0x1C1;
    int current_tab = 0;
    // The page transition.
    int switch_from = 0;
    int switch_to = 0;
    double switch_progress = 1;

    int hover_target = kHitNone;

    TabDragMode drag = TabDragMode::None;
    int drag_tab = -1;
    int drop_target = -1;
    DropSide drop_side = DropSide::None;

    uint32_t shelf_file_count = 0;   // files on the shelf (a group counts each)
    bool shelf_folder_open = false;  // the shelf shows an opened group
    bool todo_has_done = false;      // a to-do is done
    bool timer_running = false;
    bool timer_on_break = false;
};

struct TabSlot {
    float x = 0;
    float width = 0;
    friend bool operator==(const TabSlot&, const TabSlot&) = default;
};

struct TabBarLayout {
    std::array<TabSlot, 9> slots{};
    std::array<bool, 9> laid_out{};
    float slot_width = 34;  // E
    float badge_extra = 0;  // B, added to the File Shelf slot
    float strip_end = 26;   // right edge of the last laid-out slot
};

// The icon of each tab.
int tab_icon(int tab);
bool tab_visible(const TabBarState& s, int tab);
// A tab the bar draws: visible, current, or the from or to tab of a switch
// under way.
bool tab_drawn(const TabBarState& s, int tab);

TabBarLayout layout_tab_bar(const TabBarState& s);
// (x, width) of a tab's slot relative to the panel's left edge; (0, 0) for
// an id outside 0..8.
TabSlot tab_slot(const TabBarState& s, int tab);
// Width of the "Clear Done" button in the interface language (90 English,
// 104 Russian).
float clear_done_width();

// The header button's rectangle; empty (w = 0) while not shown.
RectF header_button_rect(const TabBarState& s);
// The File Shelf's breadcrumb button of an opened group, beside the tab
// strip: x = strip end + 16, y = 10, w = clamp(panel_width - 128 - x, 0, 130),
// h = 24. The tab bar hit-tests it and the shelf page paints it.
RectF breadcrumb_rect(float tab_strip_end, float panel_width);

// Hit-test of the tab-bar band at (x, y) in window layout units: a drawn
// tab's id, kHitHeaderButton, kHitBreadcrumb or kHitNone.
int hit_test_tab_bar(const TabBarState& s, float x, float y);

// Draws the selection indicator, drag pill and drop marker, tab icons, timer
// dot, shelf badge and header button. `ease` is ContentEase.
void draw_tab_bar(PaintContext& ctx, const TabBarState& s, float ease);

}  // namespace halvane::render
