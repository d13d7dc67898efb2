// The Templates page's list: hit rules, clicks, hover, wheel, the search box
// and its paste, and routing to the editor while it is open.
#include "templates/templates_page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/text.h"
#include "clipboard/clipboard_payload.h"

namespace halvane::templates {

namespace {

// Row r occupies kRowTop + r * kRowPitch for kRowHeight units, leaving a 3-unit gap below each row
// that hits nothing; kListBottom is 90 + 4 * 29, so the list area spans exactly kVisibleRows
// pitches.
constexpr float kRowTop = 90;
constexpr float kRowPitch = 29;
constexpr float kRowHeight = 26;
constexpr float kListBottom = 206;

// Counts code points by letting next_code_point step the byte index; the search box's
// kMaxQueryChars limit is measured with this count.
size_t code_points(std::string_view s) {
    size_t n = 0;
    size_t i = 0;
    while (i < s.size()) {
        next_code_point(s, i);
        ++n;
    }
    return n;
}

// Rejects the C0 controls and the range 0x7F to 0x9F (DEL and the C1 controls); space and every
// other code point pass.
bool printable(char32_t cp) { return !(cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)); }

// The first loop moves begin past leading white-space code points; the second loop sets end after
// each non-white code point, so trailing white space is dropped. For example, "  ab  " gives begin
// 2 and end 4, which is "ab"; an all-white string leaves end at begin, which is empty.
std::string_view trim_white(std::string_view s) {
    size_t begin = 0;
    while (begin < s.size()) {
        size_t i = begin;
        if (!clipboard::is_unicode_white_space(next_code_point(s, i))) break;
        begin = i;
    }
    size_t end = begin;
    size_t i = begin;
    while (i < s.size()) {
        if (!clipboard::is_unicode_white_space(next_code_point(s, i))) end = i;
    }
    return s.substr(begin, end - begin);
}

}  // namespace

ListHit hit_test_list(const TemplateStore& store, PointF p) {
    ListHit hit;
    // The header strip is y 51 to 81, split by x: Add from 390, Favorites from 285 to 384, Clear
    // from 251 to 277 only while there is a query (otherwise that span counts as the search box),
    // and Search below 277. The spans 277 to 285 and 384 to 390 hit nothing.
    if (!(p.x >= 24 && p.x < 516)) return hit;
    if (p.y >= 51 && p.y < 81) {
        if (p.x >= 390) {
            hit.code = kHoverAdd;
        } else if (p.x >= 285 && p.x < 384) {
            hit.code = kHoverFavorites;
        } else if (p.x >= 251 && p.x < 277 && !store.query.empty()) {
            hit.code = kHoverClear;
        } else if (p.x < 277) {
            hit.code = kHoverSearch;
        }
        return hit;
    }
    if (p.y >= kRowTop && p.y < kListBottom) {
        // For example, y = 150 gives offset 60 and r = 2, and 60 - 58 = 2 lies inside row 2; y =
        // 118 gives r = 0 with a remainder of 28, which is in the gap.
        const float offset = p.y - kRowTop;
        const size_t r = size_t(std::floor(offset / kRowPitch));
        if (offset - float(r) * kRowPitch >= kRowHeight) return hit;
        // The visible row is mapped through the scroll offset and the view to an index into
        // store.templates, not into the view.
        const size_t shown = store.scroll + r;
        if (r >= kVisibleRows || shown >= store.view.size()) return hit;
        hit.template_index = store.view[shown];
        // Within a row, x from 454 is the edit button, 421 to 454 is the star, and the rest is the
        // row itself.
        hit.code = p.x >= 454 ? kHoverEdit : p.x >= 421 ? kHoverStar : kHoverRow;
    }
    return hit;
}

// --- routing -------------------------------------------------------------------------

bool TemplatesPage::on_press(PointF p, bool shift, TemplatesHost& host) {
    // Loading here means the first input reads the file. Without the editor a press does nothing,
    // because the list acts on release.
    ensure_loaded(host);
    if (editor) return editor_mouse(MouseMessage::Down, p, shift, host);
    return false;
}

bool TemplatesPage::on_move(PointF p, TemplatesHost& host) {
    if (editor) {
        // While a drag is under way, moves go to the editor as drag steps; otherwise they only
        // update the hover.
        if (editor->dragging) return editor_mouse(MouseMessage::Move, p, false, host);
        return editor_hover(p);
    }
    return templates_hover(p);
}

bool TemplatesPage::on_release(PointF p, TemplatesHost& host) {
    ensure_loaded(host);
    if (editor) return editor_mouse(MouseMessage::Up, p, false, host);
    return templates_click(p, host);
}

bool TemplatesPage::on_wheel(int delta, PointF p, TemplatesHost& host) {
    ensure_loaded(host);
    if (editor) return editor_wheel(delta, p);
    return templates_wheel(delta, p);
}

bool TemplatesPage::on_key(const KeyInput& key, TemplatesHost& host) {
    if (editor) return editor_key(key, host);
    return templates_key(key, host);
}

// Only the hover of the layer that is showing is cleared.
bool TemplatesPage::clear_hover() {
    if (editor) {
        const bool changed = editor->hover != kEditorHoverNone;
        editor->hover = kEditorHoverNone;
        return changed;
    }
    const bool changed = hover != kHoverNone;
    hover = kHoverNone;
    return changed;
}

// --- the list --------------------------------------------------------------------------

void TemplatesPage::unfocus_search() {
    // The generation is counted only when the box had the focus, so a paste still running for it
    // is dropped when its result arrives.
    if (search_focused) ++paste_generation;
    search_focused = false;
    select_all = false;
    search_pending_high_ = 0;
}

void TemplatesPage::copy_template(size_t index, TemplatesHost& host) {
    if (index >= store.templates.size()) return;
    copy_state = CopyState::Nothing;
    host.copy_template(store.templates[index].text);
}

bool TemplatesPage::templates_click(PointF p, TemplatesHost& host) {
    ensure_loaded(host);
    const ListHit hit = hit_test_list(store, p);
    select_all = false;
    // A click on empty space only takes the focus from the search box. Every other target first
    // clears the status and copy state.
    if (hit.code == kHoverNone) {
        unfocus_search();
        return true;
    }
    store.status.clear();
    copy_state = CopyState::Nothing;
    if (hit.code != kHoverSearch) unfocus_search();
    if (hit.code == kHoverAdd) {
        // Adding is refused after a failed read, so a save cannot replace the unreadable file with
        // a short list.
        if (store.load_failed) {
            store.status = std::string(kStatusReadFailed);
        } else if (store.templates.size() >= kMaxTemplates) {
            store.status = std::string(kStatusLimit);
        } else {
            open_editor(TemplateEditor::Mode::New, 0, "", "", host);
        }
    } else if (hit.code == kHoverFavorites) {
        store.favorites_only = !store.favorites_only;
        // A filter change resets the scroll, and refresh_view then clamps it to the new view.
        store.scroll = 0;
        store.refresh_view();
    } else if (hit.code == kHoverClear) {
        store.query.clear();
        store.scroll = 0;
        wheel_rest = 0;
        // Bumping the generation discards any paste still pending for the old query.
        ++paste_generation;
        store.refresh_view();
    } else if (hit.code == kHoverSearch) {
        search_focused = true;
        host.take_focus();
    } else if (hit.code == kHoverEdit) {
        const Template& t = store.templates[hit.template_index];
        open_editor(TemplateEditor::Mode::Edit, hit.template_index, t.name,
                    t.text ? std::string_view(*t.text) : std::string_view(), host);
    } else if (hit.code == kHoverStar) {
        // toggle_favorite sets its own status on failure; the view is rebuilt because the
        // favourites-first order and the filter depend on the flag.
        store.toggle_favorite(host.files(), hit.template_index);
        store.refresh_view();
    } else if (hit.code == kHoverRow) {
        copy_template(hit.template_index, host);
    }
    // Hover is recomputed because the rows under the pointer may have changed; this is skipped
    // once the editor has opened.
    if (!editor) templates_hover(p);
    return true;
}

bool TemplatesPage::templates_hover(PointF p) {
    const ListHit hit = hit_test_list(store, p);
    // Row codes are kHoverRow and above. For those, hovering another template counts as a change
    // even when the code is the same.
    const bool row = hit.code >= kHoverRow;
    const bool changed = hit.code != hover || (row && hit.template_index != hover_template);
    hover = hit.code;
    if (row) hover_template = hit.template_index;
    return changed;
}

bool TemplatesPage::templates_wheel(int delta, PointF p) {
    if (!(p.y >= kRowTop && p.y < kListBottom) || delta == 0) return false;
    // The remainder is discarded when the direction reverses. Each 120 units scroll one row:
    // deltas of 60 and 60 give rows = 1, which moves the scroll up one row, while -240 moves it
    // down two rows.
    if (wheel_rest != 0 && (wheel_rest > 0) != (delta > 0)) wheel_rest = 0;
    wheel_rest += delta;
    const int rows = wheel_rest / 120;
    wheel_rest -= rows * 120;
    if (rows == 0) return false;
    const size_t before = store.scroll;
    // Signed arithmetic keeps an upward scroll past the top at 0; set_scroll clamps the bottom.
    const long next = long(store.scroll) - rows;
    store.set_scroll(next < 0 ? 0 : size_t(next));
    return store.scroll != before;
}

void TemplatesPage::focus_search(TemplatesHost& host) {
    ensure_loaded(host);
    search_focused = true;
    // Select-all is set only when there is a query, so the next character typed or pasted replaces
    // it.
    select_all = !store.query.empty();
    host.take_focus();
}

// Every edit of the query passes through here. It resets the scroll and the wheel remainder,
// clears the status and bumps the paste generation.
void TemplatesPage::search_changed() {
    store.status.clear();
    copy_state = CopyState::Nothing;
    store.scroll = 0;
    wheel_rest = 0;
    ++paste_generation;
    store.refresh_view();
}

bool TemplatesPage::search_insert(std::string_view utf8) {
    // Building starts from empty under select-all. Whole code points are appended until 80 are
    // reached: with 78 already present, pasting "abcd" adds only "ab".
    std::string next = select_all ? std::string() : store.query;
    size_t room = kMaxQueryChars - std::min(kMaxQueryChars, code_points(next));
    size_t i = 0;
    while (i < utf8.size() && room > 0) {
        const size_t at = i;
        next_code_point(utf8, i);
        next.append(utf8.substr(at, i - at));
        --room;
    }
    // Nothing changed unless select-all was replacing a non-empty query; in that case the same
    // text still clears the selection.
    if (next == store.query && !(select_all && !store.query.empty())) return false;
    select_all = false;
    store.query = std::move(next);
    search_changed();
    return true;
}

bool TemplatesPage::templates_key(const KeyInput& key, TemplatesHost& host) {
    if (key.kind == KeyInput::Kind::Down) {
        if (key.shortcut() && key.code == 'F') {
            focus_search(host);
            return true;
        }
        // Keys other than Ctrl+F are taken only while the search box has the focus.
        if (!search_focused) return false;
        if (key.code == vk::Escape) {
            unfocus_search();
            // Escape also closes the panel when the pointer is outside the window.
            if (host.cursor_outside_window()) host.close_panel();
            return true;
        }
        if (key.shortcut() && key.code == 'A') {
            select_all = !store.query.empty();
            return true;
        }
        if (key.shortcut() && key.code == 'V') {
            // Only one paste runs at a time. The generation is recorded so that
            // on_search_paste_done can tell whether the query was edited or the box was unfocused
            // since the paste was asked.
            if (!search_paste_running && host.start_search_paste()) {
                search_paste_running = true;
                search_paste_asked = paste_generation;
            }
            return true;
        }
        if (key.code == vk::Back) {
            if (store.query.empty()) return true;
            if (select_all) {
                store.query.clear();
                select_all = false;
            } else {
                // Steps back over UTF-8 continuation bytes (10xxxxxx) so the last code point is
                // removed whole. For "aé" (61 C3 A9), i moves from 2 to 1, and resize(1) leaves
                // "a".
                size_t i = store.query.size() - 1;
                while (i > 0 && (static_cast<unsigned char>(store.query[i]) & 0xC0) == 0x80) --i;
                store.query.resize(i);
            }
            search_changed();
            return true;
        }
        // Enter copies the first visible row, view[scroll], when there is one.
        if (key.code == vk::Return && !key.ctrl && !key.alt) {
            if (store.scroll < store.view.size()) {
                store.status.clear();
                copy_template(store.view[store.scroll], host);
            }
            return true;
        }
        return false;
    }
    // Character messages: printable characters only; the control characters
    // that follow Backspace, Enter or Ctrl+letter were handled as keys.
    if (!search_focused) return false;
    const char16_t unit = char16_t(key.code);
    // A high surrogate is held until its low half arrives; no repaint is needed yet.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        search_pending_high_ = unit;
        return false;
    }
    char32_t cp = unit;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        // A low surrogate without a pending high one is ignored.
        if (search_pending_high_ == 0) return false;
        // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((char32_t(search_pending_high_) - 0xD800) << 10) + (unit - 0xDC00);
    }
    search_pending_high_ = 0;
    if (!printable(cp)) return false;
    std::string utf8;
    append_utf8(utf8, cp);
    search_insert(utf8);
    return true;
}

bool TemplatesPage::on_search_paste_done(std::optional<std::string> text) {
    // The running flag is cleared even when the result is then dropped, so a new paste can start.
    search_paste_running = false;
    if (!text || !search_focused || search_paste_asked != paste_generation) return false;
    const std::string clean = normalise_one_line(*text);
    // Trimming happens before insertion, so the 80-code-point limit applies to the trimmed text.
    return search_insert(trim_white(clean));
}

bool TemplatesPage::lose_focus(TemplatesHost& host) {
    bool changed = search_focused || select_all;
    unfocus_search();
    // The editor's generation is bumped and its pending surrogate cleared, and a drag in progress
    // releases the capture the editor held.
    if (editor) {
        TemplateEditor& e = *editor;
        changed = changed || e.focused || e.dragging || e.hover != kEditorHoverNone;
        e.focused = false;
        e.hover = kEditorHoverNone;
        ++e.generation;
        e.pending_high = 0;
        if (e.dragging) {
            e.dragging = false;
            host.release_capture();
        }
    }
    return changed;
}

// Capture has already gone elsewhere, so only the flag is reset and release_capture is not called.
bool TemplatesPage::on_capture_lost() {
    if (!editor || !editor->dragging) return false;
    editor->dragging = false;
    return true;
}

std::string_view TemplatesPage::status_line() const {
    // The store's status comes first, then the last copy's result, then hover hints, then the
    // general hint shown when rows exist.
    if (!store.status.empty()) return store.status;
    if (copy_state == CopyState::Succeeded) return "Copied";
    if (copy_state == CopyState::Failed) return "Could not copy";
    if (hover == kHoverStar && hover_template < store.templates.size()) {
        return store.templates[hover_template].favorite ? "Remove from favorites"
                                                        : "Add to favorites";
    }
    if (hover == kHoverEdit) return "Edit template";
    if (!store.view.empty()) return "Click to copy";
    return {};
}

std::optional<RectF> TemplatesPage::caret_rect(TextMetrics& metrics) const {
    if (editor && editor->focused) {
        const TemplateEditor& e = *editor;
        const TextField& f = e.field(e.active);
        // Single-line fields show the caret 75 to 97 units down, shifted by their horizontal
        // scroll. Multiline fields place it 18 units per line below 116, counted from the first
        // visible line.
        if (!f.multiline()) return RectF{kFieldTextX + f.caret_x() - f.scroll_x, 75, 1, 22};
        const float rows = float(f.caret_line()) - float(f.first_line);
        return RectF{kFieldTextX + f.caret_x(), 116 + 18 * rows + 3, 1, 12};
    }
    if (!editor && search_focused) {
        float width = 0;
        if (!store.query.empty()) {
            std::vector<float> extents;
            // The last extent is taken as the query's width and capped at 200, so the caret stays
            // inside the search box.
            metrics.measure(utf8_to_utf16(store.query), extents);
            if (!extents.empty()) width = std::min(extents.back(), 200.0f);
        }
        return RectF{51 + width, 60, 1, 12};
    }
    return std::nullopt;
}

}  // namespace halvane::templates
