// The Clipboard page through the recording canvas and its hit rules.
#include "clipboard/clipboard_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard/clipboard_fakes.h"
#include "clipboard/clipboard_payload.h"
#include "render/icons.h"
#include "render/recording_canvas.h"
#include "text/translate.h"

namespace halvane::clipboard {
namespace {

using render::DrawOp;
using render::OpKind;
using testing::ScriptedClipboard;

// A host with settings in plain fields; save_settings counts its calls so tests can tell which
// clicks store settings.
class FakePageHost final : public ClipboardHost {
public:
    ClipboardSystem& system() override { return clip; }
    bool history_setting() override { return history; }
    bool images_setting() override { return images; }
    void save_settings(bool h, bool i) override {
        history = h;
        images = i;
        ++saves;
    }
    void invalidate() override {}

    ScriptedClipboard clip;
    bool history = true;
    bool images = false;
    int saves = 0;
};

// Dereferences the result directly, so it is used only with text that make_text_content_utf8
// accepts.
ClipboardContent text(const std::string& s) { return *make_text_content_utf8(s); }

// A thumbnail of w x h pixels with one fill colour, 64 bytes of raw data and the DIB format.
ClipboardContent image(uint32_t w, uint32_t h) {
    ClipboardImage i;
    i.thumb_width = w;
    i.thumb_height = h;
    i.thumbnail.assign(size_t{w} * h, 0xFF102030u);
    i.raw = std::make_shared<const std::vector<uint8_t>>(64, uint8_t{1});
    i.format = kFormatDib;
    return i;
}

class ClipboardPageTest : public ::testing::Test {
protected:
    // English UI strings make the labels and hints checked below exact. The history starts
    // listening with images off.
    void SetUp() override {
        set_ui_english(true);
        history.set_mode(host.clip, true, false);
    }
    void TearDown() override { set_ui_english(false); }

    // Entries named "e1", "e2", ... in the order inserted, newest at the top.
    void fill(int n) {
        for (int i = 0; i < n; ++i) history.insert(text("e" + std::to_string(++named)));
    }
    // Newest first, with "*" after pinned entries and "img" for any entry that is not text.
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const auto& e : history.entries()) {
            const auto* t = std::get_if<ClipboardText>(&e.content);
            out.push_back((t ? *t->text : "img") + (e.pinned ? "*" : ""));
        }
        return out;
    }
    render::RecordingCanvas& paint() {
        canvas.clear();
        render::PaintContext ctx{canvas};
        // The canvas is cleared first, so each paint records only the ops from that frame.
        clipboard_paint(ctx, history, 1.0f, 0.0f);
        return canvas;
    }
    bool click(float x, float y) { return clipboard_click(history, host, PointF{x, y}); }

    FakePageHost host;
    ClipboardHistory history;
    render::RecordingCanvas canvas;
    int named = 0;
};

TEST_F(ClipboardPageTest, RowsShowGlyphLabelPinAndDelete) {
    history.insert(text("https://example.org"));
    history.insert(image(4, 2));
    history.insert(text("plain\ttext"));
    // Index 2 is the link, since the last insert is at index 0. Once pinned it moves to the top,
    // so the rows are link at y 54, text at 83 and image at 112, with a 29-unit pitch.
    history.toggle_pin(2);  // the link goes to the top, pinned
    paint();

    const DrawOp* link_glyph = canvas.find_text("\xE2\x86\x97");
    ASSERT_NE(link_glyph, nullptr);
    EXPECT_EQ(link_glyph->rect, (RectF{29, 54, 28, 26}));
    EXPECT_EQ(link_glyph->colour, render::TextSecondary);
    const DrawOp* pinned = canvas.find_text("\xE2\x97\x86");
    ASSERT_NE(pinned, nullptr);
    EXPECT_EQ(pinned->rect, (RectF{460, 54, 28, 26}));
    EXPECT_EQ(pinned->colour, render::TextPrimary);

    const DrawOp* label = canvas.find_text("plain text");  // control characters as spaces
    ASSERT_NE(label, nullptr);
    // The label cell starts at x 62 and is 392 wide, between the kind glyph cell at 29 and the pin
    // cell at 460.
    EXPECT_EQ(label->rect, (RectF{62, 83, 392, 26}));
    EXPECT_EQ(label->align, render::TextAlign::Left);
    // The text row's kind glyph is three bars in the shape of "≡", centred in
    // the 28-unit cell at x 29 and in the row; it is not drawn as a character.
    EXPECT_EQ(canvas.find_text("\xE2\x89\xA1"), nullptr);
    std::vector<RectF> bars;
    for (const auto& op : canvas.of_kind(OpKind::FillRoundRect)) {
        if (op.rect.w == 9 && op.colour == render::TextSecondary) bars.push_back(op.rect);
    }
    ASSERT_EQ(bars.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bars[i].x + bars[i].w / 2, 29 + 28 / 2.0f);
        EXPECT_EQ(bars[i].h, 1.5f);
    }
    EXPECT_EQ((bars[0].y + bars[2].y + bars[2].h) / 2, 83 + 26 / 2.0f);

    // The image row: a 4 x 2 thumbnail scaled by min(28 / 4, 18 / 2) = 7,
    // centred in the 28-unit cell and the row.
    const auto images = canvas.of_kind(OpKind::ArgbImage);
    ASSERT_EQ(images.size(), 1u);
    // The 4 x 2 thumbnail scaled by 7 is 28 x 14, so it sits (26 - 14) / 2 = 6 units below the row
    // top.
    EXPECT_EQ(images[0].rect, (RectF{29, 112 + 6, 28, 14}));
    EXPECT_EQ(images[0].image_width, 4u);
    EXPECT_EQ(canvas.find_text("Image")->rect.y, 112);

    int unpinned = 0, deletes = 0;
    for (const auto& op : canvas.of_kind(OpKind::Text)) {
        unpinned += op.text == "\xE2\x97\x87";
        deletes += op.text == "\xC3\x97" && op.rect.x == 488;
    }
    EXPECT_EQ(unpinned, 2);
    // Every row has a delete mark at x 488, while the unpin mark appears on the two unpinned rows
    // only; with three rows there is no scroll bar at x 522.
    EXPECT_EQ(deletes, 3);
    for (const auto& op : canvas.of_kind(OpKind::FillRoundRect)) EXPECT_NE(op.rect.x, 522);
}

TEST_F(ClipboardPageTest, ScrollBarFromSixEntries) {
    fill(5);
    paint();
    for (const auto& op : canvas.of_kind(OpKind::FillRoundRect)) EXPECT_NE(op.rect.x, 522);

    fill(1);  // six
    history.scroll_by(1);
    paint();
    const auto shapes = canvas.of_kind(OpKind::FillRoundRect);
    const DrawOp* bar = nullptr;
    for (const auto& op : shapes)
        if (op.rect.x == 522) bar = &op;
    ASSERT_NE(bar, nullptr);
    // Five rows fill 5 * 29 - 3 = 142 units, and the bar is 142 * 5 / 6 = 710 / 6 tall for five
    // visible rows out of six.
    EXPECT_FLOAT_EQ(bar->rect.h, 710.0f / 6);
    // Scrolled to the last possible row (1 of 1), the bar sits at the bottom of the 142-unit
    // track.
    EXPECT_FLOAT_EQ(bar->rect.y, 54 + (142 - 710.0f / 6));
    EXPECT_EQ(bar->rect.w, 2);
    EXPECT_EQ(bar->colour, render::FieldBorder);
    // Rows 2 to 6 are shown: the top one is the fifth newest.
    EXPECT_EQ(canvas.find_text("e5")->rect.y, 54);
    EXPECT_EQ(canvas.find_text("e6"), nullptr);
}

TEST_F(ClipboardPageTest, EmptyStatesAndFooter) {
    struct Case {
        bool listening;
        const char* title;
        const char* subtitle;
        const char* toggle;
        render::Colour toggle_colour;
    };
    for (const Case& c : {Case{true, "No clipboard entries", "Copy text or a link", "Stop recording",
                               render::TextPrimary},
                          Case{false, "History is off", "Entries are kept until you quit",
                               "Start recording", render::TextSecondary}}) {
        history.set_mode(host.clip, c.listening, false);
        paint();
        const auto icons = canvas.of_kind(OpKind::Icon);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].icon, render::IconClipboard);
        // The icon's top is 32 units above y 54 + 72.
        EXPECT_EQ(icons[0].rect.y, 54 + 72 - 32);
        EXPECT_NE(canvas.find_text(c.title), nullptr) << c.title;
        EXPECT_NE(canvas.find_text(c.subtitle), nullptr) << c.subtitle;
        const DrawOp* toggle = canvas.find_text(c.toggle);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->rect, (RectF{27, 208, 114, 24}));
        EXPECT_EQ(toggle->colour, c.toggle_colour);
        // The images toggle only while listening; Clear only with entries.
        EXPECT_EQ(canvas.find_text("Images off") != nullptr, c.listening);
        EXPECT_EQ(canvas.find_text("Clear"), nullptr);
    }
    history.set_mode(host.clip, true, true);
    fill(1);
    paint();
    EXPECT_EQ(canvas.find_text("Images on")->colour, render::TextPrimary);
    EXPECT_EQ(canvas.find_text("Clear")->rect, (RectF{443, 208, 70, 24}));
}

TEST_F(ClipboardPageTest, StatusLineComesBeforeHoverHints) {
    fill(2);
    history.toggle_pin(1);
    struct Case {
        float x, y;
        const char* hint;
    };
    for (const Case& c : {Case{100, 60, "Click to copy"}, Case{470, 60, "Unpin entry"},
                          Case{470, 90, "Pin entry"}, Case{500, 90, "Delete entry"},
                          Case{100, 220, ""}}) {
        // The hover point picks a target: a row body, the pin of pinned row 0, the pin or delete
        // of row 1, or empty footer space that gives no hint.
        clipboard_hover(history, PointF{c.x, c.y});
        paint();
        const auto texts = canvas.of_kind(OpKind::Text);
        const DrawOp* status = nullptr;
        for (const auto& op : texts)
            if (op.rect.x == 278) status = &op;
        // An empty hint means no text op may appear at the status position.
        if (*c.hint == 0) {
            EXPECT_EQ(status, nullptr);
            continue;
        }
        ASSERT_NE(status, nullptr) << c.hint;
        EXPECT_EQ(status->text, c.hint);
        EXPECT_EQ(status->rect, (RectF{278, 208, 154, 24}));
    }
    // A hovered pin button gets its square; the row its highlight.
    clipboard_hover(history, PointF{470, 60});
    paint();
    bool square = false, highlight = false;
    for (const auto& op : canvas.of_kind(OpKind::FillRoundRect)) {
        square |= op.rect == RectF{462, 56, 24, 22} && op.colour == render::ControlFillActive;
        highlight |= op.rect == RectF{24, 54, 492, 26} && op.colour == render::ControlFill;
    }
    EXPECT_TRUE(square);
    EXPECT_TRUE(highlight);

    // After a status is set the hints stay hidden.
    host.clip.copy_text(u"x");
    history.on_clipboard_update(host.clip);
    history.request_copy(host.clip, 0);
    history.on_job_done(host.clip);  // the capture
    history.on_job_done(host.clip);  // the write
    ASSERT_EQ(history.status(), ClipboardStatus::Copied);
    clipboard_hover(history, PointF{100, 60});
    paint();
    EXPECT_NE(canvas.find_text("Copied"), nullptr);
    EXPECT_EQ(canvas.find_text("Click to copy"), nullptr);
}

TEST_F(ClipboardPageTest, HitRules) {
    fill(7);
    history.scroll_by(1);
    struct Case {
        float x, y;
        int target;
        size_t row;
    };
    // Scrolled by 1, the first visible row is index 1, and rows span y 54 + 29k to 54 + 29k + 26.
    // For example, y 170 is the fifth visible row, index 5. Pin covers x 460 to 488 and delete 488
    // to 516, and footer buttons span y 208 to 232.
    const Case cases[] = {
        {100, 54, kTargetRow, 1},       {100, 79.9f, kTargetRow, 1},
        {100, 80, kTargetNone, 0},      {100, 82.9f, kTargetNone, 0},  // the 3-unit gap
        {100, 83, kTargetRow, 2},       {459.9f, 60, kTargetRow, 1},
        {460, 60, kTargetPin, 1},       {487.9f, 60, kTargetPin, 1},
        {488, 60, kTargetDelete, 1},    {515.9f, 60, kTargetDelete, 1},
        {516, 60, kTargetNone, 0},      {23.9f, 60, kTargetNone, 0},
        {100, 170, kTargetRow, 5},      {100, 53.9f, kTargetNone, 0},
        {24, 208, kTargetHistoryToggle, 0}, {143.9f, 231.9f, kTargetHistoryToggle, 0},
        {144, 220, kTargetNone, 0},     {150, 220, kTargetImagesToggle, 0},
        {270, 220, kTargetNone, 0},     {440, 220, kTargetClear, 0},
        {516, 220, kTargetNone, 0},     {100, 232, kTargetNone, 0},
    };
    for (const Case& c : cases) {
        const ClipboardHit hit = clipboard_hit_test(history, PointF{c.x, c.y});
        EXPECT_EQ(hit.target, c.target) << c.x << "," << c.y;
        // Row indices are checked only for row, pin and delete targets, which have codes from
        // kTargetRow upwards.
        if (c.target >= kTargetRow) EXPECT_EQ(hit.row, c.row) << c.x << "," << c.y;
    }
    // Rows past the end, the images toggle without listening and Clear with
    // an empty list are not there.
    history.delete_entry(6);
    history.delete_entry(5);
    history.delete_entry(4);
    // With four entries left, y 170 falls below the last row.
    EXPECT_EQ(clipboard_hit_test(history, PointF{100, 170}).target, kTargetNone);
    history.set_mode(host.clip, false, false);
    EXPECT_EQ(clipboard_hit_test(history, PointF{150, 220}).target, kTargetNone);
    EXPECT_EQ(clipboard_hit_test(history, PointF{440, 220}).target, kTargetNone);
    EXPECT_FALSE(click(440, 220));
}

TEST_F(ClipboardPageTest, WheelMovesOneRowPerMessage) {
    fill(5);
    // Five entries fit on the page, so scrolling does nothing and the wheel reports no change.
    EXPECT_FALSE(clipboard_wheel(history, -120));
    fill(1);
    EXPECT_FALSE(clipboard_wheel(history, 0));
    EXPECT_TRUE(clipboard_wheel(history, -1200));
    EXPECT_EQ(history.scroll(), 1u);
    EXPECT_FALSE(clipboard_wheel(history, -1));
    // A positive delta scrolls up, back to row 0; another step up at the top reports no change.
    EXPECT_TRUE(clipboard_wheel(history, 30));
    EXPECT_EQ(history.scroll(), 0u);
    EXPECT_FALSE(clipboard_wheel(history, 120));
}

TEST_F(ClipboardPageTest, PinAndDeleteClicks) {
    fill(3);  // e3 e2 e1
    // The click hits the pin cell of row 2, e1, which then becomes the first pinned entry at the
    // top.
    EXPECT_TRUE(click(470, 54 + 2 * 29 + 5));
    EXPECT_EQ(order(), (std::vector<std::string>{"e1*", "e3", "e2"}));
    EXPECT_EQ(history.hover, kTargetPin);
    // The pin of row 1, e3, places it after the already pinned e1.
    click(470, 54 + 29 + 5);
    EXPECT_EQ(order(), (std::vector<std::string>{"e1*", "e3*", "e2"}));
    click(470, 54 + 5);  // unpinning puts it at the top of the unpinned ones
    EXPECT_EQ(order(), (std::vector<std::string>{"e3*", "e1", "e2"}));

    // Deleting the last entry of a scrolled list pulls the view up.
    history.clear(host.clip);
    named = 0;
    fill(7);
    history.scroll_by(2);
    // Seven entries scrolled by 2, the maximum, so visible row 4 is index 6, the last entry.
    // Deleting it leaves 6 entries, and the scroll is clamped to 1.
    click(500, 54 + 4 * 29 + 5);
    EXPECT_EQ(history.entries().size(), 6u);
    EXPECT_EQ(history.scroll(), 1u);
}

TEST_F(ClipboardPageTest, FooterToggles) {
    fill(2);
    // Stop recording: the history empties and the setting is saved off.
    click(30, 220);
    EXPECT_FALSE(history.listening());
    EXPECT_TRUE(history.entries().empty());
    EXPECT_FALSE(host.history);
    EXPECT_FALSE(host.clip.listening);
    EXPECT_EQ(host.saves, 1);

    // Start recording fails: the setting stays off, the status says why.
    host.clip.listener_ok = false;
    // A failed start keeps the setting off and does not save, so saves stays 1.
    click(30, 220);
    EXPECT_FALSE(history.listening());
    EXPECT_EQ(history.status(), ClipboardStatus::Unavailable);
    EXPECT_EQ(host.saves, 1);
    paint();
    EXPECT_NE(canvas.find_text("History unavailable"), nullptr);

    host.clip.listener_ok = true;
    click(30, 220);
    EXPECT_TRUE(history.listening());
    EXPECT_TRUE(host.history);
    EXPECT_EQ(host.saves, 2);

    // Images on, then off again: image entries go, pinned ones too.
    click(160, 220);
    EXPECT_TRUE(host.images);
    EXPECT_TRUE(history.images_on());
    history.insert(image(2, 2));
    history.toggle_pin(0);
    fill(1);
    click(160, 220);
    EXPECT_FALSE(host.images);
    // Stopping emptied e1 and e2 earlier, so only e3 remains once the pinned image goes.
    EXPECT_EQ(order(), (std::vector<std::string>{"e3"}));
    EXPECT_EQ(host.saves, 4);

    // Clear.
    click(450, 220);
    EXPECT_TRUE(history.entries().empty());
}

}  // namespace
}  // namespace halvane::clipboard
