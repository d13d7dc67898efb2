/*
 * Drives the template editor through its page with scripted keys, characters and mouse input
 * against FakeTemplatesHost, then checks field text, caret, anchor, scroll, and the clipboard jobs
 * and file writes the host records. Positions are byte offsets into UTF-8 text, while field
 * capacity counts UTF-16 units, so a surrogate pair moves four bytes but costs two units. Most
 * tests build a TemplatesPage over the host's files, open an editor with open_editor and feed it
 * through on_key, editor_mouse and on_editor_clipboard_done. The wrap and movement tests work on a
 * lone TextField reset with the host's metrics, where each character is 7 units wide.
 */
#include "templates/template_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "templates/templates_fakes.h"
#include "templates/templates_page.h"

namespace halvane::templates {
namespace {

using testing::FakeTemplatesHost;
using Field = TemplateEditor::Field;

// A key press with its modifiers. Ctrl and Alt set together is how AltGr arrives, and the cases
// below expect it to type rather than act as a shortcut.
KeyInput down(uint32_t code, bool ctrl = false, bool shift = false, bool alt = false) {
    return KeyInput{KeyInput::Kind::Down, code, ctrl, shift, alt};
}
// A character message carrying one UTF-16 unit, as the character a key produces follows its press.
KeyInput ch(uint32_t unit) { return KeyInput{KeyInput::Kind::Char, unit}; }
// Sends one character message per UTF-16 unit, so a surrogate pair arrives as two messages that
// the editor must join.
std::vector<KeyInput> typed(std::u16string_view s) {
    std::vector<KeyInput> out;
    for (char16_t u : s) out.push_back(ch(u));
    return out;
}
// Joins key lists so a case can mix typed text with key presses in the order they are sent.
std::vector<KeyInput> operator+(std::vector<KeyInput> a, const std::vector<KeyInput>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Gives each case a fresh page and editor, so no case sees another's text, undo state or clipboard
// jobs.
struct Editing {
    FakeTemplatesHost host;
    TemplatesPage page;

    // An editor on `field` holding `text` with the caret and anchor given.
    Editing(Field field, const std::string& text, size_t caret, size_t anchor) {
        // The store is loaded before a New editor is opened. Caret and anchor are set only after
        // reset has laid the text out with the host's metrics.
        page.store.load(host.files());
        page.open_editor(TemplateEditor::Mode::New, 0, "", "", host);
        TemplateEditor& e = *page.editor;
        e.active = field;
        e.active_field().reset(text, host.metrics());
        e.active_field().caret = caret;
        e.active_field().anchor = anchor;
    }
    TextField& field() { return page.editor->active_field(); }
    // Each key goes through the page, as the program delivers it, so page-level handling such as
    // Enter, Tab and Esc applies too.
    void send(const std::vector<KeyInput>& keys) {
        for (const KeyInput& k : keys) page.on_key(k, host);
    }
};

// Each case starts from its own text and selection, sends its keys, and checks the text, caret,
// anchor and number of clipboard jobs. Offsets are bytes, so a two-byte letter typed over the
// selected "xy" leaves the caret at 2.
TEST(TemplateEditor, KeyAndCharacterSequences) {
    // 4,095 units leave room for one more unit. A letter fits, but a line break or a pair needs
    // two.
    const std::string a4095(4095, 'a');
    // A four-byte UTF-8 character, the form in which a typed surrogate pair is stored.
    const std::string smile = "\xF0\x9F\x98\x80";
    const struct {
        const char* what;
        Field field;
        std::string text;
        size_t caret, anchor;
        std::vector<KeyInput> keys;
        std::string want;
        size_t want_caret, want_anchor;
        // Defaults to zero, so only the copy cases state a count.
        size_t jobs = 0;
    } cases[] = {
        {"typing", Field::Text, "", 0, 0, typed(u"ab"), "ab", 2, 2},
        {"AltGr+A types a letter", Field::Text, "xy", 2, 0,
         {down('A', true, false, true), ch(0x0105)}, "\xC4\x85", 2, 2},
        {"AltGr+C and AltGr+X copy nothing", Field::Text, "xy", 2, 0,
         {down('C', true, false, true), down('X', true, false, true), ch(0x017A)}, "\xC5\xBA", 2, 2},
        {"AltGr+Z undoes nothing", Field::Text, "x", 1, 1,
         typed(u"y") + std::vector<KeyInput>{down('Z', true, false, true), ch(0x017C)},
         "xy\xC5\xBC", 4, 4},
        {"Ctrl+A selects, its 0x01 types nothing", Field::Text, "ab", 1, 1,
         {down('A', true), ch(0x01)}, "ab", 2, 0},
        {"Ctrl+Backspace's 0x7F types nothing", Field::Text, "ab", 2, 2,
         {down(0x08, true), ch(0x7F)}, "a", 1, 1},
        {"Backspace's own 0x08 and C1 controls type nothing", Field::Text, "ab", 2, 2,
         {down(0x08), ch(0x08), ch(0x85), ch(0x9F), ch(0x1B)}, "a", 1, 1},
        {"Ctrl+Enter's line feed types nothing", Field::Text, "ab", 2, 2,
         {down(0x0D, true), ch(0x0A)}, "ab", 2, 2},
        {"Enter in the text field is one line break", Field::Text, "ab", 1, 1,
         {down(0x0D), ch(0x0D)}, "a\nb", 2, 2},
        {"a surrogate pair is one character", Field::Text, "", 0, 0,
         typed(u"\xD83D\xDE00") + typed(u"b"), smile + "b", 5, 5},
        {"a pair goes with one Backspace", Field::Text, "a" + smile, 5, 5, {down(0x08)}, "a", 1, 1},
        {"a pair goes with one Delete", Field::Text, smile + "b", 0, 0, {down(0x2E)}, "b", 0, 0},
        {"Left steps over a pair", Field::Text, "a" + smile, 5, 5, {down(0x25)}, "a" + smile, 1, 1},
        {"Shift+Right selects a pair", Field::Text, smile, 0, 0, {down(0x27, false, true)}, smile, 4, 0},
        {"a lone high surrogate types nothing", Field::Text, "", 0, 0,
         {ch(0xD83D), ch('a'), ch(0xDE00)}, "a", 1, 1},
        {"4,095 units: a letter fits", Field::Text, a4095, 4095, 4095, typed(u"bc"), a4095 + "b", 4096, 4096},
        {"4,095 units: a line break does not", Field::Text, a4095, 4095, 4095, {ch(0x0D)}, a4095, 4095, 4095},
        {"4,095 units: a pair does not", Field::Text, a4095, 4095, 4095, typed(u"\xD83D\xDE00"), a4095, 4095, 4095},
        {"a full selection is replaced within capacity", Field::Text, a4095, 4095, 0, typed(u"z"), "z", 1, 1},
        {"Left collapses a selection to its start", Field::Text, "abc", 3, 1, {down(0x25)}, "abc", 1, 1},
        {"Right collapses a selection to its end", Field::Text, "abc", 1, 3, {down(0x27)}, "abc", 3, 3},
        {"Ctrl+Home and Shift keep the anchor", Field::Text, "ab\ncd", 4, 4,
         {down(0x24, true, true)}, "ab\ncd", 0, 4},
        {"Ctrl+End", Field::Text, "ab\ncd", 0, 0, {down(0x23, true)}, "ab\ncd", 5, 5},
        {"Home and End of the line", Field::Text, "ab\ncd", 4, 4, {down(0x24)}, "ab\ncd", 3, 3},
        {"Ctrl+Z restores only the last change", Field::Text, "", 0, 0,
         typed(u"ab") + std::vector<KeyInput>{down('Z', true), down('Z', true)}, "a", 1, 1},
        {"Ctrl+C with a selection starts one write", Field::Text, "a\nb", 3, 0,
         {down('C', true), down('C', true)}, "a\nb", 3, 0, 1},
        {"Ctrl+C without a selection does nothing", Field::Text, "ab", 1, 1, {down('C', true)}, "ab", 1, 1, 0},
        {"Up and Down only in the text field", Field::Name, "ab", 1, 1, {down(0x26), down(0x28)}, "ab", 1, 1},
        {"the name field takes no line break", Field::Name, "ab", 2, 2, {ch(0x0D), ch(0x0A)}, "ab", 2, 2},
        {"the name field holds 120 units", Field::Name, std::string(119, 'n'), 119, 119,
         typed(u"\xD83D\xDE00xy"), std::string(119, 'n') + "x", 120, 120},
        {"Alt alone with a letter is no shortcut", Field::Text, "ab", 2, 2, {down('A', false, false, true)}, "ab", 2, 2},
    };
    for (const auto& c : cases) {
        Editing ed(c.field, c.text, c.caret, c.anchor);
        ed.send(c.keys);
        // Each message carries the case's description, so a failure names the sequence that broke.
        EXPECT_EQ(ed.field().text, c.want) << c.what;
        EXPECT_EQ(ed.field().caret, c.want_caret) << c.what;
        EXPECT_EQ(ed.field().anchor, c.want_anchor) << c.what;
        // Counts the clipboard writes the host was asked to start, whether or not they finished.
        EXPECT_EQ(ed.host.jobs.size(), c.jobs) << c.what;
    }
}

// Enter and Tab move the focus between fields, but their own character messages must not land in
// the field they arrive in. So the text field stays empty and the name stays "Name".
TEST(TemplateEditor, EnterInTheNameFieldMovesToTheTextFieldOnly) {
    Editing ed(Field::Name, "Name", 4, 4);
    ed.send({down(0x0D), ch(0x0D)});
    EXPECT_EQ(ed.page.editor->active, Field::Text);
    EXPECT_EQ(ed.page.editor->text_field.text, "");
    ed.send({down(0x09), ch(0x09)});
    EXPECT_EQ(ed.page.editor->active, Field::Name);
    EXPECT_EQ(ed.page.editor->name_field.text, "Name");
}

TEST(TemplateEditor, WrapSplitsLongWordsAndKeepsTheSpaceAbove) {
    FakeTemplatesHost host;
    TextField f(TextField::Kind::Text);
    // 7 units a character: 66 characters fit in 466.
    f.reset(std::string(150, 'w'), host.metrics());
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(f.lines[0].end, 66u);
    EXPECT_EQ(f.lines[1].start, 66u);
    EXPECT_EQ(f.lines[1].end, 132u);

    // 60 letters and a space make 61 characters; with the 20 b's the paragraph needs 81. So it
    // breaks after the space, and the space stays on the upper line.
    f.reset(std::string(60, 'a') + " " + std::string(20, 'b') + "\n\nc\td", host.metrics());
    // Four lines: the two wrapped ones, the empty paragraph between the two line feeds, and
    // "c\td".
    ASSERT_EQ(f.lines.size(), 4u);
    EXPECT_EQ(f.lines[0].end, 61u);  // the space stays above
    EXPECT_EQ(f.lines[1].start, 61u);
    EXPECT_TRUE(f.lines[1].ends_paragraph);
    EXPECT_EQ(f.lines[2].start, f.lines[2].end);  // the empty paragraph
    // xs[2] is the x after "c" and the tab: 7 for the c plus 4 × 7 for the tab gives 35.
    EXPECT_FLOAT_EQ(f.lines[3].xs[2], 7 * 5);     // the tab shows as four spaces

    // The caret at the shared boundary: the next line's start unless placed
    // at the end of the upper line.
    f.reset(std::string(100, 'w'), host.metrics());
    f.caret = f.anchor = 66;
    f.line_hint.reset();
    EXPECT_EQ(f.caret_line(), 1u);
    f.place(0, 1000, false);
    EXPECT_EQ(f.caret, 66u);
    EXPECT_EQ(f.caret_line(), 0u);
    f.move_left(false);
    f.move_right(false);
    EXPECT_EQ(f.caret_line(), 1u);
    f.move_text_start(false);
    f.move_end(false);
    EXPECT_EQ(f.caret, 66u);
    EXPECT_EQ(f.caret_line(), 0u);
}

TEST(TemplateEditor, VerticalMovesKeepXAndScroll) {
    FakeTemplatesHost host;
    TextField f(TextField::Kind::Text);
    f.reset("abcdef\nabcdef\nab\n1\n2\n3\n4", host.metrics());
    f.caret = f.anchor = 3;
    f.first_line = 0;
    f.move_lines(1, false);
    EXPECT_EQ(f.caret, 10u);
    f.move_lines(1, true);
    EXPECT_EQ(f.caret, 16u);  // nearest boundary on the short line
    EXPECT_EQ(f.anchor, 10u);
    f.move_lines(4, false);
    EXPECT_EQ(f.caret_line(), 6u);
    EXPECT_EQ(f.first_line, 3u);
    f.move_lines(-100, false);
    EXPECT_EQ(f.caret_line(), 0u);
    EXPECT_EQ(f.first_line, 0u);
    // scroll_lines reports whether first_line changed. Ten more lines clamp at 3 (seven lines less
    // the four shown), so one further line changes nothing.
    EXPECT_TRUE(f.scroll_lines(1));
    EXPECT_TRUE(f.scroll_lines(10));
    EXPECT_EQ(f.first_line, 3u);
    EXPECT_FALSE(f.scroll_lines(1));

    // The name field scrolls sideways to keep the caret in view.
    TextField n(TextField::Kind::Name);
    n.reset(std::string(100, 'n'), host.metrics());
    // The caret sits at 100 × 7 = 700. Boundaries fall every 7 units, so the first one at or after
    // 235 is 238.
    EXPECT_FLOAT_EQ(n.scroll_x, 700 - 462);  // first boundary at or after 700 - 465
    // Moving to the start brings scroll_x back to 0.
    n.move_text_start(false);
    EXPECT_FLOAT_EQ(n.scroll_x, 0);
}

TEST(TemplateEditor, EscDisarmsThenCancels) {
    FakeTemplatesHost host;
    TemplatesPage page;
    host.file_kind = TemplateFileRead::Kind::Read;
    host.file = "[{\"favorite\":true,\"name\":\"n\",\"text\":\"t\"}]";
    page.store.load(host.files());
    page.open_editor(TemplateEditor::Mode::Edit, 0, "n", "t", host);
    // The release at {30, 215} lands on the Delete button, which only arms deletion and asks for
    // confirmation.
    page.editor_mouse(MouseMessage::Up, {30, 215}, false, host);  // Delete
    EXPECT_TRUE(page.editor->delete_armed);
    EXPECT_EQ(page.editor->status, kEditorConfirmDelete);
    // The first Esc only disarms; the editor stays open.
    page.on_key(down(0x1B), host);
    ASSERT_TRUE(page.editor);
    EXPECT_FALSE(page.editor->delete_armed);
    // The second Esc closes the editor with no write, so the armed delete never reached the file.
    page.on_key(down(0x1B), host);
    EXPECT_FALSE(page.editor);
    EXPECT_EQ(host.writes, 0);
}

// Same as Editing::send, for tests that drive their own page.
void send(TemplatesPage& page, FakeTemplatesHost& host, const std::vector<KeyInput>& keys) {
    for (const KeyInput& k : keys) page.on_key(k, host);
}

TEST(TemplateEditor, SaveNeedsANameAndKeepsTheFavourite) {
    FakeTemplatesHost host;
    TemplatesPage page;
    host.file_kind = TemplateFileRead::Kind::Read;
    host.file = "[{\"favorite\":false,\"name\":\"a\",\"text\":\"1\"},"
                "{\"favorite\":true,\"name\":\"b\",\"text\":\"2\"}]";
    page.store.load(host.files());

    // A name of spaces: Save is disabled, Ctrl+Enter and the button do nothing.
    page.open_editor(TemplateEditor::Mode::New, 0, "", "", host);
    // Three spaces go into the name field. Tab then moves to the text field, which receives
    // "text".
    send(page, host, typed(u"   ") + std::vector<KeyInput>{down(0x09)} + typed(u"text"));
    EXPECT_FALSE(page.editor->save_enabled());
    // Neither Ctrl+Enter nor the button released at {450, 215} saves or closes while the name is
    // blank.
    send(page, host, {down(0x0D, true), ch(0x0A)});
    page.editor_mouse(MouseMessage::Up, {450, 215}, false, host);
    EXPECT_TRUE(page.editor);
    EXPECT_EQ(host.writes, 0);
    // Cancel closes the editor before the next one opens.
    page.commit(TemplateEditor::Action::Cancel, host);

    // Editing the favourite keeps it one, in its place.
    page.open_editor(TemplateEditor::Mode::Edit, 1, "b", "2", host);
    // The carriage return types one line break, which reaches the file as \r\n after "2".
    send(page, host, typed(u"\rnext"));
    send(page, host, {down(0x0D, true), ch(0x0A)});
    EXPECT_FALSE(page.editor);
    EXPECT_EQ(page.store.status, kStatusSaved);
    // The favourite flag and the template's second place in the file both survive the edit.
    EXPECT_EQ(host.file,
              "[{\"favorite\":false,\"name\":\"a\",\"text\":\"1\"},"
              "{\"favorite\":true,\"name\":\"b\",\"text\":\"2\\r\\nnext\"}]");

    // A failed save keeps the editor open with its text.
    host.fail_writes = true;
    page.open_editor(TemplateEditor::Mode::New, 0, "", "", host);
    send(page, host, typed(u"n") + std::vector<KeyInput>{down(0x09)} + typed(u"t"));
    // The save fails, so the editor stays open showing the failure, and the store keeps its two
    // templates.
    send(page, host, {down(0x0D, true)});
    ASSERT_TRUE(page.editor);
    EXPECT_EQ(page.editor->status, kStatusSaveFailed);
    EXPECT_EQ(page.store.status, kStatusSaveFailed);
    EXPECT_EQ(page.editor->text_field.text, "t");
    EXPECT_EQ(page.store.templates.size(), 2u);

    // After adding, the list shows everything from the top.
    host.fail_writes = false;
    // A query and filter that would hide the new template; a successful add clears both.
    page.store.query = "zzz";
    page.store.favorites_only = true;
    send(page, host, {down(0x0D, true)});
    EXPECT_FALSE(page.editor);
    EXPECT_TRUE(page.store.query.empty());
    EXPECT_FALSE(page.store.favorites_only);
    EXPECT_EQ(page.store.view.size(), 3u);
    // The new template is stored first.
    EXPECT_EQ(page.store.templates[0].name, "n");
}

TEST(TemplateEditor, ClipboardResults) {
    FakeTemplatesHost host;
    TemplatesPage page;
    page.store.load(host.files());
    page.open_editor(TemplateEditor::Mode::New, 0, "", "", host);
    send(page, host, {down(0x09)});
    // In the text field "\r" types one line break, held in the field as "\n".
    send(page, host, typed(u"one\rtwo"));
    send(page, host, {down('A', true), down('C', true)});
    ASSERT_EQ(host.jobs.size(), 1u);
    EXPECT_EQ(host.jobs[0].kind, TemplateClipboardJob::Kind::Write);
    // The clipboard write receives line breaks as \r\n.
    EXPECT_EQ(host.jobs[0].text, "one\r\ntwo");
    EXPECT_TRUE(page.editor->status.empty());  // "Copied" only once written
    // Only this completion, reporting success, sets the Copied status.
    page.on_editor_clipboard_done({true, std::nullopt}, host);
    EXPECT_EQ(page.editor->status, kEditorCopied);

    // A click in a field drops the result under way.
    send(page, host, {down('V', true)});
    // A click in a field after the paste request drops its result. The late result then returns
    // false and leaves the text as it was.
    page.editor_mouse(MouseMessage::Down, {100, 120}, false, host);
    page.editor_mouse(MouseMessage::Up, {100, 120}, false, host);
    EXPECT_FALSE(page.on_editor_clipboard_done({false, "pasted"}, host));
    EXPECT_EQ(page.editor->text_field.text, "one\ntwo");

    // Paste into the name field: one line, cut at capacity.
    page.editor->active = Field::Name;
    send(page, host, {down('V', true)});
    // In the name field, the \r\n and the tab each become one space and the rest is cut at 120
    // units. "two lines " takes 10, leaving 110 x's.
    page.on_editor_clipboard_done({false, "two\r\nlines\t" + std::string(200, 'x')}, host);
    EXPECT_EQ(page.editor->name_field.text, "two lines " + std::string(110, 'x'));
    send(page, host, {down('V', true)});
    // A paste result with no text reports a failed paste, while a failed write after Ctrl+C
    // reports a failed copy.
    page.on_editor_clipboard_done({false, std::nullopt}, host);
    EXPECT_EQ(page.editor->status, kEditorPasteFailed);
    send(page, host, {down('A', true), down('C', true)});
    page.on_editor_clipboard_done({false, std::nullopt}, host);
    EXPECT_EQ(page.editor->status, kEditorCopyFailed);

    // Losing the focus drops a result too.
    send(page, host, {down('C', true)});
    // Ctrl+C starts another write, and losing the focus drops its result.
    page.lose_focus(host);
    EXPECT_FALSE(page.on_editor_clipboard_done({true, std::nullopt}, host));
}

TEST(TemplateEditor, CutDeletesOnlyTheRangeItWroteWhileUnchanged) {
    FakeTemplatesHost host;
    TemplatesPage page;
    page.store.load(host.files());
    page.open_editor(TemplateEditor::Mode::New, 0, "", "", host);
    send(page, host, {down(0x09)});
    send(page, host, typed(u"hello world"));
    // Select "world" and cut; the write succeeds with the field unchanged.
    send(page, host, {down(0x25, false, true), down(0x25, false, true), down(0x25, false, true),
                      down(0x25, false, true), down(0x25, false, true), down('X', true)});
    // Five Shift+Left steps select "world". The write succeeds while the field is unchanged, so
    // the cut removes exactly that range.
    page.on_editor_clipboard_done({true, std::nullopt}, host);
    EXPECT_EQ(page.editor->text_field.text, "hello ");
    // Undo brings the cut text back.
    send(page, host, {down('Z', true)});
    EXPECT_EQ(page.editor->text_field.text, "hello world");

    // A key typed before the write ends: the text stays, nothing unwritten goes.
    send(page, host, {down(0x24, true, true), down('X', true)});
    // Ctrl+Shift+Home selected the whole text, so the job carries "hello world".
    ASSERT_EQ(host.jobs.back().text, "hello world");
    // Typing replaces the selection before the write completes.
    send(page, host, typed(u"new"));
    // The field changed meanwhile, so the successful write deletes nothing, yet the copy is still
    // reported.
    page.on_editor_clipboard_done({true, std::nullopt}, host);
    EXPECT_EQ(page.editor->text_field.text, "new");
    EXPECT_EQ(page.editor->status, kEditorCopied);
}

TEST(TemplateEditor, MouseDragSelectsAndScrolls) {
    FakeTemplatesHost host;
    TemplatesPage page;
    page.store.load(host.files());
    // Each line is "lN" plus a line feed, three bytes, so line k starts at offset 3k.
    page.open_editor(TemplateEditor::Mode::Edit, 0, "n", "l0\nl1\nl2\nl3\nl4\nl5", host);
    TemplateEditor& e = *page.editor;
    EXPECT_EQ(e.text_field.first_line, 2u);  // the caret's line is shown
    page.editor_mouse(MouseMessage::Down, {35 + 8, 116 + 18 + 2}, false, host);
    EXPECT_EQ(host.captures, 1);
    EXPECT_EQ(e.text_field.caret, 10u);  // line 3, after its first character
    page.editor_mouse(MouseMessage::Move, {35 + 100, 110}, false, host);  // above: scrolls up
    EXPECT_EQ(e.text_field.first_line, 1u);
    EXPECT_EQ(e.text_field.caret, 5u);
    EXPECT_EQ(e.text_field.anchor, 10u);
    // The release gives up the capture wherever it lands.
    page.editor_mouse(MouseMessage::Up, {0, 0}, false, host);
    EXPECT_EQ(host.releases, 1);
    EXPECT_FALSE(e.dragging);
    // A wheel step of -120 inside the text area scrolls down one line; at y 60, outside the area,
    // the wheel is not taken.
    EXPECT_TRUE(page.editor_wheel(-120, {100, 150}));
    EXPECT_EQ(e.text_field.first_line, 2u);
    EXPECT_FALSE(page.editor_wheel(-120, {100, 60}));
    // Shift+click extends from the anchor.
    page.editor_mouse(MouseMessage::Down, {35 + 14, 80}, true, host);
    // Shift+click in the name field moves the focus there. x 14 is past "n", so caret and anchor
    // both end at 1.
    EXPECT_EQ(e.active, Field::Name);
    EXPECT_EQ(e.name_field.caret, 1u);
    EXPECT_EQ(e.name_field.anchor, 1u);
    // The Shift+click's press took the mouse again, and losing the focus releases it, making two
    // releases.
    page.lose_focus(host);
    EXPECT_FALSE(e.focused);
    EXPECT_EQ(host.releases, 2);
}

}  // namespace
}  // namespace halvane::templates
