// The Screenshots page reached as the user reaches it: through NotchApp's
// window messages, with a fake system behind the feature.
#include "app/screenshots_feature.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/notch_app.h"
#include "render/recording_canvas.h"
#include "screenshots/fake_scan_fs.h"
#include "support/app_rig.h"
#include "text/translate.h"

namespace halvane {
namespace {

using screenshots::testing::FakeScanFs;

// FakeSystem stands in for the platform side of the screenshots feature. Scans are computed at
// once against the in-memory FakeScanFs, but their results are held in running until finish()
// sends them. Saves report Saved straight away. Waits, focus takes and menu calls are counted, and
// warning texts are recorded for the tests to check.
class FakeSystem final : public screenshots::ScreenshotsSystem {
public:
    FakeScanFs fs;
    // Each entry pairs a finished scan result with the sender it belongs to; the app sees nothing
    // until finish() sends it.
    std::vector<std::pair<screenshots::ScanResult, Sender<screenshots::ScanResult>>> running;
    // Queued menu choices, taken from the front; once the queue is empty, track_menu answers 0.
    std::vector<uint32_t> menu_answers;
    std::vector<std::string> warnings;
    int waits = 0, focus = 0, menus = 0;

    bool start_scan_worker(screenshots::ScanRequest r, Sender<screenshots::ScanResult> tx) override {
        running.emplace_back(screenshots::run_scan(fs, r), std::move(tx));
        return true;
    }
    void start_save(screenshots::SaveJob job) override { job.result.send(screenshots::SaveStatus::Saved); }
    void wait_for_workers() override { ++waits; }
    void take_focus() override { ++focus; }
    // With answers {7, 9} the calls return 7, then 9, then 0; every call adds to menus, even when
    // nothing is queued.
    uint32_t track_menu(const std::vector<screenshots::MenuEntry>&) override {
        ++menus;
        if (menu_answers.empty()) return 0;
        const uint32_t id = menu_answers.front();
        menu_answers.erase(menu_answers.begin());
        return id;
    }
    std::optional<std::string> choose_folder() override { return std::nullopt; }
    // Uses the real validity check, but over the fake file system.
    bool still_valid(const screenshots::ScreenshotItem& i) override {
        return screenshots::still_valid(fs, i);
    }
    void warning_box(std::string_view t) override { warnings.emplace_back(t); }
    bool ask_yes_no(std::string_view) override { return false; }
    bool copy_files(const std::vector<screenshots::ScreenshotItem>&) override { return true; }
    std::vector<std::string> recycle(const std::vector<screenshots::ScreenshotItem>&) override {
        return {};
    }
    // Workers finish: their results go out and the window hears of it.
    void finish(NotchApp& app) {
        // Results go out in the order their scans started. send comes before
        // on_screenshots_scanned, so the result is already waiting when the window is told. A scan
        // started during that call is appended and delivered by a later pass of this loop.
        while (!running.empty()) {
            auto [r, tx] = std::move(running.front());
            running.erase(running.begin());
            tx.send(std::move(r));
            app.on_screenshots_scanned();
        }
    }
};

struct Rig : testing::AppRig {
    std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
    render::RecordingCanvas canvas;

    // Puts shot0.png to shot3.png into C:/Shots with 0 to 3 as the third argument. The fake system
    // is handed over through AppConfig, then the panel is opened on the Screenshots tab and 150
    // ticks are run before any test step.
    Rig() : AppRig(kDeferred) {
        for (int i = 0; i < 4; ++i) system->fs.add("C:/Shots", "shot" + std::to_string(i) + ".png", i);
        AppConfig config;
        config.screenshots_system = system;
        start(config);
        app->open_panel();
        app->select_tab(Tab::Screenshots);
        for (int i = 0; i < 150; ++i) tick();
    }
    void paint() {
        canvas.clear();
        app->paint(canvas);
    }
    const screenshots::ScreenshotGallery& gallery() { return app->state().screenshots; }
    // A card's centre in window device pixels.
    PointF card(size_t i) {
        const float s = float(app->state().dpi_scale);
        const PointF page{gallery().card_x(i) + 60, 120};
        const float offset = (app->panel_width() - 540) / 2;
        return {(page.x + offset) * s, page.y * s};
    }
};

TEST(ScreenshotsFeature, ShowingTheTabScansAndCardsAnswerTheMouse) {
    Rig rig;
    ASSERT_TRUE(rig.app->input_gated());
    rig.paint();  // the tab becomes visible: a scan starts
    EXPECT_EQ(rig.system->running.size(), 1u);
    // The scan stays pending until finish delivers it; only then do the four items reach the
    // gallery.
    rig.system->finish(*rig.app);
    ASSERT_EQ(rig.gallery().items.size(), 4u);
    rig.paint();
    EXPECT_NE(rig.canvas.find_text("shot3.png"), nullptr);

    // A click on card 0 followed by a Shift-click on card 2 selects cards 0 to 2, which is three
    // cards; each press is expected to take focus, hence at least 2.
    rig.app->on_left_down(rig.card(0));
    rig.app->on_left_up(rig.card(0));
    rig.app->on_left_down(rig.card(2), false, true);  // Shift
    rig.app->on_left_up(rig.card(2));
    EXPECT_EQ(rig.gallery().selection.size(), 3u);
    EXPECT_GE(rig.system->focus, 2);

    // Dragging the pressed card hands a drag-out of the selection to the loop.
    rig.app->on_left_down(rig.card(1));
    // Card 1 is already selected, so a 30 px move while it is pressed drags all three selected
    // paths instead of changing the selection.
    rig.app->on_mouse_move(PointF{rig.card(1).x + 30, rig.card(1).y});
    EXPECT_EQ(rig.host.drag_outs, 1);
    EXPECT_EQ(rig.app->state().drag_out.kind, DragOutRequest::Kind::Screenshots);
    EXPECT_EQ(rig.app->state().drag_out.paths.size(), 3u);
    rig.app->on_left_up(rig.card(1));
    rig.app->on_drag_out_finished(false);

    // Ctrl+A selects all; right-click elsewhere opens the Options menu.
    EXPECT_TRUE(rig.app->on_select_all());
    EXPECT_EQ(rig.gallery().selection.size(), 4u);
    rig.app->on_right_up(PointF{20, 220});
    EXPECT_EQ(rig.system->menus, 1);
}

TEST(ScreenshotsFeature, SavedCapturesRescanTheShownTabAndFailuresWarn) {
    Rig rig;
    rig.paint();
    rig.system->finish(*rig.app);
    auto& feature = rig.app->screenshots();

    // A capture channel is attached by hand. A Saved status makes on_screenshot_saved use up the
    // channel and start one rescan, because the tab is shown.
    auto [tx, rx] = make_channel<screenshots::SaveStatus>();
    feature.capture_result.emplace(std::move(rx));
    tx.send(screenshots::SaveStatus::Saved);
    rig.app->on_screenshot_saved();
    EXPECT_EQ(rig.system->running.size(), 1u);
    EXPECT_FALSE(feature.capture_result.has_value());

    auto [tx2, rx2] = make_channel<screenshots::SaveStatus>();
    feature.capture_result.emplace(std::move(rx2));
    tx2.send(screenshots::SaveStatus::Failed);
    // English is forced only around the failing call so the warning text can be compared, then the
    // earlier setting is restored for other tests.
    const bool was_english = ui_is_english();
    set_ui_english(true);
    rig.app->on_screenshot_saved();
    set_ui_english(was_english);
    EXPECT_EQ(rig.system->warnings, std::vector<std::string>{"Could not save screenshot"});

    // Exit waits for running saves.
    const int waits = rig.system->waits;
    rig.app->on_destroy();
    EXPECT_GT(rig.system->waits, waits);
}

TEST(ScreenshotsFeature, TrayEntryOpensTheTabWithItsOptionsMenu) {
    Rig rig;
    // Starting with a closed panel on another tab shows that one call opens the panel, switches
    // the tab and opens exactly one menu.
    rig.app->close_panel();
    rig.app->select_tab(Tab::NowPlaying);
    rig.app->show_screenshot_options();
    EXPECT_TRUE(rig.app->state().panel_open);
    EXPECT_EQ(rig.app->state().current_tab, Tab::Screenshots);
    EXPECT_EQ(rig.system->menus, 1);
}

}  // namespace
}  // namespace halvane
