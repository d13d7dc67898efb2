// The update page's state machine against a fake host, and its drawing on
// the recording canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/recording_canvas.h"
#include "text/translate.h"
#include "update/update_page.h"
#include "update/update_paint.h"

namespace halvane::update {
namespace {

using render::OpKind;

// Records every job it is asked to start instead of running one, and keeps each job's sender and
// shared flags so a test can act as the job.
struct FakeUpdateHost final : UpdateHost {
    bool smoke = false;
    bool threads_start = true;
    bool editing = false;
    bool installer_starts = true;
    int invalidations = 0;
    int closes = 0;
    std::vector<std::string> started;  // "check" or "download <version>"
    std::vector<std::string> installers;
    std::vector<Sender<UpdateEvent>> senders;
    std::vector<std::shared_ptr<UpdateShared>> flags;

    bool smoke_mode() override { return smoke; }
    void invalidate() override { ++invalidations; }
    std::optional<std::thread> start(std::string what, Sender<UpdateEvent> tx, std::shared_ptr<UpdateShared> sh) {
        // Stands for a thread that could not be started.
        if (!threads_start) return std::nullopt;
        started.push_back(std::move(what));
        senders.push_back(std::move(tx));
        flags.push_back(std::move(sh));
        return std::thread();  // a released thread
    }
    std::optional<std::thread> start_check(Sender<UpdateEvent> tx, std::shared_ptr<UpdateShared> sh) override {
        return start("check", std::move(tx), std::move(sh));
    }
    std::optional<std::thread> start_download(UpdateInfo info, Sender<UpdateEvent> tx,
                                              std::shared_ptr<UpdateShared> sh) override {
        return start("download " + info.version, std::move(tx), std::move(sh));
    }
    bool editing_in_progress() override { return editing; }
    bool start_installer(const std::string& path) override {
        installers.push_back(path);
        return installer_starts;
    }
    void close_program() override { ++closes; }

    // The running job sends an event (and the UI drains).
    void send(UpdateEvent e) { ASSERT_TRUE(senders.back().send(std::move(e))); }
};

// InstallerFile calls this instead of deleting, so tests see exactly when an installer file would
// be removed; it is cleared in SetUp because it is global.
std::vector<std::string> g_removed;
void record_removal(const std::string& path) { g_removed.push_back(path); }

// Size 1000 with an empty signature; the page tests never verify it.
UpdateInfo info(const std::string& version = "0.3.0") { return UpdateInfo{version, 1000, {}}; }

template <typename V>
bool in(const UpdateState& s) {
    return std::holds_alternative<V>(s.update_view);
}

struct UpdatePage : ::testing::Test {
    UpdateState s;
    FakeUpdateHost host;
    void SetUp() override { g_removed.clear(); }

    // Opens the page and brings it to Available.
    void to_available(const std::string& version = "0.3.0") {
        open_update_page(s, host);
        host.send(Available{info(version)});
        ASSERT_TRUE(apply_update_events(s));
        ASSERT_TRUE(in<view::Available>(s));
    }
    void to_downloading() {
        to_available();
        on_action(s, host);
        ASSERT_TRUE(in<view::Downloading>(s));
    }
    void to_ready(const std::string& path = "u.exe") {
        to_downloading();
        host.send(InstallerReady{InstallerFile(path, &record_removal)});
        ASSERT_TRUE(apply_update_events(s));
        ASSERT_TRUE(in<view::ReadyToInstall>(s));
    }
};

TEST_F(UpdatePage, OpeningChecksOnceThenShowsTheResult) {
    open_update_page(s, host);
    EXPECT_TRUE(s.update_page_shown);
    EXPECT_TRUE(in<view::Checking>(s));
    EXPECT_EQ(host.started, std::vector<std::string>{"check"});
    // Returns false while no event has changed the state.
    EXPECT_FALSE(apply_update_events(s));  // nothing yet
    host.send(UpToDate{});
    EXPECT_TRUE(apply_update_events(s));
    EXPECT_TRUE(in<view::UpToDate>(s));
    EXPECT_FALSE(s.update_job);
    // The finished job's flag is set when its final event is taken.
    EXPECT_TRUE(host.flags.back()->cancel.load());
    on_back(s);
    EXPECT_FALSE(s.update_page_shown);
    // Reopening with a result already shown starts no new check.
    open_update_page(s, host);
    EXPECT_EQ(host.started.size(), 1u);
    EXPECT_TRUE(in<view::UpToDate>(s));
    // "Check for updates" checks again.
    on_action(s, host);
    EXPECT_EQ(host.started.size(), 2u);

    // Smoke-test mode opens nothing and the button does nothing.
    UpdateState smoke;
    host.smoke = true;
    open_update_page(smoke, host);
    EXPECT_FALSE(smoke.update_page_shown);
    on_action(smoke, host);
    EXPECT_EQ(host.started.size(), 2u);
}

TEST_F(UpdatePage, CancelOutcomes) {
    // During the check: back to NotChecked with the message.
    open_update_page(s, host);
    // On Checking, the action sets the job's cancel flag but stays in Checking, titled "Cancelling
    // update", until the job's final event arrives.
    on_action(s, host);
    EXPECT_TRUE(host.flags.back()->cancel.load());
    EXPECT_TRUE(in<view::Checking>(s));
    EXPECT_EQ(update_page_view(s, -1, -1).title, "Cancelling update");
    host.send(Available{info()});  // a result that raced the cancel is dropped
    EXPECT_TRUE(apply_update_events(s));
    EXPECT_TRUE(in<view::NotChecked>(s));
    EXPECT_EQ(s.update_message, "Update cancelled");
    EXPECT_EQ(update_page_view(s, -1, -1).second, "Update cancelled");
    EXPECT_EQ(update_page_view(s, -1, -1).title, "Check for updates");

    // During the download: back to Available; a ready installer is deleted.
    to_downloading();
    on_action(s, host);
    host.send(Progress{40});
    host.send(InstallerReady{InstallerFile("late.exe", &record_removal)});
    EXPECT_TRUE(apply_update_events(s));
    ASSERT_TRUE(in<view::Available>(s));
    EXPECT_EQ(std::get<view::Available>(s.update_view).info.version, "0.3.0");
    EXPECT_EQ(s.update_message, "Update cancelled");
    EXPECT_EQ(g_removed, std::vector<std::string>{"late.exe"});
    // The next start clears the message.
    on_action(s, host);
    EXPECT_TRUE(s.update_message.empty());
    EXPECT_EQ(host.started.back(), "download 0.3.0");
}

TEST_F(UpdatePage, FailuresAndTryAgain) {
    to_downloading();
    host.send(Progress{50});
    host.send(Failed{UpdateError::BadSignature});
    EXPECT_TRUE(apply_update_events(s));
    ASSERT_TRUE(in<view::Failed>(s));
    const auto& failed = std::get<view::Failed>(s.update_view);
    EXPECT_EQ(failed.error, UpdateError::BadSignature);
    // A failed download keeps its info, so the page can show the version and download again.
    ASSERT_TRUE(failed.info);
    const UpdatePageView v = update_page_view(s, -1, -1);
    EXPECT_EQ(v.title, "Update signature did not match");
    EXPECT_EQ(v.version, "0.3.0");
    EXPECT_EQ(v.button, "Try again");
    // "Try again" after a failed download downloads again.
    on_action(s, host);
    EXPECT_EQ(host.started.back(), "download 0.3.0");
    // A job gone without a final event is code 0; the info stays.
    host.senders.back().close();
    EXPECT_TRUE(apply_update_events(s));
    ASSERT_TRUE(in<view::Failed>(s));
    EXPECT_EQ(std::get<view::Failed>(s.update_view).error, UpdateError::Unreachable);
    EXPECT_TRUE(std::get<view::Failed>(s.update_view).info);

    // A failed check has no info: "Try again" checks.
    UpdateState c;
    open_update_page(c, host);
    host.send(Failed{UpdateError::InvalidInfo});
    apply_update_events(c);
    EXPECT_FALSE(std::get<view::Failed>(c.update_view).info);
    on_action(c, host);
    EXPECT_EQ(host.started.back(), "check");
}

TEST_F(UpdatePage, ThreadsThatCannotStart) {
    // The check cannot start, so the page goes straight to Failed with no info and no job. For a
    // download that cannot start, the error is Unreachable and the version's info is kept.
    host.threads_start = false;
    open_update_page(s, host);
    ASSERT_TRUE(in<view::Failed>(s));
    EXPECT_FALSE(std::get<view::Failed>(s.update_view).info);
    EXPECT_FALSE(s.update_job);
    host.threads_start = true;
    s = UpdateState{};
    to_available();
    host.threads_start = false;
    on_action(s, host);
    ASSERT_TRUE(in<view::Failed>(s));
    EXPECT_EQ(std::get<view::Failed>(s.update_view).error, UpdateError::Unreachable);
    EXPECT_EQ(std::get<view::Failed>(s.update_view).info, info());
}

TEST_F(UpdatePage, ProgressOnlyWhileDownloadingAndStrayInstallers) {
    open_update_page(s, host);
    host.send(Progress{30});
    // Progress outside Downloading changes nothing, so apply returns false.
    EXPECT_FALSE(apply_update_events(s));  // not downloading: no change
    // An installer where a check result was due is deleted and rejected.
    host.send(InstallerReady{InstallerFile("stray.exe", &record_removal)});
    EXPECT_TRUE(apply_update_events(s));
    ASSERT_TRUE(in<view::Failed>(s));
    EXPECT_EQ(std::get<view::Failed>(s.update_view).error, UpdateError::InvalidInfo);
    EXPECT_EQ(g_removed, std::vector<std::string>{"stray.exe"});
}

TEST_F(UpdatePage, ANewJobCancelsAndReleasesTheOldOne) {
    open_update_page(s, host);
    auto first = host.flags.back();
    // Starting again sets the old job's cancel flag and drops its receiver, while the new job's
    // flag starts clear.
    start_check(s, host);
    EXPECT_TRUE(first->cancel.load());
    // The old job's sends now fail: its receiver is gone.
    EXPECT_FALSE(host.senders.front().send(UpToDate{}));
    EXPECT_FALSE(host.flags.back()->cancel.load());
}

TEST_F(UpdatePage, InstallHandOff) {
    to_ready("C:\\Users\\A B\\update-1-2.exe");
    EXPECT_EQ(update_page_view(s, -1, -1).second, "Halvane will restart after installation");
    // While editing, the action only sets a message and starts nothing.
    host.editing = true;
    on_action(s, host);
    EXPECT_EQ(s.update_message, "Finish editing before installing");
    EXPECT_TRUE(host.installers.empty());
    EXPECT_EQ(update_page_view(s, -1, -1).second, "Finish editing before installing");
    host.editing = false;
    host.installer_starts = false;
    // A failed start is still recorded in installers; the view stays ReadyToInstall and the file
    // is kept.
    on_action(s, host);
    EXPECT_EQ(s.update_message, "Could not start the installer");
    EXPECT_TRUE(in<view::ReadyToInstall>(s));
    EXPECT_TRUE(g_removed.empty());
    host.installer_starts = true;
    on_action(s, host);
    EXPECT_EQ(host.installers.back(), "C:\\Users\\A B\\update-1-2.exe");
    EXPECT_TRUE(s.install_started);
    EXPECT_EQ(host.closes, 1);
    EXPECT_FALSE(update_page_view(s, -1, -1).button_enabled);
    EXPECT_EQ(hit_test_update_page(s, {300, 220}), -1);
    // After the start the button is disabled, so this third action adds nothing: installers holds
    // the failed try and the successful one.
    on_action(s, host);  // nothing more
    EXPECT_EQ(host.installers.size(), 2u);
    // At exit the started installer stays.
    s.update_view = view::NotChecked{};
    EXPECT_TRUE(g_removed.empty());

    // An installer that was never started goes with the view.
    UpdateState other;
    std::swap(s, other);
    to_ready("unused.exe");
    s.update_view = view::NotChecked{};
    EXPECT_EQ(g_removed, std::vector<std::string>{"unused.exe"});
}

TEST_F(UpdatePage, HitTestAndEscape) {
    struct Case {
        PointF p;
        int want;
    };
    // Back spans x 24 to 108 and the action button x 236 to 416, both y 208 to 234; the lower
    // edges hit and the upper edges miss, e.g. 107.9 hits and 108 misses. This works on a page
    // that was never opened.
    for (const Case& c : {Case{{24, 208}, kElemBack}, Case{{107.9f, 233.9f}, kElemBack}, Case{{108, 220}, -1},
                          Case{{236, 208}, kElemAction}, Case{{415.9f, 220}, kElemAction}, Case{{416, 220}, -1},
                          Case{{300, 207.9f}, -1}, Case{{300, 234}, -1}, Case{{200, 150}, -1}}) {
        EXPECT_EQ(hit_test_update_page(s, c.p), c.want) << c.p.x << "," << c.p.y;
    }
    open_update_page(s, host);
    on_action(s, host);  // cancelling: the button does not react, Back does
    EXPECT_EQ(hit_test_update_page(s, {300, 220}), -1);
    EXPECT_EQ(hit_test_update_page(s, {50, 220}), kElemBack);
    // Returns true when it hides the page, false when the page is already hidden.
    EXPECT_TRUE(on_escape(s));
    EXPECT_FALSE(s.update_page_shown);
    EXPECT_FALSE(on_escape(s));
    // The job keeps running while the page is hidden; its (cancelled)
    // result still lands.
    host.send(UpToDate{});
    EXPECT_TRUE(apply_update_events(s));
    EXPECT_TRUE(in<view::NotChecked>(s));
    EXPECT_EQ(s.update_message, "Update cancelled");
}

// Forces English text for the paint checks and restores the earlier language afterwards.
struct UpdatePaint : UpdatePage {
    render::RecordingCanvas canvas;
    render::PaintContext ctx{canvas};
    bool was_english = ui_is_english();
    void SetUp() override {
        UpdatePage::SetUp();
        set_ui_english(true);
    }
    void TearDown() override { set_ui_english(was_english); }
    void paint(int hover = -1, int pressed = -1) {
        canvas.clear();
        paint_update_page(ctx, update_page_view(s, hover, pressed), 1, 0);
    }
    // The first FillRoundRect with exactly this rect, or null.
    const render::DrawOp* rect_at(RectF r) const {
        for (const auto& op : canvas.ops)
            if (op.kind == OpKind::FillRoundRect && op.rect == r) return &op;
        return nullptr;
    }
};

TEST_F(UpdatePaint, DownloadingAtZeroThirtySevenAndAHundred) {
    to_downloading();
    paint();
    const auto* title = canvas.find_text("Downloading the update \u00B7 0.3.0");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect, (RectF{34, 103, 372, 25}));
    // The track is 272 wide and 3 high at (84, 153). The fill is 272 × percent / 100 wide, so 37 %
    // gives 100.64, with a radius of 1.5, half the height.
    EXPECT_NE(rect_at({84, 153, 272, 3}), nullptr);
    EXPECT_EQ(rect_at({84, 153, 0, 3}), nullptr);  // no fill at 0
    ASSERT_NE(canvas.find_text("0%"), nullptr);
    EXPECT_EQ(canvas.find_text("0%")->rect, (RectF{24, 160, 392, 17}));
    EXPECT_EQ(canvas.find_text("Manual update checks"), nullptr);

    host.send(Progress{37});
    apply_update_events(s);
    paint();
    const auto* fill = rect_at({84, 153, 272.0f * 37 / 100, 3});
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->radius, 1.5f);
    EXPECT_EQ(fill->colour, render::TextSecondary);
    EXPECT_NE(canvas.find_text("37%"), nullptr);

    host.send(Progress{100});
    apply_update_events(s);
    paint();
    // At 100 % the title turns to verifying while the full bar and "100%" stay.
    EXPECT_NE(canvas.find_text("Verifying the installer \u00B7 0.3.0"), nullptr);
    EXPECT_NE(rect_at({84, 153, 272, 3}), nullptr);
    EXPECT_NE(canvas.find_text("100%"), nullptr);

    // A sliver of 1 % has a radius of half its width.
    s.update_view = view::Downloading{info(), 1};
    paint();
    const auto* sliver = rect_at({84, 153, 2.72f, 3});
    ASSERT_NE(sliver, nullptr);
    EXPECT_FLOAT_EQ(sliver->radius, 1.36f);
}

TEST_F(UpdatePaint, CancellingDisablesTheButton) {
    to_downloading();
    paint(kElemAction, -1);
    const auto* label = canvas.find_text("Cancel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->colour, render::TextPrimary);
    EXPECT_EQ(rect_at({237, 209, 178, 24})->colour, render::ControlFill);

    on_action(s, host);
    // While cancelling, even a hovered and pressed button shows the disabled colours, and the
    // progress bar and percentage are gone.
    paint(kElemAction, kElemAction);
    EXPECT_NE(canvas.find_text("Cancelling update"), nullptr);
    EXPECT_EQ(canvas.find_text("Cancel")->colour, render::TextTertiary);
    EXPECT_EQ(rect_at({237, 209, 178, 24})->colour, render::FieldFill);
    EXPECT_EQ(rect_at({84, 153, 272, 3}), nullptr);  // no progress bar
    EXPECT_EQ(canvas.find_text("0%"), nullptr);
}

TEST_F(UpdatePaint, FixedPartsAndBackHover) {
    paint();
    const auto* header = canvas.find_text("Updates");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->rect, (RectF{24, 44, 200, 25}));
    EXPECT_NE(canvas.find_text("v0.2.8"), nullptr);
    EXPECT_EQ(rect_at({24, 79, 392, 112})->colour, render::FieldBorder);
    EXPECT_EQ(rect_at({25, 80, 390, 110})->colour, render::FieldFill);
    EXPECT_NE(canvas.find_text("Manual update checks"), nullptr);
    EXPECT_EQ(canvas.find_text("Back")->colour, render::TextSecondary);
    // The Back fill is drawn only when Back is hovered.
    EXPECT_EQ(rect_at({24, 208, 84, 26}), nullptr);
    paint(kElemBack);
    EXPECT_EQ(canvas.find_text("Back")->colour, render::TextPrimary);
    EXPECT_EQ(rect_at({24, 208, 84, 26})->colour, render::ControlFill);

    // With English off, the same views are drawn with the Russian texts.
    set_ui_english(false);
    to_available();
    paint();
    EXPECT_NE(canvas.find_text("Доступна новая версия \u00B7 0.3.0"), nullptr);
    EXPECT_NE(canvas.find_text("Обновить сейчас"), nullptr);
}

}  // namespace
}  // namespace halvane::update
