/*
 * Paints the Settings page into a recording canvas and checks the recorded operations: each text's
 * box, font, colour and alignment in both languages, the card and pill rectangles, switch knobs at
 * rest and half-way, and hover and press highlights. It also covers the shortcut row's notices and
 * values, the banners notice, slide, offset and opacity, and the layout helpers shortcut_name,
 * hit_settings and switch_track_colour. The fixture switches to English and sets the knobs in
 * SetUp, then restores the language in TearDown. Its paint helper clears the canvas first, so the
 * recorded operations come only from the latest frame.
 */
#include <gtest/gtest.h>

#include "app/settings_switches.h"
#include "render/recording_canvas.h"
#include "settings_page/settings_input.h"
#include "settings_page/settings_layout.h"
#include "settings_page/settings_paint.h"
#include "text/translate.h"

namespace halvane::settings_page {
namespace {

using render::FontSlot;
using render::hex;
using render::OpKind;
using render::TextAlign;

struct SettingsPaint : ::testing::Test {
    render::RecordingCanvas canvas;
    render::PaintContext ctx{canvas};
    SettingsView view;
    PageSettings& settings = view.settings;
    // The original language is captured when the fixture is constructed, before SetUp switches to
    // English.
    bool was_english = ui_is_english();
    void SetUp() override {
        set_ui_english(true);
        // The first five knobs start fully on and the last two fully off. The labels are copied
        // from kSettingsSwitches into the slot of each switch's knob.
        view.knobs = {1, 1, 1, 1, 1, 0, 0};
        for (const SettingsSwitch& sw : kSettingsSwitches) view.switch_labels[sw.knob] = sw.label;
    }
    void TearDown() override { set_ui_english(was_english); }
    void paint() {
        canvas.clear();
        // Opacity is 1 and the horizontal offset is 0. OffsetSlideAndOpacity passes other values.
        paint_settings_page(ctx, view, 1, 0);
    }
    // A match needs the exact rectangle, radius and colour. rects_at ignores colour and radius, so
    // it is used to prove that nothing at all is drawn at a rectangle.
    bool has_rect(RectF r, float radius, render::Colour c) const {
        for (const auto& op : canvas.of_kind(OpKind::FillRoundRect))
            if (op.rect == r && op.radius == radius && op.colour == c) return true;
        return false;
    }
    int rects_at(RectF r) const {
        int n = 0;
        for (const auto& op : canvas.of_kind(OpKind::FillRoundRect)) n += op.rect == r;
        return n;
    }
};

struct TextCase {
    const char* text;
    RectF box;
    FontSlot font;
    render::Colour colour;
    TextAlign align;
};

TEST_F(SettingsPaint, LayoutInBothLanguages) {
    struct Lang {
        bool english;
        std::vector<TextCase> texts;
    };
    const auto P = render::TextPrimary;
    const auto S = render::TextSecondary;
    const auto L = TextAlign::Left;
    const auto C = TextAlign::Centre;
    // The English list covers all 16 texts. The Russian list checks a subset and shows that the
    // shortcut name and version text are not translated.
    const std::vector<Lang> langs = {
        {true,
         {{"NOTCH", {36, 44, 140, 16}, FontSlot::Font11m, S, L},
          {"GENERAL", {238, 44, 140, 16}, FontSlot::Font11m, S, L},
          {"Open on hover", {36, 64, 126, 26}, FontSlot::Font12, P, L},
          {"Shrink over content", {36, 90, 126, 26}, FontSlot::Font12, P, L},
          {"Lyrics when closed", {36, 116, 126, 26}, FontSlot::Font12, P, L},
          {"Notifications", {36, 142, 126, 26}, FontSlot::Font12, P, L},
          {"24-hour clock", {238, 64, 126, 26}, FontSlot::Font12, P, L},
          {"Windows animations", {238, 90, 126, 26}, FontSlot::Font12, P, L},
          {"Start with Windows", {238, 116, 126, 26}, FontSlot::Font12, P, L},
          {"Language", {238, 142, 108, 26}, FontSlot::Font12, P, L},
          {"English", {346, 142, 60, 26}, FontSlot::Font11m, P, C},
          {"Area screenshot", {36, 174, 120, 28}, FontSlot::Font12, P, L},
          {"Ctrl+Alt+S", {278, 174, 128, 28}, FontSlot::Font11m, P, C},
          {"v0.2.8", {36, 212, 85, 18}, FontSlot::Font11m, S, L},
          {"Check for updates", {130, 208, 184, 26}, FontSlot::Font12, S, C},
          {"Exit", {324, 208, 92, 26}, FontSlot::Font12, P, C}}},
        {false,
         {{"ЧЁЛКА", {36, 44, 140, 16}, FontSlot::Font11m, S, L},
          {"ОБЩИЕ", {238, 44, 140, 16}, FontSlot::Font11m, S, L},
          {"При наведении", {36, 64, 126, 26}, FontSlot::Font12, P, L},
          {"Автозапуск", {238, 116, 126, 26}, FontSlot::Font12, P, L},
          {"Русский", {346, 142, 60, 26}, FontSlot::Font11m, P, C},
          {"Ctrl+Alt+S", {278, 174, 128, 28}, FontSlot::Font11m, P, C},
          {"v0.2.8", {36, 212, 85, 18}, FontSlot::Font11m, S, L},
          {"Выход", {324, 208, 92, 26}, FontSlot::Font12, P, C}}},
    };
    for (const Lang& lang : langs) {
        SCOPED_TRACE(lang.english ? "English" : "Russian");
        set_ui_english(lang.english);
        paint();
        EXPECT_EQ(canvas.of_kind(OpKind::Text).size(), 16u);  // no notice while idle
        for (const TextCase& t : lang.texts) {
            SCOPED_TRACE(t.text);
            const render::DrawOp* op = canvas.find_text(t.text);
            ASSERT_NE(op, nullptr);
            EXPECT_EQ(op->rect, t.box);
            EXPECT_EQ(op->font, t.font);
            EXPECT_EQ(op->colour, t.colour);
            EXPECT_EQ(op->align, t.align);
        }
    }
    // Cards, their rings, and the value pills; no highlight while idle.
    EXPECT_TRUE(has_rect({24, 64, 190, 104}, 12, render::FieldBorder));
    EXPECT_TRUE(has_rect({25, 65, 188, 102}, 11, render::FieldFill));
    EXPECT_TRUE(has_rect({226, 64, 190, 104}, 12, render::FieldBorder));
    EXPECT_TRUE(has_rect({227, 65, 188, 102}, 11, render::FieldFill));
    EXPECT_TRUE(has_rect({346, 145, 60, 20}, 10, hex(0x39393D)));
    EXPECT_TRUE(has_rect({24, 174, 392, 28}, 9, render::FieldBorder));
    EXPECT_TRUE(has_rect({25, 175, 390, 26}, 8, render::FieldFill));
    EXPECT_TRUE(has_rect({276, 178, 132, 20}, 10, render::ControlFillActive));
    EXPECT_TRUE(has_rect({324, 208, 92, 26}, 13, render::FieldFill));
    // At rest the updates button has no fill while Exit does, and no row highlight is drawn.
    EXPECT_EQ(rects_at({130, 208, 184, 26}), 0);
    EXPECT_EQ(rects_at({28, 67, 182, 20}), 0);
    // Switches at rest: on knobs right on green, off knobs left on grey.
    EXPECT_TRUE(has_rect({184, 64 + 5, 16, 16}, 8, render::TextPrimary));       // on
    EXPECT_TRUE(has_rect({370, 90 + 3, 34, 20}, 10, hex(0x39393D)));            // off
    EXPECT_TRUE(has_rect({372, 90 + 5, 16, 16}, 8, render::TextPrimary));
    EXPECT_TRUE(has_rect({168, 142 + 3, 34, 20}, 10, hex(0x30D158)));
}

TEST_F(SettingsPaint, KnobHalfWayAndHighlights) {
    view.knobs[6] = 0.5;  // "Start with Windows", right card row 3
    view.hover = kElemOpenOnHover;
    view.pressed = kElemLanguage;
    paint();
    // At knob 0.5 the knob sits at track x + 9 (370 + 9 = 379). The track colour is the same value
    // switch_track_colour gives for 0.5.
    EXPECT_TRUE(has_rect({226 + 144, 116 + 3, 34, 20}, 10, hex(0x35854B)));
    EXPECT_TRUE(has_rect({226 + 153, 116 + 5, 16, 16}, 8, render::TextPrimary));
    // A hovered row gets ControlFill and a pressed row gets ControlFillActive. Both use the row
    // inset by 4 across and 3 down, 182 by 20, in the row's own card: x 28 on the left and 230 on
    // the right.
    EXPECT_TRUE(has_rect({28, 67, 182, 20}, 8, render::ControlFill));
    EXPECT_TRUE(has_rect({230, 145, 182, 20}, 8, render::ControlFillActive));

    view.hover = kElemUpdates;
    view.pressed = kElemExit;
    paint();
    EXPECT_TRUE(has_rect({130, 208, 184, 26}, 13, render::ControlFill));
    // Hovering the updates button also turns its text from secondary to primary.
    EXPECT_EQ(canvas.find_text("Check for updates")->colour, render::TextPrimary);
    EXPECT_TRUE(has_rect({324, 208, 92, 26}, 13, render::ControlFillActive));

    view.hover = kElemExit;
    view.pressed = kElemNone;
    paint();
    EXPECT_TRUE(has_rect({324, 208, 92, 26}, 13, render::ControlFill));

    view.hover = kElemShortcut;
    paint();
    // Hovering the shortcut row fills its inner rectangle in place of FieldFill.
    EXPECT_TRUE(has_rect({25, 175, 390, 26}, 8, render::ControlFill));
}

// The notice is found by its fixed box {134, 174, 138, 28}, between the label and the value.
// Capturing swaps the ring colour and replaces the value with "Press a shortcut".
TEST_F(SettingsPaint, ShortcutRowNoticesAndValues) {
    struct Case {
        const char* name;
        bool capturing;
        std::string_view message;
        bool unavailable;
        bool enabled;
        const char* notice;  // nullptr: none
        const char* value;
        render::Colour ring;
    };
    const auto ring_idle = render::FieldBorder;
    const auto ring_capture = hex(0x647694);
    const std::vector<Case> cases = {
        {"idle", false, "", false, true, nullptr, "Ctrl+Alt+S", ring_idle},
        {"unavailable", false, "", true, true, "Shortcut is unavailable", "Ctrl+Alt+S", ring_idle},
        {"off", false, "", false, false, nullptr, "Shortcut off", ring_idle},
        {"capturing", true, "", false, true, "Backspace disables", "Press a shortcut",
         ring_capture},
        {"capturing, refused", true, kUseCtrlOrAlt, true, true, "Use Ctrl or Alt and a key",
         "Press a shortcut", ring_capture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.capturing = c.capturing;
        view.message = c.message;
        view.shortcut_unavailable = c.unavailable;
        settings.shortcut_enabled = c.enabled;
        paint();
        EXPECT_TRUE(has_rect({24, 174, 392, 28}, 9, c.ring));
        const auto* value = canvas.find_text(c.value);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->rect, (RectF{278, 174, 128, 28}));
        const render::DrawOp* notice = nullptr;
        for (const auto& op : canvas.ops)
            if (op.kind == OpKind::Text && op.rect == RectF{134, 174, 138, 28}) notice = &op;
        if (c.notice == nullptr) {
            EXPECT_EQ(notice, nullptr);
        } else {
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->text, c.notice);
            EXPECT_EQ(notice->font, FontSlot::Font11m);
            EXPECT_EQ(notice->colour, render::TextSecondary);
        }
    }
    // A notice that does not fit after the label takes the label's place
    // (the fake metrics give 5.5 DIP a character in font11m).
    view.capturing = true;
    view.message = "A notice far too long to stand beside the label";
    paint();
    EXPECT_EQ(canvas.find_text("Area screenshot"), nullptr);
    ASSERT_NE(canvas.find_text(view.message), nullptr);
    // The message has 47 characters, and 47 × 5.5 = 258.5 DIP, more than the 138 DIP slot. So the
    // box widens left to the label's x of 36 and keeps its right edge at 272.
    EXPECT_EQ(canvas.find_text(view.message)->rect, (RectF{36, 174, 236, 28}));
    // The notice is translated when drawn.
    set_ui_english(false);
    view.capturing = true;
    view.message = kShortcutUnavailable;
    paint();
    // The notice is stored as the English constant and translated only when painted.
    EXPECT_NE(canvas.find_text("Сочетание занято"), nullptr);
}

TEST_F(SettingsPaint, BannersUnavailableShowsOnTheHeadLineAndKeepsTheLabel) {
    view.banners_unavailable = true;
    paint();
    const auto* label = canvas.find_text("Notifications");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect, (RectF{36, 142, 126, 26}));
    const auto* notice = canvas.find_text("Banners unavailable");
    ASSERT_NE(notice, nullptr);
    // The banners notice is right-aligned on the head line, while the Notifications label keeps
    // its own box.
    EXPECT_EQ(notice->rect, (RectF{36, 44, 166, 16}));
    EXPECT_EQ(notice->align, TextAlign::Right);
    EXPECT_EQ(notice->font, FontSlot::Font11m);
    EXPECT_EQ(notice->colour, render::TextSecondary);
}

TEST_F(SettingsPaint, OffsetSlideAndOpacity) {
    ctx.content_slide = -9;
    // A content slide of -9 moves text up and an offset of 10 moves it right, so the head goes
    // from (36, 44) to (46, 35). Opacity 0.5 fades every colour.
    paint_settings_page(ctx, view, 0.5f, 10);
    const auto* head = canvas.find_text("NOTCH");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->rect, (RectF{46, 35, 140, 16}));
    EXPECT_EQ(head->colour, render::fade(render::TextSecondary, 0.5f));
    canvas.clear();
    // At opacity 0 the page records no operations at all.
    paint_settings_page(ctx, view, 0, 0);
    EXPECT_TRUE(canvas.ops.empty());
}

TEST(SettingsLayout, ShortcutNames) {
    // Names always list Ctrl, then Alt, then Shift, whatever the bits. For example 5 gives
    // "Alt+Shift" and 3 gives "Ctrl+Alt".
    const std::vector<std::tuple<uint32_t, uint32_t, const char*>> cases = {
        {3, 'S', "Ctrl+Alt+S"},       {6, 116, "Ctrl+Shift+F5"}, {1, 44, "Alt+PrtSc"},
        {7, '0', "Ctrl+Alt+Shift+0"}, {2, 112, "Ctrl+F1"},       {5, 122, "Alt+Shift+F11"},
    };
    for (const auto& [mods, key, name] : cases) EXPECT_EQ(shortcut_name(mods, key), name);
}

TEST(SettingsLayout, HitTestWithGaps) {
    // Right and bottom edges are exclusive: the shortcut row reaches 415.9 across but 416 misses.
    // The gaps are 214 to 225.9 between the cards, 168 to 173.9 below them, 202 to 207.9 above the
    // footer, and 314 to 323.9 between the footer buttons.
    const std::vector<std::tuple<float, float, int>> cases = {
        {24, 174, kElemShortcut},  {415.9f, 201.9f, kElemShortcut},
        {24, 64, kElemOpenOnHover}, {213.9f, 89.9f, kElemOpenOnHover},
        {100, 90, kElemShrinkOverContent}, {100, 116, kElemCollapsedLyrics},
        {100, 167.9f, kElemNotifications}, {226, 64, kElemClock24h},
        {300, 100, kElemFollowWindowsMotion}, {300, 130, kElemStartWithWindows},
        {415, 150, kElemLanguage},  {324, 208, kElemExit}, {415.9f, 233.9f, kElemExit},
        {130, 208, kElemUpdates},   {313.9f, 220, kElemUpdates},
        // Gaps between the cards, below them, between the footer buttons.
        {214, 100, kElemNone},  {220, 100, kElemNone}, {225.9f, 100, kElemNone},
        {100, 168, kElemNone},  {100, 173.9f, kElemNone}, {300, 170, kElemNone},
        {314, 220, kElemNone},  {320, 220, kElemNone}, {323.9f, 220, kElemNone},
        // Outside.
        {23.9f, 100, kElemNone}, {416, 100, kElemNone}, {100, 63.9f, kElemNone},
        {100, 202, kElemNone},  {100, 234, kElemNone}, {129.9f, 220, kElemNone},
        {100, 205, kElemNone},
    };
    for (const auto& [x, y, element] : cases) {
        EXPECT_EQ(hit_settings(PointF{x, y}), element) << x << "," << y;
    }
}

TEST(SettingsLayout, TrackColourRunsFromGreyToGreen) {
    EXPECT_EQ(switch_track_colour(0), hex(0x39393D));
    EXPECT_EQ(switch_track_colour(1), hex(0x30D158));
    // The half-way colour matches the track colour drawn for knob 0.5 in KnobHalfWayAndHighlights.
    EXPECT_EQ(switch_track_colour(0.5), hex(0x35854B));
}

}  // namespace
}  // namespace halvane::settings_page
