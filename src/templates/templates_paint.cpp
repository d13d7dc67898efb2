/*
 * Draws the Templates page from a TemplatesPage: the list, or the editor in its place while
 * page.editor is set. The list path paints the search box and two top buttons. It then paints
 * either up to kVisibleRows rows from store.scroll with a scroll thumb, or an empty-state message,
 * and last the status line. The editor path paints the title, the one-line name field scrolled by
 * scroll_x, the wrapped text field showing kTextVisibleLines lines from first_line, and the bottom
 * buttons. Every draw call gets the same opacity and offset dx, and hover and focus are only read
 * from page or editor state.
 */
#include "templates/templates_paint.h"

#include <algorithm>
#include <string>

#include "render/colour.h"
#include "text/translate.h"

namespace halvane::templates {

namespace {

using render::Colour;
using render::FontSlot;
using render::PaintContext;
using render::TextAlign;

constexpr Colour kFocusOutline = render::hex(0x647694);
constexpr Colour kSearchHover = render::hex(0x101012);
constexpr Colour kSearchBand = render::hex(0x37415B);
constexpr Colour kSearchCaret = render::hex(0xB5C4E0);
constexpr Colour kStarGold = render::hex(0xDFBE7D);
constexpr int kIconMagnifier = 14;
constexpr int kIconDocument = 13;

// An active button gets a one-unit ring (FieldBorder outside, a fill inset by 1 inside). A hovered
// inactive one gets a pill whose radius is half the smaller of 30 and w. An idle one shows only
// its label, inset 4 on each side and in primary colour when hovered or active.
void top_button(PaintContext& ctx, float x, float w, std::string_view label, bool hovered,
                bool active, float opacity, float dx) {
    if (active) {
        render::fill_round_rect(ctx, x, 51, w, 30, 9, render::FieldBorder, opacity, dx);
        render::fill_round_rect(ctx, x + 1, 52, w - 2, 28, 8,
                                hovered ? render::ControlFill : render::FieldFill, opacity, dx);
    } else if (hovered) {
        render::fill_round_rect(ctx, x, 51, w, 30, std::min(30.0f, w) / 2, render::ControlFill,
                                opacity, dx);
    }
    render::draw_text_line(ctx, FontSlot::Font12, translate(label),
                           hovered || active ? render::TextPrimary : render::TextSecondary, x + 4,
                           51, w - 8, 30, TextAlign::Centre, opacity, dx);
}

// The box is 253 wide from x 24. Its ring turns kFocusOutline while focused, and the inner fill
// changes while hover is on the search area.
void paint_search(PaintContext& ctx, const TemplatesPage& page, float opacity, float dx) {
    const std::string& query = page.store.query;
    render::fill_round_rect(ctx, 24, 51, 253, 30, 8,
                            page.search_focused ? kFocusOutline : render::FieldBorder, opacity, dx);
    render::fill_round_rect(ctx, 25, 52, 251, 28, 7,
                            page.hover == kHoverSearch ? kSearchHover : render::FieldFill, opacity, dx);
    render::draw_icon(ctx, kIconMagnifier, 30, 57, render::TextSecondary, opacity, dx);
    // With no query a translated placeholder shows and no clear mark is drawn.
    if (query.empty()) {
        render::draw_text_line(ctx, FontSlot::Font12, translate("Search templates"),
                               render::TextSecondary, 53, 51, 217, 30, TextAlign::Left, opacity, dx);
    } else {
        // With select_all the band marks the whole query, and the caret further down is skipped.
        if (page.select_all) {
            render::fill_round_rect(ctx, 48, 55, 203, 22, 4, kSearchBand, opacity, dx);
        }
        render::draw_text_line(ctx, FontSlot::Font12, query, render::TextPrimary, 50, 51, 200, 30,
                               TextAlign::Left, opacity, dx);
        // The clear mark takes the 26-wide strip at the box's right end, lit while hover is
        // kHoverClear.
        render::draw_text_line(ctx, FontSlot::Font12, "\xC3\x97",
                               page.hover == kHoverClear ? render::TextPrimary : render::TextSecondary,
                               251, 51, 26, 30, TextAlign::Centre, opacity, dx);
    }
    if (page.search_focused && !page.select_all) {
        // The caret follows the measured query width but stops at 200, the width given to the
        // query text, so a long query leaves it at x 251.
        const float width = query.empty() ? 0 : ctx.canvas.text_width(FontSlot::Font12, query);
        render::fill_round_rect(ctx, 51 + std::min(width, 200.0f), 60, 1, 12, 0.5f, kSearchCaret,
                                opacity, dx);
    }
}

void paint_rows(PaintContext& ctx, const TemplatesPage& page, float opacity, float dx) {
    const TemplateStore& store = page.store;
    // Hover values from kHoverRow upward belong to rows; hover_template is compared with the store
    // index, not the row position.
    const bool row_hover = page.hover >= kHoverRow;
    // store.view holds indices into store.templates; the loop starts at store.scroll and stops at
    // kVisibleRows or the end of the view, whichever comes first.
    for (size_t r = 0; r < kVisibleRows && store.scroll + r < store.view.size(); ++r) {
        const size_t index = store.view[store.scroll + r];
        const Template& t = store.templates[index];
        // Rows step 29 from y 90 with height 26, so row 2 starts at 148; the columns end at 516,
        // the same right edge as the hover patch.
        const float y = 90 + 29 * float(r);
        const bool hovered = row_hover && page.hover_template == index;
        if (hovered) render::fill_round_rect(ctx, 24, y, 492, 26, 8, render::ControlFill, opacity, dx);
        render::draw_text_line(ctx, FontSlot::Font12, t.name, render::TextPrimary, 34, y, 127, 26,
                               TextAlign::Left, opacity, dx);
        render::draw_text_line(ctx, FontSlot::Font12, t.preview, render::TextSecondary, 170, y, 243,
                               26, TextAlign::Left, opacity, dx);
        // A cell's hover patch appears only when its row is hovered and hover names that cell; the
        // patch is inset 2 at each side and 3 from the top.
        const bool star_hovered = hovered && page.hover == kHoverStar;
        if (star_hovered) {
            render::fill_round_rect(ctx, 421 + 2, y + 3, 33 - 4, 20, 6, render::ControlFillActive,
                                    opacity, dx);
        }
        // Hover wins over the favourite colour, so a hovered star reads as primary text even on a
        // favourite.
        const Colour star = star_hovered ? render::TextPrimary
                            : t.favorite ? kStarGold
                                         : render::TextSecondary;
        // One of two glyphs is picked by t.favorite, centred in the 33-wide star cell.
        render::draw_text_line(ctx, FontSlot::Font12, t.favorite ? "\xE2\x98\x85" : "\xE2\x98\x86",
                               star, 421, y, 33, 26, TextAlign::Centre, opacity, dx);
        const bool edit_hovered = hovered && page.hover == kHoverEdit;
        if (edit_hovered) {
            render::fill_round_rect(ctx, 454 + 2, y + 3, 62 - 4, 20, 6, render::ControlFillActive,
                                    opacity, dx);
        }
        render::draw_text_line(ctx, FontSlot::Font12, translate("Edit"),
                               edit_hovered ? render::TextPrimary : render::TextSecondary, 454, y, 62,
                               26, TextAlign::Centre, opacity, dx);
    }
    const size_t shown = store.view.size();
    if (shown > kVisibleRows) {
        // The thumb is 452 / shown tall with a floor of 12 and moves over a 113-unit track: at
        // scroll 0 its top is 90, and at scroll shown - kVisibleRows its bottom reaches 203. For
        // shown 20, h is 22.6.
        const float h = std::max(452.0f / float(shown), 12.0f);
        const float top = 90 + float(store.scroll) * (113 - h) / float(shown - kVisibleRows);
        render::fill_round_rect(ctx, 522, top, 2, h, 1, render::FieldBorder, opacity, dx);
    }
}

// Picks one message in this order: failed load, then a non-empty query, then the favourites
// filter, else the default invitation. A failed load has no subtitle, and an empty subtitle is
// passed as an empty view instead of being translated.
void paint_empty(PaintContext& ctx, const TemplateStore& store, float opacity, float dx) {
    std::string_view title = "No templates yet";
    std::string_view subtitle = "Save a phrase you often use";
    if (store.load_failed) {
        title = kStatusReadFailed;
        subtitle = {};
    } else if (!store.query.empty()) {
        title = "No matching templates";
        subtitle = "Try a different search";
    } else if (store.favorites_only) {
        title = "No favorite templates";
        subtitle = "Use the star to add a template to favorites";
    }
    render::draw_empty_state(ctx, 90, 108, kIconDocument, translate(title),
                             subtitle.empty() ? std::string_view() : translate(subtitle), opacity, dx);
}

// --- the editor ----------------------------------------------------------------------

std::string display_text(std::string_view s) {
    // Expands each tab to four spaces, as layout does when building the measured run, so drawn
    // text lines up with the xs used for caret and selection.
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\t') {
            out += "    ";
        } else {
            out += c;
        }
    }
    return out;
}

// Highlights the part of the selection on one visual line, with x taken from the text edge minus
// scroll.
void paint_selection(PaintContext& ctx, const TextField& f, size_t line, float top, float height,
                     float scroll, float opacity, float dx) {
    const FieldLine& l = f.lines[line];
    const size_t s = f.sel_start();
    const size_t e = f.sel_end();
    if (s == e || e < l.start || s > l.end) return;
    // When the selection runs past a line that an LF follows, the break counts as selected and
    // adds 4 units, so an empty line inside a selection still shows.
    const bool break_selected = l.ends_paragraph && s <= l.end && e > l.end;
    // A selection ending exactly at the start of a non-empty line only touches its first boundary,
    // so nothing is drawn there; an empty line in that case falls through to the width check
    // below.
    if (!break_selected && (e == l.start && l.start != l.end)) return;
    float x0 = f.x_of(line, std::max(s, l.start)) - scroll;
    float x1 = f.x_of(line, std::min(e, l.end)) - scroll + (break_selected ? 4.0f : 0.0f);
    // Clamping keeps a scrolled name field's highlight inside the box; a range wholly off one side
    // collapses and is skipped.
    x0 = std::clamp(x0, 0.0f, kFieldVisibleWidth);
    x1 = std::clamp(x1, 0.0f, kFieldVisibleWidth);
    if (x1 <= x0) return;
    render::fill_round_rect(ctx, kFieldTextX + x0, top + 2, x1 - x0, height - 4, 2,
                            render::ControlFillActive, opacity, dx);
}

// A field is a 1-unit ring around a FieldFill rectangle, the ring in kFocusOutline when lit.
void paint_field_box(PaintContext& ctx, float top, float height, bool lit, float opacity, float dx) {
    render::fill_round_rect(ctx, 24, top, 492, height, 10, lit ? kFocusOutline : render::FieldBorder,
                            opacity, dx);
    render::fill_round_rect(ctx, 25, top + 1, 490, height - 2, 9, render::FieldFill, opacity, dx);
}

// A disabled button uses tertiary text whatever the hover; hover alone adds the pill.
void text_button(PaintContext& ctx, float x, float w, std::string_view label, bool hovered,
                 bool enabled, float opacity, float dx) {
    if (hovered) {
        render::fill_round_rect(ctx, x, kEditorButtonTop, w, kEditorButtonHeight,
                                std::min(w, kEditorButtonHeight) / 2, render::ControlFill, opacity, dx);
    }
    const Colour c = !enabled ? render::TextTertiary
                     : hovered ? render::TextPrimary
                               : render::TextSecondary;
    render::draw_text_line(ctx, FontSlot::Font12, translate(label), c, x + 4, kEditorButtonTop, w - 8,
                           kEditorButtonHeight, TextAlign::Centre, opacity, dx);
}

}  // namespace

void paint_template_list(PaintContext& ctx, const TemplatesPage& page, float opacity, float dx) {
    paint_search(ctx, page, opacity, dx);
    // Favorites is framed only while the list is filtered to favourites; Add template is always
    // passed as active, so it keeps its frame.
    top_button(ctx, 285, 99, "Favorites", page.hover == kHoverFavorites, page.store.favorites_only,
               opacity, dx);
    top_button(ctx, 390, 126, "Add template", page.hover == kHoverAdd, true, opacity, dx);
    if (page.store.view.empty()) {
        paint_empty(ctx, page.store, opacity, dx);
    } else {
        paint_rows(ctx, page, opacity, dx);
    }
    const std::string_view status = page.status_line();
    if (!status.empty()) {
        render::draw_text_line(ctx, FontSlot::Font12, translate(status), render::TextSecondary, 26,
                               208, 488, 24, TextAlign::Left, opacity, dx);
    }
}

// Title and optional status share the row at y 43, the status starting at x 257, right of the
// 228-wide title.
void paint_template_editor(PaintContext& ctx, const TemplateEditor& e, float opacity, float dx) {
    const bool edit = e.mode == TemplateEditor::Mode::Edit;
    render::draw_text_line(ctx, FontSlot::Font14, translate(edit ? "Edit template" : "New template"),
                           render::TextPrimary, 24, 43, 228, 22, TextAlign::Left, opacity, dx);
    if (!e.status.empty()) {
        render::draw_text_line(ctx, FontSlot::Font12, translate(e.status), render::TextSecondary, 257,
                               43, 259, 22, TextAlign::Left, opacity, dx);
    }
    // A field is lit only while the editor has focus and that field is active; only a lit field
    // shows selection and caret.
    const bool name_lit = e.focused && e.active == TemplateEditor::Field::Name;
    const bool text_lit = e.focused && e.active == TemplateEditor::Field::Text;

    // The name field: one line scrolled sideways.
    paint_field_box(ctx, 72, 28, name_lit, opacity, dx);
    const TextField& name = e.name_field;
    // The clip rectangle adds dx and ctx.content_slide itself, while the draw helpers take page
    // coordinates with dx as an argument.
    ctx.canvas.set_text_clip(RectF{kFieldTextX + dx, 72 + ctx.content_slide,
                                           kFieldVisibleWidth, 28});
    if (name.text.empty()) {
        // While lit, the placeholder starts at 39, four units right of the caret drawn at
        // kFieldTextX for empty text.
        render::draw_text_line(ctx, FontSlot::Font12, translate("Template name"), render::TextTertiary,
                               name_lit ? 39 : kFieldTextX, 72, kFieldVisibleWidth, 28,
                               TextAlign::Left, opacity, dx);
    } else if (!name.lines.empty()) {
        if (name_lit) paint_selection(ctx, name, 0, 72, 28, name.scroll_x, opacity, dx);
        // The draw box spans the whole measured line plus 64 and starts scroll_x to the left, so
        // the clip, not the box, limits what shows.
        const float width = name.lines[0].xs.empty() ? 0 : name.lines[0].xs.back();
        render::draw_text_line(ctx, FontSlot::Font12, name.text, render::TextPrimary,
                               kFieldTextX - name.scroll_x, 72, width + 64, 28, TextAlign::Left,
                               opacity, dx);
    }
    ctx.canvas.reset_text_clip();
    // The caret is drawn unclipped; ensure_caret_visible keeps caret_x minus scroll_x between 0
    // and kNameScrollSlack.
    if (name_lit) {
        render::fill_round_rect(ctx, kFieldTextX + name.caret_x() - name.scroll_x, 75, 1, 22, 0.5f,
                                kFocusOutline, opacity, dx);
    }

    // The text field: four wrapped lines from first_line.
    paint_field_box(ctx, 108, 88, text_lit, opacity, dx);
    const TextField& text = e.text_field;
    if (text.text.empty()) {
        render::draw_text_line(ctx, FontSlot::Font12, translate("Template text"), render::TextTertiary,
                               text_lit ? 39 : kFieldTextX, 116, kFieldVisibleWidth, 18,
                               TextAlign::Left, opacity, dx);
    }
    ctx.canvas.set_text_clip(RectF{kFieldTextX + dx, 108 + ctx.content_slide,
                                           kFieldVisibleWidth, 88});
    // Lines are drawn 18 apart from y 116. Selection gets scroll 0 because this field wraps
    // instead of scrolling sideways.
    for (size_t i = text.first_line; i < text.lines.size() && i < text.first_line + kTextVisibleLines;
         ++i) {
        const FieldLine& l = text.lines[i];
        const float top = 116 + 18 * float(i - text.first_line);
        if (text_lit) paint_selection(ctx, text, i, top, 18, 0, opacity, dx);
        // Empty lines draw no text but still get their selection highlight above.
        if (l.end > l.start) {
            render::draw_text_line(ctx, FontSlot::Font12,
                                   display_text(std::string_view(text.text).substr(l.start, l.end - l.start)),
                                   render::TextPrimary, kFieldTextX, top,
                                   (l.xs.empty() ? 0 : l.xs.back()) + 64, 18, TextAlign::Left, opacity,
                                   dx);
        }
    }
    ctx.canvas.reset_text_clip();
    if (text.lines.size() > kTextVisibleLines) {
        const float n = float(text.lines.size());
        // The thumb is 288 / n tall with a floor of 9, on a 72-unit track from 116. With 8 lines h
        // is 36, and at first_line 4 the top is 116 + 4 * 36 / 4 = 152, so the bottom lands at
        // 188.
        const float h = std::max(288.0f / n, 9.0f);
        const float top = 116 + float(text.first_line) * (72 - h) / (n - float(kTextVisibleLines));
        render::fill_round_rect(ctx, 509, top, 2, h, 1, render::ControlFillActive, opacity, dx);
    }
    if (text_lit) {
        const size_t line = text.caret_line();
        // The caret is drawn only when its visual line is inside the visible window.
        if (line >= text.first_line && line < text.first_line + kTextVisibleLines) {
            const float top = 116 + 18 * float(line - text.first_line);
            render::fill_round_rect(ctx, kFieldTextX + text.caret_x(), top + 3, 1, 12, 0.5f,
                                    kFocusOutline, opacity, dx);
        }
    }

    // Buttons.
    if (edit) {
        // Only an existing template has a Delete button; its label changes while delete_armed.
        text_button(ctx, kDeleteX, kDeleteW, e.delete_armed ? "Confirm deletion" : "Delete template",
                    e.hover == kEditorHoverDelete, true, opacity, dx);
    }
    text_button(ctx, kCancelX, kCancelW, "Cancel", e.hover == kEditorHoverCancel, true, opacity, dx);
    const bool save_hovered = e.hover == kEditorHoverSave;
    // Save is always framed and reacts to hover; only its label dims when save_enabled is false.
    render::fill_round_rect(ctx, kSaveX, kEditorButtonTop, kSaveW, kEditorButtonHeight, 9,
                            render::FieldBorder, opacity, dx);
    render::fill_round_rect(ctx, kSaveX + 1, kEditorButtonTop + 1, kSaveW - 2, kEditorButtonHeight - 2,
                            8, save_hovered ? render::ControlFill : render::FieldFill, opacity, dx);
    render::draw_text_line(ctx, FontSlot::Font12, translate("Save"),
                           e.save_enabled() ? render::TextPrimary : render::TextTertiary, kSaveX + 4,
                           kEditorButtonTop, kSaveW - 8, kEditorButtonHeight, TextAlign::Centre,
                           opacity, dx);
}

void paint_templates(PaintContext& ctx, const TemplatesPage& page, float opacity, float dx) {
    // The negated comparison also returns for a NaN opacity.
    if (!(opacity > render::kInvisible)) return;
    if (page.editor) {
        paint_template_editor(ctx, *page.editor, opacity, dx);
    } else {
        paint_template_list(ctx, page, opacity, dx);
    }
}

}  // namespace halvane::templates
