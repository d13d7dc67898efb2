// The Templates page reached the way the user reaches it: through NotchApp's
// window-message calls, with a real data folder.
#include "app/templates_feature.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render/recording_canvas.h"
#include "templates/templates_app_rig.h"

namespace halvane {
namespace {

using templates::testing::kEscape;
using templates::testing::kReturn;
using templates::testing::kTab;
using templates::testing::read_all;

// The page over a real data folder, with the platform's clipboard left out:
// copies are caught through the feature's connection.
struct Rig : templates::testing::TemplatesAppRig {
    Rig() : TemplatesAppRig("tmpl-feature", {}) {}
};

TEST(TemplatesFeature, AddTypeAndSaveThroughTheWindowMessages) {
    Rig rig;
    rig.open();
    rig.click(400, 60);  // Add template
    ASSERT_TRUE(rig.page().editor);
    EXPECT_GE(rig.host.invalidations, 1);
    rig.type(u"Greeting");
    EXPECT_TRUE(rig.app->on_key_down(kTab, KeyMods{false, false, false}));
    rig.app->on_page_char(u'\t');
    rig.type(u"Hello,\rworld");
    // AltGr+A types its letter and selects nothing.
    EXPECT_FALSE(rig.app->on_key_down('A', KeyMods{true, false, true}));
    rig.app->on_page_char(u'\x0105');
    EXPECT_EQ(rig.page().editor->text_field.text, "Hello,\nworld\xC4\x85");
    EXPECT_EQ(rig.page().editor->text_field.caret, rig.page().editor->text_field.anchor);
    // Ctrl+Enter saves; its line feed types nothing anywhere.
    EXPECT_TRUE(rig.app->on_key_down(kReturn, KeyMods{true, false, false}));
    rig.app->on_page_char(u'\n');
    EXPECT_FALSE(rig.page().editor);
    EXPECT_EQ(read_all(rig.file()),
              "[{\"favorite\":false,\"name\":\"Greeting\",\"text\":\"Hello,\\r\\nworld\xC4\x85\"}]");

    // The painter shows the row and the status.
    render::RecordingCanvas canvas;
    rig.app->paint(canvas);
    EXPECT_TRUE(canvas.find_text("Greeting"));
    EXPECT_TRUE(canvas.find_text("Template saved"));

    // After a restart the row reads back and a click asks for its copy.
    std::shared_ptr<const std::string> copied;
    rig.start();
    rig.app->templates().connect(
        {[&](std::shared_ptr<const std::string> t) { copied = std::move(t); }, {}, {}});
    rig.open();
    rig.click(100, 95);
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, "Hello,\r\nworld\xC4\x85");
    rig.app->templates().on_template_copy_state(templates::CopyState::Succeeded);
    EXPECT_EQ(rig.page().status_line(), "Copied");
}

TEST(TemplatesFeature, FocusKeepsThePanelOpenUntilItIsLost) {
    Rig rig;
    rig.open();
    // Ctrl+F focuses the search box; the pointer may leave.
    EXPECT_TRUE(rig.app->on_key_down('F', KeyMods{true, false, false}));
    EXPECT_TRUE(rig.page().search_focused);
    rig.host.cursor = {-50, -50};
    rig.app->on_mouse_leave();
    EXPECT_TRUE(rig.app->state().panel_open);
    rig.type(u"abc");
    EXPECT_EQ(rig.page().store.query, "abc");
    // Losing the keyboard ends it; with the pointer away the panel closes.
    rig.app->on_kill_focus();
    EXPECT_FALSE(rig.page().search_focused);
    EXPECT_FALSE(rig.app->state().panel_open);

    // The open, focused editor keeps the panel open too; Esc cancels it.
    rig.host.cursor = {270, 150};
    rig.open();
    rig.click(400, 60);
    rig.host.cursor = {-50, -50};
    rig.app->on_mouse_leave();
    EXPECT_TRUE(rig.app->state().panel_open);
    EXPECT_TRUE(rig.app->on_key_down(kEscape, KeyMods{false, false, false}));
    EXPECT_FALSE(rig.page().editor);

    // Another tab: the search box gives up the focus at once.
    rig.host.cursor = {270, 150};
    rig.app->on_key_down('F', KeyMods{true, false, false});
    rig.app->select_tab(Tab::NowPlaying);
    EXPECT_FALSE(rig.page().search_focused);
    rig.settle();
    // Keys no longer go to the page.
    EXPECT_FALSE(rig.app->on_key_down('F', KeyMods{true, false, false}));
    EXPECT_FALSE(rig.app->on_page_char(u'x'));
}

TEST(TemplatesFeature, AnUnreadableFileIsNeverOverwritten) {
    Rig rig;
    std::filesystem::create_directories(rig.file().parent_path());
    const std::string broken = "[{\"favorite\":true,\"name\":\"kept\"";
    std::ofstream(rig.file(), std::ios::binary) << broken;
    rig.open();
    render::RecordingCanvas canvas;
    rig.app->paint(canvas);
    EXPECT_TRUE(canvas.find_text("Could not read templates"));
    rig.click(400, 60);
    EXPECT_FALSE(rig.page().editor);
    EXPECT_EQ(read_all(rig.file()), broken);
}

}  // namespace
}  // namespace halvane
