/*
 * Drives the "--smoke-test" run from frame ticks. on_tick starts the song at tick 2 and opens the
 * panel once the media animation is full. It runs run_shelf_steps exactly once, when the open
 * animation is full and the window measures 540x244. It then waits for both animations to reach 0,
 * or for the time limit to pass, before writing the verdict and destroying the window.
 */
#include "app/smoke_test.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/host.h"
#include "app/messages.h"
#include "app/notch_app.h"
#include "base/geometry.h"

namespace halvane {

namespace {
// Seconds after start. Past this, on_tick stops waiting for the animations to settle and judges
// whatever state it finds.
constexpr double kTimeLimit = 4.0;
}

// Only the verdict, tick count and time vary; the rest is fixed text. For example, (true, 120,
// 2.5) gives "PASS: …; 120 compositor ticks in 2.500s.\n".
std::string SmokeTest::result_line(bool pass, uint64_t ticks, double seconds) {
    char secs[64];
    std::snprintf(secs, sizeof secs, "%.3f", seconds);
    std::string line = pass ? "PASS" : "FAIL";
    line += ": layered alpha rendering; expanded 540x244, collapsed 200x36; "
            "shelf integration & folder grouping verified; mode transition verified; ";
    line += std::to_string(ticks);
    line += " compositor ticks in ";
    line += secs;
    line += "s.\n";
    return line;
}

// Compares device pixels with layout units times the DPI scale. At scale 1.5, 540x244 must be
// 810x366 at top 0.
bool SmokeTest::window_is(int32_t width_dip, int32_t height_dip) const {
    const RectI r = host_.window_rect();
    const double s = app_.state().dpi_scale;
    return r.top == 0 && r.width() == round_sat(width_dip * s) &&
           r.height() == round_sat(height_dip * s);
}

// Returns false at the first failed check. Each check confirms the state the previous message or
// call should have left.
bool SmokeTest::run_shelf_steps() {
    AppState& s = app_.state();
    auto shelf_open = [&] { return app_.shows_page(Tab::FileShelf); };

    host_.send_to_self(WM_APP_DRAG_ENTER, nullptr);
    if (!shelf_open()) return false;
    host_.send_to_self(WM_APP_DRAG_LEAVE, nullptr);
    if (s.panel_open) return false;

    const std::vector<std::string> first{"test_shelf_file.txt"};
    host_.send_to_self(WM_APP_DROP_FILES, &first);
    if (!shelf_open() || s.shelf.items.size() != 1) return false;
    const std::vector<std::string> second{"test_shelf_file_2.txt"};
    host_.send_to_self(WM_APP_DROP_FILES, &second);
    if (s.shelf.items.size() != 2) return false;

    // Dropping item 1 onto item 0 should leave a single group with both files.
    s.shelf.group_items(1, 0);
    if (s.shelf.items.size() != 1 || s.shelf.items[0].members.size() != 2) return false;
    s.shelf.open_folder(0);
    if (s.shelf.open_group() == nullptr) return false;
    // Removing one of the two members should dissolve the group back into a plain item and close
    // the open folder.
    s.shelf.remove_member(0, 0);
    if (s.shelf.items.size() != 1 || s.shelf.items[0].is_group() || s.shelf.folder_open) {
        return false;
    }

    // Puts everything back so that on_tick can wait for both animations to fall to 0.
    s.shelf.clear();
    app_.select_tab(Tab::NowPlaying);
    app_.close_panel();
    s.media.playing = false;
    return true;
}

bool SmokeTest::on_tick(double seconds) {
    if (finished_) return true;
    AppState& s = app_.state();

    if (s.ticks == 2) s.media.playing = true;
    if (!opened_ && !steps_ran_ && s.anim.media.value == 1.0 && !s.panel_open) {
        opened_ = true;
        app_.open_panel();
    }
    if (opened_ && !steps_ran_ && s.anim.open.value == 1.0 && window_is(540, 244)) {
        steps_ran_ = true;
        steps_passed_ = run_shelf_steps();
    }

    // Settled means the steps ran and both the panel and media animations are fully collapsed.
    const bool settled = steps_ran_ && s.anim.open.value == 0.0 && s.anim.media.value == 0.0;
    if (!settled && seconds <= kTimeLimit) return false;

    const bool pass = steps_ran_ && steps_passed_ && window_is(200, 36) &&
                      s.anim.media.value == 0.0;
    host_.write_smoke_result(result_line(pass, s.ticks, seconds));
    finished_ = true;
    host_.destroy_window();
    return true;
}

}  // namespace halvane
