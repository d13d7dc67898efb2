/*
 * Paints the Settings page from a SettingsView: the section heads, the two cards with their switch
 * and language rows, the shortcut row with its notice and value pill, and the footer. Painter
 * carries the context, the view, the opacity and dx, so every fill and text line goes through the
 * same fade and horizontal offset. Boxes come from element_row or repeat the bounds hit_settings
 * tests, so highlights line up with hits. Nothing here changes state; hover, pressed and capturing
 * only choose colours and texts.
 */
#include "settings_page/settings_paint.h"

#include <algorithm>

#include "text/translate.h"

namespace halvane::settings_page {

using render::Colour;
using render::FontSlot;
using render::hex;
using render::PaintContext;
using render::TextAlign;

namespace {

constexpr Colour kValuePill = hex(0x39393D);
constexpr Colour kCapturingRing = hex(0x647694);

constexpr std::string_view kStartWithWindows = "Start with Windows";
// The shortcut notice's box: from x 155 (or just after the label's text) to
// 4 DIP before the value pill.
constexpr float kNoticeX = 155;
constexpr float kNoticeRight = 272;

struct Painter {
    PaintContext& ctx;
    const SettingsView& v;
    float opacity;
    float dx;

    void rect(float x, float y, float w, float h, float r, Colour c) const {
        render::fill_round_rect(ctx, x, y, w, h, r, c, opacity, dx);
    }
    void text(FontSlot f, std::string_view s, Colour c, float x, float y, float w, float h,
              TextAlign a = TextAlign::Left) const {
        render::draw_text_line(ctx, f, s, c, x, y, w, h, a, opacity, dx);
    }

    void card(float x) const {
        rect(x, kCardY, kCardWidth, kCardHeight, 12, render::FieldBorder);
        rect(x + 1, kCardY + 1, kCardWidth - 2, kCardHeight - 2, 11, render::FieldFill);
    }

    void row_highlight(int element, const RectF& row) const {
        // Pressed wins over hover; the box is inset 4 from the row's left and 3 from its top.
        if (v.pressed == element) {
            rect(row.x + 4, row.y + 3, 182, 20, 8, render::ControlFillActive);
        } else if (v.hover == element) {
            rect(row.x + 4, row.y + 3, 182, 20, 8, render::ControlFill);
        }
    }

    void switch_row(int index) const {
        const int element = kElemOpenOnHover + index;
        const RectF row = element_row(element);
        row_highlight(element, row);
        // Start with Windows takes its own fixed text instead of an entry of switch_labels.
        std::string_view label = element == kElemStartWithWindows
                                     ? kStartWithWindows
                                     : v.switch_labels[static_cast<size_t>(index)];
        text(FontSlot::Font12, translate(label), render::TextPrimary, row.x + 12, row.y, 126,
             kRowHeight);
        const double t = v.knobs[static_cast<size_t>(index)];
        rect(row.x + 144, row.y + 3, 34, 20, 10, switch_track_colour(t));
        // The knob slides 14 units with t: at 0 it spans row.x + 146..162 and at 1 row.x +
        // 160..176, 2 inside the track's ends either way.
        rect(row.x + 146 + 14 * float(t), row.y + 5, 16, 16, 8, render::TextPrimary);
    }

    void language_row() const {
        const RectF row = element_row(kElemLanguage);
        row_highlight(kElemLanguage, row);
        // These fixed coordinates are element_row(kElemLanguage), x 226 and y 142, with the label
        // 12 in and the pill near the card's right edge.
        text(FontSlot::Font12, translate("Language"), render::TextPrimary, 238, 142, 108, 26);
        rect(346, 145, 60, 20, 10, kValuePill);
        text(FontSlot::Font11m, ui_is_english() ? "English" : "Русский", render::TextPrimary, 346,
             142, 60, 26, TextAlign::Centre);
    }

    void shortcut_row() const {
        // The border and its 1-unit inset fill form a ring, tinted while capturing; the outer box
        // is the area hit_settings gives to the shortcut row.
        rect(24, 174, 392, 28, 9, v.capturing ? kCapturingRing : render::FieldBorder);
        const bool lit = v.hover == kElemShortcut || v.pressed == kElemShortcut;
        rect(25, 175, 390, 26, 8, lit ? render::ControlFill : render::FieldFill);
        std::string_view notice;
        if (v.capturing) {
            notice = v.message.empty() ? std::string_view("Backspace disables") : v.message;
        } else if (v.shortcut_unavailable) {
            notice = "Shortcut is unavailable";
        }
        // The notice starts after the label's text; one that does not fit
        // there takes the label's place while it is shown.
        const std::string_view label = translate("Area screenshot");
        float notice_x = kNoticeX;
        if (!notice.empty()) {
            const std::string_view shown = translate(notice);
            // Example: a label 80 wide ends at 116, so the notice starts at min(155, 124) = 124
            // with 148 units of room; a wider notice moves to 36 and the label is not drawn.
            const float label_end = 36 + std::min(ctx.canvas.text_width(FontSlot::Font12, label), 120.0f);
            notice_x = std::min(kNoticeX, label_end + 8);
            if (ctx.canvas.text_width(FontSlot::Font11m, shown) > kNoticeRight - notice_x) notice_x = 36;
            text(FontSlot::Font11m, shown, render::TextSecondary, notice_x, 174, kNoticeRight - notice_x, 28);
        }
        if (notice_x > 36) text(FontSlot::Font12, label, render::TextPrimary, 36, 174, 120, 28);
        rect(276, 178, 132, 20, 10, render::ControlFillActive);
        const PageSettings& s = v.settings;
        // name lives outside the branches so value, a string_view, never points into a destroyed
        // string.
        std::string name;
        std::string_view value;
        if (v.capturing) {
            value = translate("Press a shortcut");
        } else if (s.shortcut_enabled) {
            name = shortcut_name(s.shortcut_modifiers, s.shortcut_key);
            value = name;
        } else {
            value = translate("Shortcut off");
        }
        text(FontSlot::Font11m, value, render::TextPrimary, 278, 174, 128, 28, TextAlign::Centre);
    }

    void footer() const {
        text(FontSlot::Font11m, kVersionText, render::TextSecondary, 36, 212, 85, 18);
        const bool update_lit = v.hover == kElemUpdates || v.pressed == kElemUpdates;
        if (update_lit) rect(130, 208, 184, 26, 13, render::ControlFill);
        text(FontSlot::Font12, translate("Check for updates"),
             update_lit ? render::TextPrimary : render::TextSecondary, 130, 208, 184, 26,
             TextAlign::Centre);
        // Pressed beats hover, which beats the plain field fill.
        const Colour exit_fill = v.pressed == kElemExit ? render::ControlFillActive
                                 : v.hover == kElemExit ? render::ControlFill
                                                        : render::FieldFill;
        rect(324, 208, 92, 26, 13, exit_fill);
        text(FontSlot::Font12, translate("Exit"), render::TextPrimary, 324, 208, 92, 26,
             TextAlign::Centre);
    }
};

}  // namespace

void paint_settings_page(PaintContext& ctx, const SettingsView& view, float opacity, float dx) {
    // Nothing is drawn once the page has faded to kInvisible or below.
    if (opacity <= render::kInvisible) return;
    const Painter p{ctx, view, opacity, dx};
    // Heads first, then cards, then rows, so each row and its highlight lie on top of its card.
    p.text(FontSlot::Font11m, translate("NOTCH"), render::TextSecondary, 36, 44, 140, 16);
    // Banners that cannot be shown are named on the NOTCH card's head line,
    // over the Notifications switch, which then shows off.
    if (view.banners_unavailable) {
        p.text(FontSlot::Font11m, translate("Banners unavailable"), render::TextSecondary, 36, 44, 166, 16,
               TextAlign::Right);
    }
    p.text(FontSlot::Font11m, translate("GENERAL"), render::TextSecondary, 238, 44, 140, 16);
    p.card(kLeftCardX);
    p.card(kRightCardX);
    // All seven switches: four on the left card and three on the right, whose fourth row is the
    // language row.
    for (int i = 0; i < kSwitchCount; ++i) p.switch_row(i);
    p.language_row();
    p.shortcut_row();
    p.footer();
}

}  // namespace halvane::settings_page
