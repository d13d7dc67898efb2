/*
 * Drives TemplatesPage directly over FakeTemplatesHost, with no window. PageRig loads a generated
 * templates.json and feeds the page KeyInput values and pointer positions. It paints into a
 * RecordingCanvas whose draw ops are then found by exact rectangle or by text. The geometry
 * expected here follows from the fake's uniform metrics of 7 units per UTF-16 unit, so a change to
 * those metrics or to the page layout shows up as missing rectangles. Clipboard jobs are not
 * carried out; the tests call the page's done handler themselves with the text a paste would
 * bring.
 */
#include "templates/templates_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/recording_canvas.h"
#include "templates/templates_fakes.h"
#include "templates/templates_paint.h"
#include "text/translate.h"

namespace halvane::templates {
namespace {

using render::DrawOp;
using render::OpKind;
using testing::FakeTemplatesHost;

// A key-down may carry Ctrl; `ch` sends one UTF-16 unit as a character, so a surrogate pair takes
// two calls.
KeyInput down(uint32_t code, bool ctrl = false) { return KeyInput{KeyInput::Kind::Down, code, ctrl}; }
KeyInput ch(uint32_t unit) { return KeyInput{KeyInput::Kind::Char, unit}; }

// Template i is named "name<i>" with text "text <i>" and is a favourite when i is listed. For
// example, file_of(2, {1}) gives [{"favorite":false,"name":"name0","text":"text
// 0"},{"favorite":true,"name":"name1","text":"text 1"}], which lets a saved file be compared byte
// for byte.
std::string file_of(int count, const std::vector<int>& favorites = {}) {
    std::string f = "[";
    for (int i = 0; i < count; ++i) {
        bool fav = false;
        for (int v : favorites) fav = fav || v == i;
        f += std::string(i ? "," : "") + "{\"favorite\":" + (fav ? "true" : "false") +
             ",\"name\":\"name" + std::to_string(i) + "\",\"text\":\"text " + std::to_string(i) + "\"}";
    }
    return f + "]";
}

struct PageRig {
    FakeTemplatesHost host;
    TemplatesPage page;
    render::RecordingCanvas canvas;

    // The English UI makes the looked-up strings match. With a count of 0 the fake still reports
    // Missing, so the page starts with an empty list rather than a failed read.
    explicit PageRig(int count = 0, const std::vector<int>& favorites = {}) {
        set_ui_english(true);
        if (count > 0) {
            host.file_kind = TemplateFileRead::Kind::Read;
            host.file = file_of(count, favorites);
        }
        page.ensure_loaded(host);
    }
    void paint() {
        canvas.clear();
        render::PaintContext ctx{canvas};
        paint_templates(ctx, page, 1, 0);
    }
    // Matches only FillRoundRect ops with exactly equal floats and returns the first one. Null
    // means absent, so tests that read ->colour rely on the rectangle being there.
    const DrawOp* rect_at(float x, float y, float w, float h) const {
        for (const DrawOp& op : canvas.ops) {
            if (op.kind == OpKind::FillRoundRect && op.rect.x == x && op.rect.y == y &&
                op.rect.w == w && op.rect.h == h) {
                return &op;
            }
        }
        return nullptr;
    }
    bool key(const KeyInput& k) { return page.on_key(k, host); }
    // Only character input is sent, with no key-downs, as for typed text.
    void type(std::u16string_view s) {
        for (char16_t u : s) key(ch(u));
    }
};

TEST(TemplatesPage, SearchBoxStates) {
    PageRig rig(2);
    rig.paint();
    const DrawOp* placeholder = rig.canvas.find_text("Search templates");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->rect, (RectF{53, 51, 217, 30}));
    EXPECT_EQ(rig.rect_at(24, 51, 253, 30)->colour, render::FieldBorder);
    EXPECT_FALSE(rig.rect_at(51, 60, 1, 12));  // no caret

    rig.page.on_release({100, 60}, rig.host);  // focuses the search box
    EXPECT_TRUE(rig.page.search_focused);
    EXPECT_EQ(rig.host.focus_takes, 1);
    rig.type(u"te");
    rig.paint();
    EXPECT_EQ(rig.rect_at(24, 51, 253, 30)->colour, render::hex(0x647694));
    const DrawOp* query = rig.canvas.find_text("te");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->rect, (RectF{50, 51, 200, 30}));
    EXPECT_TRUE(rig.rect_at(51 + 12, 60, 1, 12));  // caret after 12 units of fake text
    EXPECT_TRUE(rig.canvas.find_text("\xC3\x97"));
    EXPECT_FALSE(rig.rect_at(48, 55, 203, 22));

    // Ctrl+A selects the whole query; the painted selection box then takes the caret's place.
    rig.key(down('A', true));
    rig.paint();
    EXPECT_EQ(rig.rect_at(48, 55, 203, 22)->colour, render::hex(0x37415B));
    EXPECT_FALSE(rig.rect_at(51 + 12, 60, 1, 12));
    rig.type(u"x");  // replaces the whole query
    EXPECT_EQ(rig.page.store.query, "x");
    // Backspace with the whole one-character query gone leaves it empty.
    rig.key(down(0x08));
    EXPECT_EQ(rig.page.store.query, "");
}

TEST(TemplatesPage, RowsStarsButtonsAndScrollBar) {
    PageRig rig(10, {3});
    // Rows start at y 90 with a pitch of 29, so this point is 5 units into the second row. With
    // the favourite name3 sorted first, that row is name0.
    rig.page.templates_hover({300, 90 + 29 + 5});  // second row: name0
    rig.paint();
    // Favourite first: name3, then name0, name1, name2.
    const DrawOp* first = rig.canvas.find_text("name3");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rect, (RectF{34, 90, 127, 26}));
    EXPECT_EQ(rig.canvas.find_text("text 3")->rect, (RectF{170, 90, 243, 26}));
    const DrawOp* gold = rig.canvas.find_text("\xE2\x98\x85");
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->colour, render::hex(0xDFBE7D));
    EXPECT_EQ(rig.canvas.find_text("\xE2\x98\x86")->colour, render::TextSecondary);
    EXPECT_EQ(rig.rect_at(24, 119, 492, 26)->colour, render::ControlFill);  // hovered row
    EXPECT_FALSE(rig.canvas.find_text("name4"));
    // Favorites inactive (no background), Add template active.
    EXPECT_FALSE(rig.rect_at(285, 51, 99, 30));
    EXPECT_EQ(rig.rect_at(390, 51, 126, 30)->colour, render::FieldBorder);
    EXPECT_EQ(rig.rect_at(391, 52, 124, 28)->colour, render::FieldFill);
    // Scroll bar: 10 shown.
    EXPECT_TRUE(rig.rect_at(522, 90, 2, 45.2f));
    // The largest scroll is 10 − 4 = 6, which moves the thumb the full free track: 90 + 113 − 45.2
    // = 157.8.
    rig.page.store.set_scroll(6);
    rig.paint();
    EXPECT_TRUE(rig.rect_at(522, 90 + 6 * (113 - 45.2f) / 6, 2, 45.2f));

    // Pointing at the star column of the fourth row paints a 29×20 hover box 3 units below that
    // row's top, and the tooltip text.
    rig.page.templates_hover({430, 95 + 29 * 3});
    rig.paint();
    EXPECT_TRUE(rig.rect_at(423, 90 + 29 * 3 + 3, 29, 20));
    EXPECT_EQ(rig.canvas.find_text("Add to favorites")->rect, (RectF{26, 208, 488, 24}));
}

TEST(TemplatesPage, EmptyStatesAndStatusPriority) {
    const struct {
        const char* what;
        bool load_failed;
        const char* query;
        bool favorites;
        const char* title;
        const char* subtitle;
    } cases[] = {
        {"failed load", true, "", false, "Could not read templates", nullptr},
        {"query", false, "zz", false, "No matching templates", "Try a different search"},
        {"favourites", false, "", true, "No favorite templates",
         "Use the star to add a template to favorites"},
        {"nothing", false, "", false, "No templates yet", "Save a phrase you often use"},
    };
    for (const auto& c : cases) {
        // The cases that must hide templates behind a failed load, a query or the favourites
        // filter need at least one template; "nothing" needs none.
        PageRig rig(c.load_failed || c.favorites || *c.query ? 1 : 0);
        if (c.load_failed) {
            // The store is reset so that ensure_loaded reads again, and the unterminated "[" makes
            // that read fail.
            rig.page.store = TemplateStore{};
            rig.host.file = "[";
            rig.page.ensure_loaded(rig.host);
        }
        rig.page.store.query = c.query;
        rig.page.store.favorites_only = c.favorites;
        rig.page.store.refresh_view();
        rig.paint();
        EXPECT_TRUE(rig.canvas.find_text(c.title)) << c.what;
        if (c.subtitle) EXPECT_TRUE(rig.canvas.find_text(c.subtitle)) << c.what;
        // The "Click to copy" hint is never shown over an empty state.
        EXPECT_FALSE(rig.canvas.find_text("Click to copy")) << c.what;
    }

    PageRig rig(2);
    // Priority is shown step by step: a hover hint beats the default, a failed copy beats the
    // hover, and the store's status beats them all.
    EXPECT_EQ(rig.page.status_line(), "Click to copy");
    rig.page.templates_hover({470, 95});
    EXPECT_EQ(rig.page.status_line(), "Edit template");
    rig.page.copy_state = CopyState::Failed;
    EXPECT_EQ(rig.page.status_line(), "Could not copy");
    rig.page.store.status = std::string(kStatusSaved);
    EXPECT_EQ(rig.page.status_line(), "Template saved");
    // A click on a row clears both and copies.
    rig.page.on_release({100, 95}, rig.host);
    EXPECT_EQ(rig.host.copies, (std::vector<std::string>{"text 0"}));
    EXPECT_EQ(rig.page.copy_state, CopyState::Nothing);
    EXPECT_TRUE(rig.page.store.status.empty());
}

// Row 0 spans y 90 to 115 and row 1 starts at 119, so the gap at 116 hits nothing. The search box
// runs from 24, Favorites from 285, and Add from 390 through 515.
TEST(TemplatesPage, HitRules) {
    PageRig rig(5);
    rig.page.store.query = "";
    const struct {
        float x, y;
        int code;
        size_t index;
    } cases[] = {
        {23, 60, kHoverNone, 0},   {24, 60, kHoverSearch, 0}, {260, 60, kHoverSearch, 0},
        {280, 60, kHoverNone, 0},  {285, 60, kHoverFavorites, 0}, {386, 60, kHoverNone, 0},
        {390, 60, kHoverAdd, 0},   {515, 60, kHoverAdd, 0},   {516, 60, kHoverNone, 0},
        {100, 90, kHoverRow, 0},   {100, 116, kHoverNone, 0}, {100, 119, kHoverRow, 1},
        {421, 119, kHoverStar, 1}, {454, 119, kHoverEdit, 1}, {100, 90 + 29 * 3, kHoverRow, 3},
        {100, 205, kHoverNone, 0}, {100, 50, kHoverNone, 0},
    };
    for (const auto& c : cases) {
        const ListHit hit = hit_test_list(rig.page.store, {c.x, c.y});
        EXPECT_EQ(hit.code, c.code) << c.x << "," << c.y;
        // A template index is only meaningful for row-level codes, kHoverRow and above.
        if (c.code >= kHoverRow) EXPECT_EQ(hit.template_index, c.index) << c.x << "," << c.y;
    }
    rig.page.store.query = "name";
    // Once there is a query, the right end of the search box becomes the clear button.
    EXPECT_EQ(hit_test_list(rig.page.store, {260, 60}).code, kHoverClear);
    // Scrolled: the fifth template is under the first row.
    rig.page.store.set_scroll(1);
    EXPECT_EQ(hit_test_list(rig.page.store, {100, 95}).template_index, 1u);
    EXPECT_EQ(hit_test_list(rig.page.store, {100, 90 + 29 * 3 + 1}).template_index, 4u);
}

// Deltas count 120 per row and leftovers accumulate. So −60 twice scrolls one row, −60, +60, −60
// nets zero, −360 then +120 rests at 2, and −1200 stops at the largest scroll, 6.
TEST(TemplatesPage, WheelRest) {
    const struct {
        std::vector<int> deltas;
        size_t scroll;
    } cases[] = {
        {{-240}, 2}, {{-60, -60}, 1}, {{-60}, 0}, {{-60, 60, -60}, 0}, {{-360, 120}, 2}, {{-1200}, 6},
    };
    for (const auto& c : cases) {
        PageRig rig(10);
        for (int d : c.deltas) rig.page.templates_wheel(d, {100, 120});
        EXPECT_EQ(rig.page.store.scroll, c.scroll) << c.deltas.size();
    }
    PageRig rig(10);
    // Wheel input is only taken over the rows; elsewhere the call returns false and nothing
    // scrolls.
    EXPECT_FALSE(rig.page.templates_wheel(-240, {100, 60}));  // not over the rows
}

TEST(TemplatesPage, SearchTypingLimitsEnterAndPaste) {
    PageRig rig(3);
    rig.page.focus_search(rig.host);
    // The limit is 80 characters with a surrogate pair counting as one. The trailing 'y' is
    // refused, and the query holds 79 + 4 = 83 UTF-8 bytes.
    for (int i = 0; i < 79; ++i) rig.key(ch('x'));
    rig.type(u"\xD83D\xDE00");  // the 80th character, a pair
    rig.key(ch('y'));
    EXPECT_EQ(rig.page.store.query, std::string(79, 'x') + "\xF0\x9F\x98\x80");
    rig.key(ch(0x01));  // the character of Ctrl+A types nothing
    EXPECT_EQ(rig.page.store.query.size(), 83u);

    // Enter with nothing shown does nothing.
    EXPECT_TRUE(rig.page.store.view.empty());
    // Both the key-down and its character are sent, as a real Enter press produces both.
    rig.key(down(0x0D));
    rig.key(ch(0x0D));
    EXPECT_TRUE(rig.host.copies.empty());

    // Enter copies the first shown template.
    rig.page.store.query.clear();
    rig.type(u"text 2");
    rig.key(down(0x0D));
    EXPECT_EQ(rig.host.copies, (std::vector<std::string>{"text 2"}));

    // A paste is used while nothing changed; a stale one is dropped.
    rig.key(down('A', true));
    rig.key(down('V', true));
    ASSERT_TRUE(rig.page.search_paste_running);
    EXPECT_TRUE(rig.page.on_search_paste_done("  name1\r\n"));
    EXPECT_EQ(rig.page.store.query, "name1");
    rig.key(down('V', true));
    // Typing while the paste runs makes its result stale, so the done call applies nothing and
    // returns false.
    rig.type(u"z");
    EXPECT_FALSE(rig.page.on_search_paste_done("dropped"));
    EXPECT_EQ(rig.page.store.query, "name1z");
    rig.key(down('V', true));
    rig.page.lose_focus(rig.host);
    EXPECT_FALSE(rig.page.on_search_paste_done("dropped"));

    // Esc gives up the focus and closes the panel when the pointer is away.
    rig.page.focus_search(rig.host);
    rig.host.cursor_outside = true;
    EXPECT_TRUE(rig.key(down(0x1B)));
    EXPECT_FALSE(rig.page.search_focused);
    EXPECT_EQ(rig.host.panel_closes, 1);
    // The second Esc returns false, leaving it to the panel.
    EXPECT_FALSE(rig.key(down(0x1B)));  // not focused: the panel's own Esc
}

TEST(TemplatesPage, ButtonsFavouritesAndAdd) {
    PageRig rig(3);
    // The star at x 430 on row 1 favourites name1. The save writes file_of(3, {1}), and name1
    // moves to the top of the view.
    rig.page.on_release({430, 95 + 29}, rig.host);  // star on name1
    EXPECT_EQ(rig.host.file, file_of(3, {1}));
    EXPECT_EQ(rig.page.store.view[0], 1u);
    rig.page.on_release({300, 60}, rig.host);  // Favorites
    EXPECT_TRUE(rig.page.store.favorites_only);
    EXPECT_EQ(rig.page.store.view.size(), 1u);
    // In the favourites-only view the first row is name1, so un-starring it empties the view.
    rig.page.on_release({430, 95}, rig.host);  // un-star: no favourites remain
    EXPECT_TRUE(rig.page.store.view.empty());
    rig.paint();
    EXPECT_TRUE(rig.canvas.find_text("No favorite templates"));

    // Favorites is switched off again, then starring name0 fails to save. The flag stays false in
    // memory, so the change is not kept.
    rig.host.fail_writes = true;
    rig.page.on_release({300, 60}, rig.host);
    rig.page.on_release({430, 95}, rig.host);
    EXPECT_EQ(rig.page.store.status, kStatusSaveFailed);
    EXPECT_FALSE(rig.page.store.templates[0].favorite);

    rig.page.on_release({400, 60}, rig.host);  // Add template
    ASSERT_TRUE(rig.page.editor);
    EXPECT_EQ(rig.page.editor->active, TemplateEditor::Field::Name);

    // With 128 templates, Add opens no editor and reports the limit instead.
    PageRig full(128);
    full.page.on_release({400, 60}, full.host);
    EXPECT_FALSE(full.page.editor);
    EXPECT_EQ(full.page.store.status, kStatusLimit);

    // After a failed read, Add opens no editor, so nothing can save over the unread file.
    PageRig failed;
    failed.page.store = TemplateStore{};
    failed.host.file_kind = TemplateFileRead::Kind::Failed;
    failed.page.on_release({400, 60}, failed.host);
    EXPECT_FALSE(failed.page.editor);
    EXPECT_EQ(failed.page.store.status, kStatusReadFailed);

    // The clear button shows everything again from the top.
    PageRig clear(10);
    clear.page.store.query = "name";
    clear.page.store.refresh_view();
    clear.page.store.set_scroll(3);
    clear.page.on_release({260, 60}, clear.host);
    EXPECT_TRUE(clear.page.store.query.empty());
    EXPECT_EQ(clear.page.store.scroll, 0u);
}

TEST(TemplatesPage, EditorPainting) {
    PageRig rig(1);
    // The edit button at x 470 on the first row opens the editor with name0 loaded.
    rig.page.on_release({470, 95}, rig.host);  // Edit
    ASSERT_TRUE(rig.page.editor);
    rig.paint();
    EXPECT_TRUE(rig.canvas.find_text("Edit template"));
    EXPECT_TRUE(rig.canvas.find_text("Delete template"));
    EXPECT_EQ(rig.canvas.find_text("name0")->rect.x, 35);
    EXPECT_EQ(rig.canvas.find_text("text 0")->rect.y, 116);
    // The text field is active and focused: its outline lit, the caret after
    // six characters of 7 units.
    EXPECT_EQ(rig.rect_at(24, 108, 492, 88)->colour, render::hex(0x647694));
    EXPECT_EQ(rig.rect_at(24, 72, 492, 28)->colour, render::FieldBorder);
    // The caret sits at 35 + 6 × 7 = 77, after "text 0".
    EXPECT_TRUE(rig.rect_at(35 + 42, 119, 1, 12));
    rig.page.on_key(down('A', true), rig.host);
    rig.paint();
    // The selection box spans the six characters: 42 wide, starting at the text origin.
    EXPECT_TRUE(rig.rect_at(35, 118, 42, 14));
    // The delete button needs two releases: the first asks for confirmation, and the second
    // deletes and saves an empty list.
    rig.page.editor_mouse(MouseMessage::Up, {30, 215}, false, rig.host);
    rig.paint();
    EXPECT_TRUE(rig.canvas.find_text("Confirm deletion"));
    EXPECT_TRUE(rig.canvas.find_text("Delete this template?"));
    rig.page.editor_mouse(MouseMessage::Up, {30, 215}, false, rig.host);
    EXPECT_FALSE(rig.page.editor);
    EXPECT_EQ(rig.page.store.status, kStatusDeleted);
    EXPECT_EQ(rig.host.file, "[]");
}

}  // namespace
}  // namespace halvane::templates
