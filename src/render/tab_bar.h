#pragma once
// The tab bar of the open panel: slot geometry (shared by painting and
// hit-testing), the header buttons and the drawing.

#include <array>
#include <cstdint>

#include "base/geometry.h"
#include "base/tabs.h"
#include "render/paint.h"

namespace halvane::render {

// Hit-test ids of the tab-bar band besides the tab ids 0..8.
inline constexpr int kHitHeaderButton = 10;  // "Clear" / "Clear Done"
inline constexpr int kHitBreadcrumb = 12;    // shelf folder breadcrumb

// The pressed-element codes of the tab bar, recorded at button-down and
// matched at button-up: a tab slot, the header button, the breadcrumb.
inline constexpr int kPressedTabBase = 100;  // + the tab's id
inline constexpr int kPressedHeaderButton = kPressedTabBase + kHitHeaderButton;
inline constexpr int kPressedBreadcrumb = kPressedTabBase + kHitBreadcrumb;
constexpr int pressed_tab(int tab_id) { return kPressedTabBase + tab_id; }
inline constexpr int kHitNone = -1;
// The band y < 40 (window layout units) belongs to the tab bar.
inline constexpr float kTabBarBand = 40;

// What the tab bar reads: the tab set's order and visible mask, the current
// tab, the page transition, the hover and the tab drag as the input code
// keeps it.
struct TabBarState {
    float panel_width = 540;
    TabOrder order = kDefaultTabOrder;
    uint16_t visible = kDefaultVisibleTabs;
    Tab current_tab = Tab::NowPlaying;
    // The page transition.
    Tab switch_from = Tab::NowPlaying;
    Tab switch_to = Tab::NowPlaying;
    double switch_progress = 1;

    int hover_target = kHitNone;

    TabDrag drag;

    uint32_t shelf_file_count = 0;   // files on the shelf (a group counts each)
    bool shelf_folder_open = false;  // the shelf shows an opened group
    bool todo_has_done = false;      // a to-do is done
    bool timer_running = false;
    bool timer_on_break = false;
};

struct TabBarLayout {
    std::array<TabSlot, kTabCount> slots{};  // indexed by tab id
    std::array<bool, kTabCount> laid_out{};
    float slot_width = 34;  // E
    float badge_extra = 0;  // B, added to the File Shelf slot
    float strip_end = 26;   // right edge of the last laid-out slot
};

// The icon of each tab.
int tab_icon(Tab tab);
bool tab_visible(const TabBarState& s, Tab tab);
// A tab the bar draws: visible, current, or the from or to tab of a switch
// under way.
bool tab_drawn(const TabBarState& s, Tab tab);

TabBarLayout layout_tab_bar(const TabBarState& s);
// (x, width) of a tab's slot relative to the panel's left edge; (0, 0) for
// an id outside 0..8.
TabSlot tab_slot(const TabBarState& s, Tab tab);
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
