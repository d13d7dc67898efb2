// The Templates page and the system clipboard, reached the way the user
// reaches them: NotchApp's window-message calls over a scripted clipboard
// whose jobs run through the real job functions. Each job leaves a posted
// "done" message; the test delivers it as the window would.
#include <gtest/gtest.h>

#include <string>

#include "templates/templates_app_rig.h"

namespace halvane {
namespace {

using clipboard::testing::ScriptedClipboard;
using templates::testing::kEscape;
using templates::testing::kTab;

constexpr float kNameFieldPageY = 86;  // the editor's name field, in page units

// The page over a real data folder and the scripted clipboard, opened.
struct Rig : templates::testing::TemplatesAppRig {
    explicit Rig(const std::string& templates_json = {})
        : TemplatesAppRig("tmpl-clip", {templates_json, true}) {
        open();
    }
    // The posted done messages of the jobs that ran, delivered in order.
    void deliver_editor(int times = 1) {
        for (int i = 0; i < times; ++i) app->on_template_clipboard_message(false);
    }
    void deliver_search(int times = 1) {
        for (int i = 0; i < times; ++i) app->on_template_clipboard_message(true);
    }
    bool marked() const { return clip.find(ScriptedClipboard::kFormats.exclusion) != nullptr; }
};

TEST(TemplatesClipboard, ARowClickPlacesAMarkedCopyAndReportsIt) {
    Rig rig("[{\"favorite\":false,\"name\":\"Greeting\",\"text\":\"Hello,\\r\\nworld\"}]");
    rig.click(100, 95);
    EXPECT_EQ(rig.clip.jobs_started, 1);
    EXPECT_EQ(rig.clip.text(), u"Hello,\r\nworld");
    EXPECT_TRUE(rig.marked());
    // The write's done message: the page shows the outcome.
    rig.app->on_clipboard_message(true);
    EXPECT_EQ(rig.page().status_line(), "Copied");
    // The history keeps its own writes out.
    rig.app->on_clipboard_message(false);
    rig.app->on_clipboard_message(true);
    EXPECT_TRUE(rig.app->state().clipboard.entries().empty());

    // A refused write is reported as such.
    rig.clip.refuse_writes = true;
    rig.click(100, 95);
    rig.app->on_clipboard_message(true);
    EXPECT_EQ(rig.page().status_line(), "Could not copy");
}

TEST(TemplatesClipboard, EditorCopyCutAndPasteGoThroughTheClipboard) {
    Rig rig;
    rig.click(400, 60);  // Add template
    ASSERT_TRUE(rig.page().editor);
    rig.type(u"Name");
    EXPECT_TRUE(rig.app->on_key_down(kTab, KeyMods{false, false, false}));
    rig.type(u"alpha beta");
    auto& field = rig.page().editor->text_field;

    // Ctrl+A, Ctrl+C: a marked CF_UNICODETEXT write of the selection.
    EXPECT_TRUE(rig.ctrl('A'));
    EXPECT_TRUE(rig.ctrl('C'));
    rig.deliver_editor();
    EXPECT_EQ(rig.clip.text(), u"alpha beta");
    EXPECT_TRUE(rig.marked());
    EXPECT_EQ(field.text, "alpha beta");

    // Another program copies two lines; Ctrl+V replaces the selection.
    rig.clip.copy_text(u"one\r\ntwo \xD83D\xDE00");
    EXPECT_TRUE(rig.ctrl('V'));
    rig.deliver_editor();
    EXPECT_EQ(field.text, "one\ntwo \xF0\x9F\x98\x80");
    EXPECT_EQ(field.caret, field.text.size());

    // Ctrl+X: written with line breaks as CR LF, then removed from the field.
    EXPECT_TRUE(rig.ctrl('A'));
    EXPECT_TRUE(rig.ctrl('X'));
    EXPECT_EQ(field.text, "one\ntwo \xF0\x9F\x98\x80");  // not before the write succeeded
    rig.deliver_editor();
    EXPECT_EQ(rig.clip.text(), u"one\r\ntwo \xD83D\xDE00");
    EXPECT_TRUE(field.text.empty());

    // The name field joins pasted lines.
    rig.app->on_key_down(kTab, KeyMods{false, false, false});
    ASSERT_EQ(rig.page().editor->active, templates::TemplateEditor::Field::Name);
    EXPECT_TRUE(rig.ctrl('A'));
    EXPECT_TRUE(rig.ctrl('V'));
    rig.deliver_editor();
    EXPECT_EQ(rig.page().editor->name_field.text, "one two \xF0\x9F\x98\x80");

    // With the clipboard held by another program the paste gives nothing.
    rig.clip.held = true;
    EXPECT_TRUE(rig.ctrl('V'));
    rig.deliver_editor();
    EXPECT_EQ(rig.page().editor->name_field.text, "one two \xF0\x9F\x98\x80");
}

TEST(TemplatesClipboard, AFailedFormatRegistrationIsTriedAgainOnTheNextCopy) {
    Rig rig;
    rig.click(400, 60);  // Add template
    ASSERT_TRUE(rig.page().editor);
    rig.type(u"Name");
    EXPECT_TRUE(rig.ctrl('A'));

    // Without the exclusion format a copy is not made at all.
    rig.clip.failing_registrations = 1;
    EXPECT_TRUE(rig.ctrl('C'));
    rig.deliver_editor();
    EXPECT_EQ(rig.clip.text(), u"");
    // The next copy registers again, and goes through.
    EXPECT_TRUE(rig.ctrl('C'));
    rig.deliver_editor();
    EXPECT_EQ(rig.clip.text(), u"Name");
    EXPECT_TRUE(rig.marked());
}

TEST(TemplatesClipboard, SearchPasteAndStaleResults) {
    Rig rig("[{\"favorite\":false,\"name\":\"Greeting\",\"text\":\"Hello\"}]");
    rig.clip.copy_text(u"  greet\r\n");
    EXPECT_TRUE(rig.ctrl('F'));
    EXPECT_TRUE(rig.ctrl('V'));
    rig.deliver_search();
    EXPECT_EQ(rig.page().store.query, "greet");

    // A paste whose search box lost the focus before it ended is dropped.
    rig.clip.copy_text(u"late");
    EXPECT_TRUE(rig.ctrl('V'));
    EXPECT_TRUE(rig.app->on_key_down(kEscape, KeyMods{false, false, false}));
    rig.deliver_search();
    EXPECT_EQ(rig.page().store.query, "greet");
    // A repeated or unexpected done message applies nothing.
    EXPECT_TRUE(rig.ctrl('F'));
    rig.deliver_search(2);
    rig.deliver_editor();
    EXPECT_EQ(rig.page().store.query, "greet");

    // An editor paste overtaken by a click in the field is dropped.
    rig.click(400, 60);  // Add template
    ASSERT_TRUE(rig.page().editor);
    rig.type(u"Name");
    EXPECT_TRUE(rig.ctrl('V'));
    const uint64_t before = rig.page().editor->generation;
    // A click in the name field places the caret.
    rig.click(100, kNameFieldPageY - rig.app->to_page({0, 0}).y);
    ASSERT_NE(rig.page().editor->generation, before);
    rig.deliver_editor();
    EXPECT_EQ(rig.page().editor->name_field.text, "Name");
}

}  // namespace
}  // namespace halvane
