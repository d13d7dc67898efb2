// The template editor's behaviour: opening, keys and characters, the mouse,
// the wheel, clipboard copy, cut and paste, and saving to the store.
#include "templates/template_editor.h"

#include <cmath>

#include "base/text.h"
#include "clipboard/clipboard_payload.h"
#include "templates/templates_page.h"

namespace halvane::templates {

namespace {

// Page layout in page units. Both boxes span x 24 to 516; the name box covers y 72 to 100 and the
// text box y 108 to 196. Text rows start at y 116 and are 18 units high.
constexpr float kBoxLeft = 24;
constexpr float kBoxRight = 516;
constexpr float kNameTop = 72, kNameBottom = 100;
constexpr float kTextTop = 108, kTextBottom = 196;
constexpr float kFirstLineTop = 116;
constexpr float kLineHeight = 18;

// True for empty text or text made only of Unicode white space, such as spaces and line breaks.
bool blank(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        if (!clipboard::is_unicode_white_space(next_code_point(s, i))) return false;
    }
    return true;
}

// Turns each LF into CRLF, so "a\nb" becomes "a\r\nb". Used for clipboard writes and for saved
// text.
std::string to_crlf(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Half-open test against one button: x in [x, x+w) and y within the shared button row.
bool in_button(PointF p, float x, float w) {
    return p.x >= x && p.x < x + w && p.y >= kEditorButtonTop &&
           p.y < kEditorButtonTop + kEditorButtonHeight;
}

// Boxes are tested before buttons. Delete only counts when editing an existing template, so in New
// mode its area reports kEditorHoverNone and never acts.
int editor_hit(const TemplateEditor& e, PointF p) {
    if (p.x >= kBoxLeft && p.x < kBoxRight) {
        if (p.y >= kNameTop && p.y < kNameBottom) return kEditorHoverName;
        if (p.y >= kTextTop && p.y < kTextBottom) return kEditorHoverText;
    }
    if (in_button(p, kSaveX, kSaveW)) return kEditorHoverSave;
    if (in_button(p, kCancelX, kCancelW)) return kEditorHoverCancel;
    if (e.mode == TemplateEditor::Mode::Edit && in_button(p, kDeleteX, kDeleteW)) {
        return kEditorHoverDelete;
    }
    return kEditorHoverNone;
}

}  // namespace

// Checked both on Ctrl+Enter and on a Save click before commit is asked to save.
bool TemplateEditor::save_enabled() const { return !blank(name_field.text) && !blank(text_field.text); }

// Replaces any earlier editor state. A new template starts in the name field and an existing one
// in the text field. The host takes keyboard focus so that keys reach editor_key.
void TemplatesPage::open_editor(TemplateEditor::Mode mode, size_t index, std::string_view name,
                                std::string_view text, TemplatesHost& host) {
    unfocus_search();
    TemplateEditor& e = editor.emplace();
    e.mode = mode;
    e.index = index;
    e.name_field.reset(normalise_one_line(name), host.metrics());
    e.text_field.reset(normalise_lines(text), host.metrics());
    e.active = mode == TemplateEditor::Mode::New ? TemplateEditor::Field::Name
                                                 : TemplateEditor::Field::Text;
    e.focused = true;
    e.delete_armed = false;
    e.status.clear();
    host.take_focus();
}

void TemplatesPage::close_editor(TemplatesHost& host) {
    // Capture is released before the reset because afterwards no state records that it is held.
    if (editor && editor->dragging) host.release_capture();
    editor.reset();
    hover = kHoverNone;
}

// Only one job runs at a time. Copy and cut need a selection and send it as CRLF text. The
// recorded generation, field, range and revision let on_editor_clipboard_done check that the
// result still fits. If the host cannot start the job, a failure status is shown and nothing is
// recorded.
void TemplatesPage::start_clipboard(TemplateEditor::ClipboardJob::Kind kind, TemplatesHost& host) {
    TemplateEditor& e = *editor;
    if (e.clipboard_job) return;
    TextField& f = e.active_field();
    TemplateClipboardJob job;
    if (kind == TemplateEditor::ClipboardJob::Kind::Paste) {
        job.kind = TemplateClipboardJob::Kind::Read;
    } else {
        if (!f.has_selection()) return;
        job.kind = TemplateClipboardJob::Kind::Write;
        job.text = to_crlf(f.selection());
    }
    TemplateEditor::ClipboardJob pending;
    pending.kind = kind;
    pending.generation = e.generation;
    pending.field = e.active;
    pending.start = f.sel_start();
    pending.end = f.sel_end();
    pending.revision = f.revision;
    if (!host.start_editor_clipboard(std::move(job))) {
        e.status = std::string(kind == TemplateEditor::ClipboardJob::Kind::Paste ? kEditorPasteFailed
                                                                                 : kEditorCopyFailed);
        return;
    }
    e.clipboard_job = pending;
}

bool TemplatesPage::editor_key(const KeyInput& key, TemplatesHost& host) {
    if (!editor) return false;
    TemplateEditor& e = *editor;
    // Character messages go to editor_char; the rest of this method handles key presses.
    if (key.kind == KeyInput::Kind::Char) return editor_char(char16_t(key.code), host);

    // Any key press clears the swallow flag, so only the character right after Enter in the name
    // field is dropped.
    e.swallow_return = false;
    // Escape works even without focus: the first press disarms a pending delete, and the next one
    // cancels the editor.
    if (key.code == vk::Escape) {
        if (e.delete_armed) {
            e.delete_armed = false;
            e.status.clear();
        } else {
            commit(TemplateEditor::Action::Cancel, host);
        }
        return true;
    }
    if (!e.focused) return false;
    TextMetrics& m = host.metrics();
    TextField& f = e.active_field();
    const bool shortcut = key.shortcut();
    // Whether the key edited, moved the caret or switched fields.
    bool acted = false;

    // Alt without Ctrl is left to the system; most cases below also refuse Alt.
    if (key.alt && !key.ctrl) return false;  // the system's menu keys
    switch (key.code) {
        case vk::Tab:
            if (key.alt) return false;
            e.active = e.active == TemplateEditor::Field::Name ? TemplateEditor::Field::Text
                                                               : TemplateEditor::Field::Name;
            acted = true;
            break;
        case vk::Return:
            if (key.alt) return false;
            if (key.ctrl) {
                if (e.save_enabled()) commit(TemplateEditor::Action::Save, host);
                return true;
            }
            // Enter in the name field switches to the text field, and swallow_return drops the
            // '\r' character that follows. In the text field, the character message itself inserts
            // the line break.
            if (e.active == TemplateEditor::Field::Name) {
                e.active = TemplateEditor::Field::Text;
                e.swallow_return = true;
                acted = true;
            } else {
                return false;  // the character message inserts the line break
            }
            break;
        case vk::Back:
            if (key.alt) return false;
            f.backspace(m);
            acted = true;
            break;
        case vk::Delete:
            if (key.alt) return false;
            f.delete_forward(m);
            acted = true;
            break;
        case vk::Left:
            if (key.alt) return false;
            f.move_left(key.shift);
            acted = true;
            break;
        case vk::Right:
            if (key.alt) return false;
            f.move_right(key.shift);
            acted = true;
            break;
        case vk::Up:
        case vk::Down:
        case vk::Prior:
        case vk::Next: {
            if (key.alt || !f.multiline()) return false;
            const int step = (key.code == vk::Prior || key.code == vk::Next) ? 4 : 1;
            const bool up = key.code == vk::Up || key.code == vk::Prior;
            f.move_lines(up ? -step : step, key.shift);
            acted = true;
            break;
        }
        case vk::Home:
            if (key.alt) return false;
            if (key.ctrl) f.move_text_start(key.shift); else f.move_home(key.shift);
            acted = true;
            break;
        case vk::End:
            if (key.alt) return false;
            if (key.ctrl) f.move_text_end(key.shift); else f.move_end(key.shift);
            acted = true;
            break;
        default:
            if (!shortcut) return false;
            if (key.code == 'C' || key.code == 'X') {
                start_clipboard(key.code == 'C' ? TemplateEditor::ClipboardJob::Kind::Copy
                                                : TemplateEditor::ClipboardJob::Kind::Cut,
                                host);
                return true;
            }
            if (key.code == 'V') {
                start_clipboard(TemplateEditor::ClipboardJob::Kind::Paste, host);
                return true;
            }
            if (key.code == 'A') {
                f.select_all();
                acted = true;
            } else if (key.code == 'Z') {
                f.undo_last(m);
                acted = true;
            } else {
                return false;
            }
    }
    // An edit, a caret move or a field switch drops a pending delete confirmation and any status
    // text.
    if (acted) {
        e.delete_armed = false;
        e.status.clear();
    }
    return true;
}

bool TemplatesPage::editor_char(char16_t unit, TemplatesHost& host) {
    TemplateEditor& e = *editor;
    if (!e.focused) return false;
    if (e.swallow_return && unit == u'\r') {
        e.swallow_return = false;
        return false;
    }
    e.swallow_return = false;
    // A high surrogate waits for its low half; for example, 0xD83D then 0xDE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. A lone low half is dropped, and a waiting high half is
    // discarded by the next other unit.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        e.pending_high = unit;
        return false;
    }
    char32_t cp = unit;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (e.pending_high == 0) return false;
        cp = 0x10000 + ((char32_t(e.pending_high) - 0xD800) << 10) + (unit - 0xDC00);
    }
    e.pending_high = 0;
    TextField& f = e.active_field();
    // A carriage return types LF, and only in the text field. Other C0 and C1 controls and DEL are
    // not typed.
    if (cp == U'\r') {
        if (!f.multiline()) return false;
        cp = U'\n';
    } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
        return false;
    }
    std::string utf8;
    append_utf8(utf8, cp);
    // replace_selection reports whether the text changed; only then are the confirmation and
    // status cleared.
    if (f.replace_selection(utf8, host.metrics())) {
        e.delete_armed = false;
        e.status.clear();
    }
    return true;
}

void TemplatesPage::place_in_field(PointF p, bool extend) {
    TemplateEditor& e = *editor;
    TextField& f = e.active_field();
    if (!f.multiline()) {
        f.place(0, p.x - kFieldTextX + f.scroll_x, extend);
        return;
    }
    size_t line = 0;
    // A point above the first row picks the line before first_line, so a drag upwards reaches
    // hidden lines. Otherwise, with first_line 3, y 150 gives 3 + floor((150 - 116) / 18) = 4.
    if (p.y < kFirstLineTop) {
        line = f.first_line > 0 ? f.first_line - 1 : 0;
    } else {
        line = f.first_line + size_t(std::floor((p.y - kFirstLineTop) / kLineHeight));
    }
    f.place(line, p.x - kFieldTextX, extend);
}

// Move updates hover, or while dragging extends the selection from its anchor.
bool TemplatesPage::editor_mouse(MouseMessage message, PointF p, bool shift, TemplatesHost& host) {
    if (!editor) return false;
    TemplateEditor& e = *editor;
    if (message == MouseMessage::Move) {
        if (!e.dragging) return editor_hover(p);
        place_in_field(p, true);
        return true;
    }
    if (message == MouseMessage::Up) {
        if (e.dragging) {
            e.dragging = false;
            host.release_capture();
            return true;
        }
        // Buttons act on release, and only when no drag was under way.
        switch (editor_hit(e, p)) {
            case kEditorHoverSave:
                if (e.save_enabled()) commit(TemplateEditor::Action::Save, host);
                return true;
            case kEditorHoverCancel:
                commit(TemplateEditor::Action::Cancel, host);
                return true;
            case kEditorHoverDelete:
                commit(TemplateEditor::Action::Delete, host);
                return true;
            default:
                return false;
        }
    }
    // Any other message is treated as a press, and it only acts inside one of the boxes. Bumping
    // generation makes any clipboard result started earlier be ignored. Capture keeps the drag
    // reporting even outside the window.
    const int hit = editor_hit(e, p);
    if (hit != kEditorHoverName && hit != kEditorHoverText) return false;
    e.active = hit == kEditorHoverName ? TemplateEditor::Field::Name : TemplateEditor::Field::Text;
    e.focused = true;
    ++e.generation;
    e.delete_armed = false;
    e.status.clear();
    e.pending_high = 0;
    host.take_focus();
    host.set_capture();
    e.dragging = true;
    place_in_field(p, shift);
    return true;
}

bool TemplatesPage::editor_wheel(int delta, PointF p) {
    if (!editor || delta == 0 || !(p.y >= kTextTop && p.y < kTextBottom)) return false;
    // A negative delta scrolls one line down and a positive one scrolls one line up, whatever the
    // delta's size.
    return editor->text_field.scroll_lines(delta < 0 ? 1 : -1);
}

bool TemplatesPage::editor_hover(PointF p) {
    if (!editor) return false;
    const int hit = editor_hit(*editor, p);
    const bool changed = hit != editor->hover;
    editor->hover = hit;
    return changed;
}

bool TemplatesPage::on_editor_clipboard_done(const TemplateClipboardResult& result,
                                             TemplatesHost& host) {
    if (!editor || !editor->clipboard_job) return false;
    TemplateEditor& e = *editor;
    // The job is cleared first, so a new one can start even when this result is then discarded
    // because focus was lost or a click came since the job began.
    const TemplateEditor::ClipboardJob job = *e.clipboard_job;
    e.clipboard_job.reset();
    if (!e.focused || job.generation != e.generation) return false;
    if (job.kind == TemplateEditor::ClipboardJob::Kind::Paste) {
        if (!result.text) {
            e.status = std::string(kEditorPasteFailed);
            return true;
        }
        // Pasted text replaces the current selection and is normalised for the kind of field it
        // lands in.
        TextField& f = e.active_field();
        const std::string clean =
            f.multiline() ? normalise_lines(*result.text) : normalise_one_line(*result.text);
        if (f.replace_selection(clean, host.metrics())) {
            e.delete_armed = false;
            e.status.clear();
        }
        return true;
    }
    if (!result.write_ok) {
        e.status = std::string(kEditorCopyFailed);
        return true;
    }
    e.status = std::string(kEditorCopied);
    if (job.kind == TemplateEditor::ClipboardJob::Kind::Cut) {
        // Only the range that went to the clipboard, and only while the
        // field is as it was when the cut began.
        TextField& f = e.field(job.field);
        // For example, if text is typed after Ctrl+X, the revision changes: the text then stays in
        // the field, yet the status still reads Copied.
        if (f.revision == job.revision) f.erase_range(job.start, job.end, host.metrics());
    }
    return true;
}

// Returns true when the action was handled, even when the store write failed and the editor stays
// open showing an error.
bool TemplatesPage::commit(TemplateEditor::Action action, TemplatesHost& host) {
    if (!editor) return false;
    TemplateEditor& e = *editor;
    const TemplateFileAccess& files = host.files();
    switch (action) {
        case TemplateEditor::Action::Cancel:
            close_editor(host);
            return true;
        case TemplateEditor::Action::Delete: {
            if (e.mode != TemplateEditor::Mode::Edit) return false;
            // The first Delete arms the action and asks for confirmation, and a second Delete
            // removes the template. A failed write disarms it, so the next click asks again.
            if (!e.delete_armed) {
                e.delete_armed = true;
                e.status = std::string(kEditorConfirmDelete);
                return true;
            }
            if (!store.remove(files, e.index)) {
                store.status = std::string(kStatusSaveFailed);
                e.status = std::string(kStatusSaveFailed);
                e.delete_armed = false;
                return true;
            }
            store.status = std::string(kStatusDeleted);
            close_editor(host);
            store.refresh_view();
            return true;
        }
        case TemplateEditor::Action::Save: {
            const bool edit = e.mode == TemplateEditor::Mode::Edit;
            // An edited template keeps its favorite flag, which is read only when the index is in
            // range.
            const bool favorite =
                edit && e.index < store.templates.size() && store.templates[e.index].favorite;
            auto t = make_template(e.name_field.text, to_crlf(e.text_field.text), favorite);
            // An invalid or oversized template leaves the editor open with no change to the
            // status.
            if (!t) return false;
            const bool ok = edit ? store.replace(files, e.index, std::move(*t))
                                 : store.add(files, std::move(*t));
            if (!ok) {
                store.status = std::string(kStatusSaveFailed);
                e.status = std::string(kStatusSaveFailed);
                return true;
            }
            store.status = std::string(kStatusSaved);
            close_editor(host);
            // A new template is inserted at the front, so the search, the favorites filter and the
            // scroll are reset to show the whole list from its top.
            if (!edit) {
                store.query.clear();
                store.favorites_only = false;
                store.scroll = 0;
                wheel_rest = 0;
            }
            store.refresh_view();
            return true;
        }
    }
    return false;
}

}  // namespace halvane::templates
