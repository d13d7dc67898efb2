// The update page reached the way the user reaches it: the Settings tab's
// update entry, clicks and Escape through NotchApp, the progress message,
// and the page painted in the panel.
#include "app/update_feature.h"

#include <gtest/gtest.h>

#include "app/notch_app.h"
#include "render/recording_canvas.h"
#include "settings_page/settings_layout.h"
#include "support/app_rig.h"
#include "text/translate.h"

namespace halvane {
namespace {

using testing::FakeHost;

struct FakeUpdateSystem final : update::UpdateSystem {
    std::vector<std::string> started;
    std::vector<Sender<update::UpdateEvent>> senders;
    std::vector<std::shared_ptr<update::UpdateShared>> flags;
    std::vector<std::string> installers;
    int closes = 0;

    std::optional<std::thread> start(std::string what, Sender<update::UpdateEvent> tx,
                                     std::shared_ptr<update::UpdateShared> shared) {
        started.push_back(std::move(what));
        senders.push_back(std::move(tx));
        flags.push_back(std::move(shared));
        return std::thread();
    }
    std::optional<std::thread> start_check(Sender<update::UpdateEvent> tx,
                                           std::shared_ptr<update::UpdateShared> shared) override {
        return start("check", std::move(tx), std::move(shared));
    }
    std::optional<std::thread> start_download(update::UpdateInfo info, Sender<update::UpdateEvent> tx,
                                              std::shared_ptr<update::UpdateShared> shared) override {
        return start("download " + info.version, std::move(tx), std::move(shared));
    }
    bool start_installer(const std::string& path) override {
        installers.push_back(path);
        return true;
    }
    void close_program() override { ++closes; }
};

std::vector<std::string> g_removed;

struct UpdateThroughNotch : ::testing::Test, testing::AppRig {
    std::shared_ptr<FakeUpdateSystem> system = std::make_shared<FakeUpdateSystem>();
    bool was_english = ui_is_english();

    UpdateThroughNotch() : AppRig(kDeferred) {}
    void SetUp() override {
        g_removed.clear();
        set_ui_english(true);
        AppConfig c;
        c.tabs.visible |= tab_bit(Tab::Settings);
        c.update_system = system;
        start(c);
        app->select_tab(Tab::Settings);
        host.cursor = {100, 100};
        app->open_panel();
        settle();
        ASSERT_EQ(app->state().current_tab, Tab::Settings);
    }
    void TearDown() override { set_ui_english(was_english); }
    // A page point to window device pixels (the page's offset in the panel).
    PointF window_point(PointF page) const {
        const PointF origin = app->to_page({0, 0});
        const float scale = float(app->state().dpi_scale);
        return {(page.x - origin.x) * scale, (page.y - origin.y) * scale};
    }
    void click(PointF page) {
        const PointF p = window_point(page);
        app->on_mouse_move(p);
        app->on_left_down(p);
        app->on_left_up(p);
    }
    void send(update::UpdateEvent e) {
        ASSERT_TRUE(system->senders.back().send(std::move(e)));
        app->on_update_progress();
    }
    std::string painted_title() {
        render::RecordingCanvas canvas;
        app->paint(canvas);
        for (const auto& op : canvas.of_kind(render::OpKind::Text)) {
            if (op.rect.w == 372 && op.rect.h == 25) return op.text;
        }
        return "";
    }
    const update::UpdateState& state() const { return app->state().update; }

    static constexpr PointF kUpdateEntry{200, 220};
    static constexpr PointF kAction{300, 220};
    static constexpr PointF kBack{60, 220};
};

TEST_F(UpdateThroughNotch, CheckDownloadInstallFromTheSettingsTab) {
    ASSERT_EQ(settings_page::hit_settings(kUpdateEntry), settings_page::kElemUpdates);
    click(kUpdateEntry);
    EXPECT_TRUE(state().update_page_shown);
    EXPECT_EQ(system->started, std::vector<std::string>{"check"});
    EXPECT_EQ(painted_title(), "Checking for updates");

    update::UpdateInfo info{"0.3.0", 1000, {}};
    const int before = host.invalidations;
    send(update::Available{info});
    EXPECT_GT(host.invalidations, before);
    EXPECT_EQ(painted_title(), "New version available \u00B7 0.3.0");
    // Hover over the action button lights it.
    app->on_mouse_move(window_point(kAction));
    EXPECT_EQ(app->state().hover_element, update::kElemAction);

    click(kAction);  // "Update now"
    EXPECT_EQ(system->started.back(), "download 0.3.0");
    send(update::Progress{37});
    EXPECT_EQ(std::get<update::view::Downloading>(state().update_view).percent, 37);
    send(update::Progress{100});
    EXPECT_EQ(painted_title(), "Verifying the installer \u00B7 0.3.0");
    send(update::InstallerReady{
        update::InstallerFile("update.exe", [](const std::string& p) { g_removed.push_back(p); })});
    EXPECT_EQ(painted_title(), "Ready to install \u00B7 0.3.0");

    click(kAction);  // "Install and restart"
    EXPECT_EQ(system->installers, std::vector<std::string>{"update.exe"});
    EXPECT_EQ(system->closes, 1);
    EXPECT_TRUE(state().install_started);
    click(kAction);  // disabled now
    EXPECT_EQ(system->installers.size(), 1u);
    app.reset();  // the program ends: the started installer stays
    EXPECT_TRUE(g_removed.empty());
}

TEST_F(UpdateThroughNotch, CancelBackEscapeAndTheSettingsPageUnderneath) {
    click(kUpdateEntry);
    click(kAction);  // cancel the check
    EXPECT_TRUE(system->flags.back()->cancel.load());
    EXPECT_EQ(painted_title(), "Cancelling update");
    app->on_mouse_move(window_point(kAction));
    EXPECT_EQ(app->state().hover_element, -1);  // disabled: no hover
    send(update::Failed{update::UpdateError::Cancelled});
    EXPECT_EQ(painted_title(), "Check for updates");
    EXPECT_EQ(state().update_message, "Update cancelled");

    // Escape goes back to the settings page; the panel stays open.
    app->on_escape();
    EXPECT_FALSE(state().update_page_shown);
    EXPECT_TRUE(app->state().panel_open);
    // A click where the action button was now reaches the settings page
    // ("Exit" is there, so use the update entry instead): it reopens the
    // page, and from NotChecked that checks again.
    click(kUpdateEntry);
    EXPECT_TRUE(state().update_page_shown);
    EXPECT_EQ(system->started.size(), 2u);
    send(update::UpToDate{});
    click(kBack);
    EXPECT_FALSE(state().update_page_shown);
    EXPECT_TRUE(app->state().panel_open);
    // Back again: the result is shown without a new check.
    click(kUpdateEntry);
    EXPECT_EQ(system->started.size(), 2u);
    EXPECT_EQ(painted_title(), "You have the latest version");
    // A second Escape (page already hidden) closes the panel as before.
    app->on_escape();
    app->on_escape();
    EXPECT_FALSE(app->state().panel_open);
}

TEST_F(UpdateThroughNotch, AJobStillRunningAtExitFindsNoReceiver) {
    click(kUpdateEntry);
    Sender<update::UpdateEvent> job = system->senders.back();
    app.reset();
    EXPECT_FALSE(job.send(update::UpToDate{}));
}

TEST(UpdateThroughNotchSmoke, SmokeTestModeIgnoresTheEntry) {
    FakeHost host;
    ManualClock clock;
    AppConfig c;
    c.smoke_mode = true;
    auto system = std::make_shared<FakeUpdateSystem>();
    c.update_system = system;
    NotchApp app(host, clock, c);
    host.app = &app;
    app.update().open_page();
    EXPECT_FALSE(app.state().update.update_page_shown);
    EXPECT_TRUE(system->started.empty());
}

}  // namespace
}  // namespace halvane
