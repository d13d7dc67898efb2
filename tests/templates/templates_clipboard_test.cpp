// The Templates page and the system clipboard, reached the way the user
// reaches them: NotchApp's window-message calls over a scripted clipboard
// whose jobs run through the real job functions. Each job leaves a posted
// "done" message; the test delivers it as the window would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/data_folder.h"
#include "app/notch_app.h"
#include "clipboard/clipboard_fakes.h"
#include "support/fake_host.h"
#include "text/translate.h"

namespace halvane {
namespace {

using clipboard::testing::ScriptedClipboard;
using testing::FakeHost;

constexpr double kFrame = 1.0 / 60;
constexpr uint32_t kTab = 0x09, kEscape = 0x1B;
constexpr float kNameFieldPageY = 86;  // the editor's name field, in page units

struct Rig {
    std::filesystem::path appdata;
    DataFolder data;
    FakeHost host;
    ManualClock clock;
    ScriptedClipboard clip;
    std::unique_ptr<NotchApp> app;

    explicit Rig(const std::string& templates_json = {})
        : appdata(std::filesystem::temp_directory_path() /
                  ("halvane-tmpl-clip-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()))),
          data(appdata) {
        set_ui_english(true);
        std::filesystem::remove_all(appdata);
        if (!templates_json.empty()) {
            std::filesystem::create_directories(appdata / "Halvane-Tirrel");
            std::ofstream(appdata / "Halvane-Tirrel" / "templates.json", std::ios::binary)
                << templates_json;
        }
        AppConfig config;
        config.data = &data;
        config.clipboard = &clip;
        config.tabs.selected = Tab::Templates;
        clock.set(1000);
        app = std::make_unique<NotchApp>(host, clock, config);
        host.app = app.get();
        app->request_placement();
        open();
    }
    ~Rig() { std::filesystem::remove_all(appdata); }
    void settle() {
        for (double t = 0; t < 2; t += kFrame) {
            clock.advance(kFrame);
            app->on_tick();
        }
    }
    void open() {
        host.cursor = {270, 150};
        app->on_left_up({100, 10});
        settle();
        ASSERT_TRUE(app->input_gated());
        ASSERT_EQ(app->state().current_tab, Tab::Templates);
    }
    void click(float x, float y) {
        app->on_left_down({x, y});
        app->on_left_up({x, y});
    }
    void type(std::u16string_view s) {
        for (char16_t u : s) app->on_page_char(u);
    }
    bool ctrl(uint32_t key) { return app->on_key_down(key, true, false, false); }
    // The posted done messages of the jobs that ran, delivered in order.
    void deliver_editor(int times = 1) {
        for (int i = 0; i < times; ++i) app->on_template_clipboard_message(false);
    }
    void deliver_search(int times = 1) {
        for (int i = 0; i < times; ++i) app->on_template_clipboard_message(true);
    }
    bool marked() const { return clip.find(ScriptedClipboard::kFormats.exclusion) != nullptr; }
    templates::TemplatesPage& page() { return app->state().templates; }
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
    EXPECT_TRUE(rig.app->on_key_down(kTab, false, false, false));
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
    rig.app->on_key_down(kTab, false, false, false);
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
    EXPECT_TRUE(rig.app->on_key_down(kEscape, false, false, false));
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
