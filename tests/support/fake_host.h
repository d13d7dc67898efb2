/*
 * Implements Host for tests by counting each window request in a public field and answering
 * queries from fields the test sets. A test arranges the screen, cursor, displays and pointer
 * beforehand and reads the counters and recorded strings afterwards. Drag messages the app sends
 * to itself reach the NotchApp that app points at, through send_to_self.
 */
#pragma once
// A Host for native tests: records what the logic asked of the window and
// answers from plain fields.

#include <optional>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/messages.h"

namespace halvane {
class NotchApp;
}

namespace halvane::testing {

class FakeHost : public Host {
public:
    // The app the private messages go to (set after construction).
    NotchApp* app = nullptr;

    int32_t screen = 1920;
    // Left, top, right, bottom; the default is what placing a 200×36 window at x 860 gives.
    RectI rect{860, 0, 1060, 36};
    PointF cursor{-100, -100};  // window device pixels
    int invalidations = 0;
    int updates = 0;
    int placements = 0;  // attempts, failed ones included
    // When set, place_window still counts the attempt but returns false and leaves rect unchanged.
    bool fail_placements = false;
    int captures = 0;
    int releases = 0;
    int trims = 0;
    int drag_outs = 0;
    bool destroyed = false;
    std::string smoke_result;
    std::vector<std::string> opened, revealed, warnings;
    std::vector<std::string> chosen;
    std::vector<std::string> apps_opened;  // open_app parameters
    int banner_icon_sets = 0;
    bool banner_icon = false;  // the renderer holds a banner icon

    void invalidate() override { ++invalidations; }
    void update_window() override { ++updates; }
    bool place_window(int32_t x, int32_t y, int32_t w, int32_t h) override {
        ++placements;
        if (fail_placements) return false;
        // Turns width and height into right and bottom: 860 + 200 = 1060.
        rect = RectI{x, y, x + w, y + h};
        return true;
    }
    int32_t screen_width() override { return screen; }
    // The displays and the pointer on the virtual screen (none: not known).
    std::vector<notch::Display> display_list;
    std::optional<ScreenPoint> pointer;
    std::vector<double> scales;  // every set_scale, in order
    std::vector<notch::Display> displays() override { return display_list; }
    std::optional<ScreenPoint> pointer_on_screen() override { return pointer; }
    void set_scale(double dpi_scale) override { scales.push_back(dpi_scale); }
    RectI window_rect() override { return rect; }
    PointF cursor_in_window() override { return cursor; }
    void set_capture() override { ++captures; }
    void release_capture() override { ++releases; }
    void track_mouse_leave() override {}
    int32_t drag_distance_x() override { return 4; }
    int32_t drag_distance_y() override { return 4; }
    void post_drag_out() override { ++drag_outs; }
    intptr_t send_to_self(uint32_t message, const std::vector<std::string>* paths) override;
    void open_path(std::string_view p) override { opened.emplace_back(p); }
    void reveal_path(std::string_view p) override { revealed.emplace_back(p); }
    // Returns the same list on every call until the test changes it.
    std::vector<std::string> choose_files() override { return chosen; }
    void warning_box(std::string_view t) override { warnings.emplace_back(t); }
    void set_banner_icon(std::span<const uint32_t> pixels) override {
        ++banner_icon_sets;
        // An empty span means the renderer holds no banner icon.
        banner_icon = !pixels.empty();
    }
    void open_app(std::string_view parameters) override { apps_opened.emplace_back(parameters); }
    // Until a test sets it, desktop() returns null.
    fullscreen::ScreenHost* screen_host = nullptr;
    fullscreen::ScreenHost* desktop() override { return screen_host; }
    bool presenting = false;
    int presentation_queries = 0;
    // Counts every query, so a test can check how often the app asks.
    bool presentation_mode() override {
        ++presentation_queries;
        return presenting;
    }
    void trim_working_set() override { ++trims; }
    void destroy_window() override { destroyed = true; }
    void write_smoke_result(std::string_view line) override { smoke_result = line; }

    int keyboard_focus_requests = 0;
    int beeps = 0;
    std::vector<PointF> ime_positions;
    void take_keyboard_focus() override { ++keyboard_focus_requests; }
    void beep_asterisk() override { ++beeps; }
    void set_ime_position(PointF px) override { ime_positions.push_back(px); }
    std::vector<std::vector<uint32_t>> cover_arts;  // every set_cover_art, in order
    // Copies the pixels, so each recorded frame stays after the caller's buffer is gone.
    void set_cover_art(std::span<const uint32_t> p) override { cover_arts.emplace_back(p.begin(), p.end()); }
};

}  // namespace halvane::testing
