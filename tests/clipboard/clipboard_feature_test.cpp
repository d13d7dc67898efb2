// The clipboard history reached the way the user reaches it: clipboard
// messages and pointer input through NotchApp, over a scripted clipboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/data_folder.h"
#include "app/messages.h"
#include "app/notch_app.h"
#include "clipboard/clipboard_fakes.h"
#include "clipboard/clipboard_payload.h"
#include "render/recording_canvas.h"
#include "support/app_rig.h"
#include "text/translate.h"

namespace halvane {
namespace {

using clipboard::ClipboardStatus;
using clipboard::testing::ScriptedClipboard;

// Each test gets its own data folder under the temp directory, named from the run's random seed
// and the test name, so settings files written by one test are not read by another.
class ClipboardFeatureTest : public ::testing::Test, public testing::AppRig {
protected:
    ClipboardFeatureTest() : AppRig(kDeferred) {}
    void SetUp() override {
        // English UI text lets find_text match strings such as "Click to copy"; TearDown switches
        // it back.
        set_ui_english(true);
        root = std::filesystem::temp_directory_path() /
               ("halvane-clipboard-feature-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers from an earlier run with the same seed and test name before the
        // DataFolder is made.
        std::filesystem::remove_all(root);
        data = std::make_unique<DataFolder>(root);
    }
    void TearDown() override {
        // The app is destroyed before the folder it writes settings into is deleted.
        app.reset();
        std::filesystem::remove_all(root);
        set_ui_english(false);
    }

    void start(bool history_on = true, bool images_on = true) {
        AppConfig config;
        config.settings.clipboard_history = history_on;
        config.settings.clipboard_images = images_on;
        // The app reaches the clipboard only through this pointer, so every capture and write goes
        // through `clip`.
        config.clipboard = &clip;
        config.data = data.get();
        AppRig::start(config);
        app->open_panel();
        app->select_tab(Tab::Clipboard);
        settle();
        ASSERT_TRUE(app->input_gated());
    }

    // The notification of a change, then the posted done messages of every
    // job it led to.
    void notify() {
        // The `false` message is a change notification. A capture job it starts runs inside
        // start_job and leaves a posted done message.
        app->on_clipboard_message(false);
        deliver_done();
    }
    void deliver_done() {
        // Handling one done message can start the next job, which raises `posted_done` again, so
        // the loop runs until no message is left.
        while (clip.posted_done > 0) {
            --clip.posted_done;
            app->on_clipboard_message(true);
        }
    }
    // A page point as window device pixels (the panel is settled).
    PointF window_point(float page_x, float page_y) const {
        // The page is 540 pixels wide, centred in the panel, and only x shifts: with a panel 740
        // wide, page x 100 becomes window x 200.
        return PointF{page_x + (app->panel_width() - 540) / 2, page_y};
    }
    // Actions fire on the left-button release, so a click is only that message.
    void click(float page_x, float page_y) { app->on_left_up(window_point(page_x, page_y)); }

    render::RecordingCanvas& paint() {
        // Cleared first so that finds see only the ops of this paint.
        canvas.clear();
        app->paint(canvas);
        return canvas;
    }
    std::string settings_file() const {
        // A missing file yields an empty string, so the `find` checks then fail instead of
        // throwing.
        std::ifstream in(root / "Halvane-Tirrel" / "settings.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    const clipboard::ClipboardHistory& history() const { return app->state().clipboard; }

    std::filesystem::path root;
    std::unique_ptr<DataFolder> data;
    ScriptedClipboard clip;
    render::RecordingCanvas canvas;
};

TEST_F(ClipboardFeatureTest, CopiedTextAppearsAndClickCopiesItBack) {
    start();
    EXPECT_TRUE(clip.listening);
    clip.copy_text(u"first");
    notify();
    clip.copy_text(u"second\nline");
    // Taken before the second change so the check shows that a new entry repaints the open
    // Clipboard page.
    const int before = host.invalidations;
    notify();
    EXPECT_GT(host.invalidations, before);
    ASSERT_EQ(history().entries().size(), 2u);
    paint();
    const render::DrawOp* label = canvas.find_text("first");
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->rect.y, 54 + 29);

    // Hovering the row shows its hint.
    app->on_mouse_move(window_point(100, 90));
    paint();
    EXPECT_NE(canvas.find_text("Click to copy"), nullptr);

    // Clicking it writes the text back, marked for clipboard monitors.
    click(100, 90);
    // The click only starts a write job; its result reaches the history when the done message is
    // delivered.
    deliver_done();
    EXPECT_EQ(clip.text(), u"first");
    EXPECT_NE(clip.find(ScriptedClipboard::kFormats.exclusion), nullptr);
    EXPECT_EQ(history().status(), ClipboardStatus::Copied);
    // The write's own notification adds nothing.
    notify();
    EXPECT_EQ(history().entries().size(), 2u);
    paint();
    EXPECT_NE(canvas.find_text("Copied"), nullptr);
    EXPECT_EQ(canvas.find_text("Click to copy"), nullptr);

    // Leaving the window drops the hover.
    app->on_mouse_leave();
    EXPECT_EQ(history().hover, 0);
}

TEST_F(ClipboardFeatureTest, HistoryOffAndOnFromTheFooter) {
    start();
    clip.copy_text(u"kept until off");
    notify();
    ASSERT_EQ(history().entries().size(), 1u);

    // The same footer point toggles recording both ways. Turning it off removes the listener,
    // empties the list and saves the setting at once.
    click(30, 220);  // Stop recording
    EXPECT_FALSE(clip.listening);
    EXPECT_TRUE(history().entries().empty());
    EXPECT_NE(settings_file().find("clipboard_history=0"), std::string::npos);
    clip.copy_text(u"while off");
    notify();
    // Still the single capture of "kept until off": the notification while off started no job.
    EXPECT_EQ(clip.jobs_started, 1);
    paint();
    EXPECT_NE(canvas.find_text("History is off"), nullptr);
    EXPECT_NE(canvas.find_text("Start recording"), nullptr);

    click(30, 220);  // Start recording: what is on the clipboard now is not taken
    EXPECT_TRUE(clip.listening);
    EXPECT_NE(settings_file().find("clipboard_history=1"), std::string::npos);
    notify();
    EXPECT_TRUE(history().entries().empty());
    clip.copy_text(u"after on");
    notify();
    EXPECT_EQ(history().entries().size(), 1u);
}

TEST_F(ClipboardFeatureTest, LimitReachedWhenEveryEntryIsPinned) {
    start();
    for (int i = 0; i < 20; ++i) {
        // Each text differs from the one before, so none is dropped as a duplicate of the last
        // inserted.
        clip.copy_text(u"entry " + std::u16string(1, char16_t(u'a' + i)));
        notify();
    }
    ASSERT_EQ(history().entries().size(), 20u);
    // Index i is the first unpinned row at each step, and a pinned entry goes to the bottom of the
    // pinned block, so the order stays the same and all 20 end up pinned.
    for (size_t i = 0; i < 20; ++i) app->state().clipboard.toggle_pin(i);
    clip.copy_text(u"one too many");
    notify();
    EXPECT_EQ(history().status(), ClipboardStatus::LimitReached);
    EXPECT_EQ(history().entries().size(), 20u);
    paint();
    EXPECT_NE(canvas.find_text("History limit reached"), nullptr);

    // The wheel scrolls the pinned list one row per message.
    const RectI r = host.window_rect();
    const PointF p = window_point(100, 100);
    // on_wheel takes a screen point, so the window's left and top are added to the window point;
    // the negative delta moves the list down by one row.
    app->on_wheel(PointF{p.x + float(r.left), p.y + float(r.top)}, -240, false);
    EXPECT_EQ(history().scroll(), 1u);
}

TEST_F(ClipboardFeatureTest, ImagesFollowTheirSetting) {
    start(true, false);
    std::vector<uint8_t> dib = clipboard::testing::make_dib({});
    std::u16string text = u"cell";
    text.push_back(0);
    // Text and a DIB in one change. With images off only the text is kept.
    clip.copy({{clipboard::kFormatUnicodeText, clipboard::testing::utf16_block(text)},
               {clipboard::kFormatDib, dib}});
    notify();
    ASSERT_EQ(history().entries().size(), 1u);
    EXPECT_FALSE(history().entries()[0].is_image());

    // The images toggle sits at this footer point; the change is saved to the settings file at
    // once.
    click(160, 220);  // Images on
    EXPECT_NE(settings_file().find("clipboard_images=1"), std::string::npos);
    clip.copy({{clipboard::kFormatUnicodeText, clipboard::testing::utf16_block(text)},
               {clipboard::kFormatDib, dib}});
    notify();
    ASSERT_EQ(history().entries().size(), 2u);
    // With images on, the same two-format change is kept as an image, and its thumbnail is the one
    // ARGB image drawn.
    EXPECT_TRUE(history().entries()[0].is_image());
    paint();
    EXPECT_EQ(canvas.of_kind(render::OpKind::ArgbImage).size(), 1u);
}

TEST_F(ClipboardFeatureTest, TemplatesWritesAndRepaintOnlyOnTheirPages) {
    start();
    app->clipboard().request_template_copy("template text");
    // The write has only started, so there is no outcome yet.
    EXPECT_EQ(history().template_copy_state(), clipboard::TemplateCopyState::Nothing);
    deliver_done();
    EXPECT_EQ(clip.text(), u"template text");
    // The outcome is handed on to the Templates page.
    EXPECT_EQ(app->state().templates.copy_state, templates::CopyState::Succeeded);
    // The app has already moved the outcome to the Templates page, so nothing is left to take.
    EXPECT_EQ(app->clipboard().take_template_copy_state(),
              clipboard::TemplateCopyState::Nothing);
    EXPECT_EQ(history().status(), ClipboardStatus::None);

    // On another page a captured entry does not repaint the panel.
    app->select_tab(Tab::NowPlaying);
    clip.copy_text(u"elsewhere");
    const int before = host.invalidations;
    notify();
    // The entry is still captured while another tab is shown, but the panel is not invalidated.
    EXPECT_EQ(host.invalidations, before);
    EXPECT_EQ(history().entries().size(), 1u);

    app->on_destroy();
    EXPECT_FALSE(clip.listening);
    EXPECT_TRUE(history().entries().empty());
}

TEST_F(ClipboardFeatureTest, WithoutAClipboardTheHistoryIsUnavailable) {
    AppConfig config;
    config.settings.clipboard_history = true;
    // No clipboard is set in this config, so the history cannot listen; the two messages below
    // must be handled without one.
    AppRig::start(config);
    EXPECT_FALSE(history().listening());
    EXPECT_EQ(history().status(), ClipboardStatus::Unavailable);
    app->on_clipboard_message(false);
    app->on_clipboard_message(true);
}

}  // namespace
}  // namespace halvane
