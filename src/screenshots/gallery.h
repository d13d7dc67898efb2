#pragma once
// The Screenshots page: the strip of the newest image files of the screenshot
// folder, its selection, hidden set, scans, menus and input. Page coordinates
// in layout units (page width 540).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/channel.h"
#include "base/geometry.h"
#include "screenshots/scan.h"
#include "screenshots/screenshots_file.h"
#include "screenshots/screenshots_host.h"

namespace halvane::screenshots {

// Strip geometry.
inline constexpr float kPageWidth = 540;
inline constexpr float kCardWidth = 120;
inline constexpr float kCardHeight = 118;
inline constexpr float kCardTop = 62;
inline constexpr float kCardPitch = 132;
inline constexpr float kStripView = 516;
inline constexpr RectF kOptionsButton{421, 208, 95, 24};

// Menu commands.
enum : uint32_t {
    kCmdRefresh = 1,
    kCmdChooseFolder = 2,
    kCmdSystemFolder = 3,
    kCmdRestoreHidden = 4,
    kCmdLimitBase = 100,  // + the limit
    kCmdOpen = 201,
    kCmdReveal = 202,
    kCmdCopy = 203,
    kCmdHide = 204,
    kCmdRecycle = 205,
};

inline constexpr int kLimitChoices[] = {3, 6, 12, 20, 32};

struct Modifiers {
    bool ctrl = false;
    bool shift = false;
};

enum class HoverPart : uint8_t { Body, Hide };

struct ScreenshotGallery {
    // Settings (screenshots.json).
    std::optional<std::string> folder_setting;
    int limit = kDefaultLimit;

    std::vector<ScreenshotItem> items;  // newest first
    std::unordered_set<std::string> selection;
    std::optional<std::string> anchor;
    std::unordered_set<std::string> hidden;
    bool folder_unavailable = false;

    // The running scan and what waits for it.
    std::optional<Receiver<ScanResult>> scan;
    bool rescan_requested = false;
    bool result_pending = false;
    std::optional<ScanResult> pending;

    int hover_index = -1;
    HoverPart hover_part = HoverPart::Body;
    bool options_hover = false;
    bool options_pressed = false;
    bool menu_open = false;
    // A menu's command shows a dialog or message box (its own message loop).
    bool modal_open = false;

    // The card on which the left button went down (drag candidate).
    int pressed = -1;
    PointF press_point{};
    bool select_on_release = false;
    int hide_pressed = -1;

    float scroll_x = 0;
    bool visible = false;

    // --- settings --------------------------------------------------------
    void load_settings(const ScreenshotSettings& s);
    ScreenshotSettings settings() const { return {folder_setting, limit}; }

    // --- geometry --------------------------------------------------------
    float strip_width() const;
    float card_x(size_t i) const;
    // The card under a point and the part hit; -1 for none.
    int hit_card(PointF p, HoverPart* part = nullptr) const;
    bool scanning() const { return scan.has_value(); }
    bool is_selected(size_t i) const { return selection.count(items[i].path) != 0; }
    size_t selected_count() const;
    std::vector<ScreenshotItem> selected_items() const;

    // --- scans -----------------------------------------------------------
    void set_visible(bool now_visible, ScreenshotsHost& host);
    void start_scan(ScreenshotsHost& host);
    // WM_APP_SCREENSHOTS_SCANNED.
    void on_scan_done(ScreenshotsHost& host);
    // A press or menu ended: a deferred result is applied now.
    void apply_pending(ScreenshotsHost& host);

    // --- input (page coordinates) ------------------------------------------
    void on_move(PointF p, ScreenshotsHost& host);
    void on_left_down(PointF p, Modifiers mods, ScreenshotsHost& host);
    void on_left_up(PointF p, ScreenshotsHost& host);
    void on_right_up(PointF p, ScreenshotsHost& host);
    // delta in wheel units (120 a notch).
    void on_wheel(PointF p, int delta);
    void on_mouse_leave(ScreenshotsHost& host);
    void on_select_all();
    // True when a press was cancelled (Esc goes no further).
    bool on_escape(ScreenshotsHost& host);
    // The press ends with nothing done (capture lost, input no longer gated).
    void cancel_press(ScreenshotsHost& host);
    bool holds_pointer() const { return pressed >= 0 || hide_pressed >= 0 || options_pressed; }

    // --- commands ---------------------------------------------------------
    void show_options_menu(ScreenshotsHost& host);
    void show_card_menu(size_t index, ScreenshotsHost& host);
    void run_options_command(uint32_t id, ScreenshotsHost& host);
    void hide_paths(const std::vector<std::string>& paths, ScreenshotsHost& host);
    void recycle_selected(ScreenshotsHost& host);
    // After a drag-out ended: the drag state goes, a requested rescan runs.
    void on_drag_out_finished(ScreenshotsHost& host);

private:
    void apply_result(ScanResult result, ScreenshotsHost& host);
    void select_card(size_t i, Modifiers mods);
    void change_settings(ScreenshotSettings s, ScreenshotsHost& host);
    bool defers_results() const;
    void clamp_scroll();
};

// The footer text for n selected cards in the interface language.
std::string selection_footer(size_t n);
// "Move to the Recycle Bin 3 screenshots?" in the interface language.
std::string recycle_question(size_t n);

}  // namespace halvane::screenshots
