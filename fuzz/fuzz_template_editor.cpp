// The template editor driven by key, character and paste sequences. After
// every step: caret and anchor lie on character boundaries, the text is
// UTF-8 within its field's capacity, and the laid-out lines cover each byte
// of the text exactly once, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text.h"
#include "templates/template_store.h"
#include "templates/templates_page.h"

namespace {

using namespace halvane::templates;

// Gives the page a file that reads as an empty TemplateFileRead and writes that always succeed.
// Clipboard and search-paste starts report success, and focus, capture and panel calls do nothing.
class Host final : public TemplatesHost {
public:
    Host() {
        files_.read = [] { return TemplateFileRead{}; };
        files_.write = [](std::string_view) { return true; };
    }
    const TemplateFileAccess& files() override { return files_; }
    TextMetrics& metrics() override { return metrics_; }
    void take_focus() override {}
    void set_capture() override {}
    void release_capture() override {}
    bool cursor_outside_window() override { return false; }
    void close_panel() override {}
    void copy_template(std::shared_ptr<const std::string>) override {}
    bool start_editor_clipboard(TemplateClipboardJob) override { return true; }
    bool start_search_paste() override { return true; }

private:
    TemplateFileAccess files_;
    UniformTextMetrics metrics_{9};
};

// True at the end of the string or at a byte that is not a continuation byte: in "é" (C3 A9),
// index 1 holds A9, A9 & C0 is 0x80, so it is false.
bool on_boundary(const std::string& s, size_t i) {
    return i <= s.size() && (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80);
}

// Aborts unless the field is valid UTF-8, caret and anchor lie on boundaries, the text fits the
// capacity, the lines tile the text and the caret's line exists.
void check(const TextField& f) {
    const std::string& s = f.text;
    if (!halvane::is_valid_utf8(s)) std::abort();
    if (!on_boundary(s, f.caret) || !on_boundary(s, f.anchor)) std::abort();
    if (f.units_of(s) > f.capacity()) std::abort();
    if (f.lines.empty() || f.lines.front().start != 0 || f.lines.back().end != s.size()) std::abort();
    for (size_t i = 0; i < f.lines.size(); ++i) {
        const FieldLine& l = f.lines[i];
        // A line's offsets run from its start to its end, with one x per offset.
        if (l.end < l.start || l.offsets.size() != l.xs.size() || l.offsets.front() != l.start ||
            l.offsets.back() != l.end) {
            std::abort();
        }
        if (i + 1 < f.lines.size()) {
            const size_t next = f.lines[i + 1].start;
            // Consecutive lines either meet at a consumed newline or at a soft wrap of a non-empty
            // line. For "ab\ncd", [0,2] ends its paragraph, s[2] is '\n', and the next line starts
            // at 3.
            const bool lf = l.ends_paragraph && l.end < s.size() && s[l.end] == '\n' && next == l.end + 1;
            const bool wrap = !l.ends_paragraph && next == l.end && l.end > l.start;
            if (!lf && !wrap) std::abort();
        }
    }
    if (f.multiline() && f.first_line > f.max_first_line()) std::abort();
    if (f.caret_line() >= f.lines.size()) std::abort();
}

// Indexed by op >> 2 modulo the 17 entries: op 0x44 gives 17 % 17 = 0, the first code.
constexpr uint32_t kKeys[] = {0x08, 0x09, 0x0D, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2E,
                              'A',  'C',  'V',  'X',  'Z'};

}  // namespace

// The low two bits of each op byte choose a key, a character, a paste or a mouse action. Each one
// consumes its own argument bytes, and the fields are checked after every step until the input
// runs out or the editor closes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Host host;
    TemplatesPage page;
    page.ensure_loaded(host);
    // Starts from a New editor with an empty name and text.
    page.open_editor(TemplateEditor::Mode::New, 0, "", "", host);
    size_t i = 0;
    while (i < size && page.editor) {
        const uint8_t op = data[i++];
        switch (op % 4) {
            case 0: {  // a key with modifiers
                KeyInput k;
                k.code = kKeys[(op >> 2) % (sizeof kKeys / sizeof kKeys[0])];
                // With no byte left for the modifiers, the key is sent without modifiers.
                const uint8_t mods = i < size ? data[i++] : 0;
                k.ctrl = mods & 1;
                k.shift = mods & 2;
                k.alt = mods & 4;
                if (k.code == 0x0D && k.ctrl) break;  // saving ends the run early
                page.on_key(k, host);
                break;
            }
            case 1: {  // a character: one UTF-16 unit
                // A character needs two bytes, read little-endian; a lone trailing byte ends the
                // run.
                if (i + 1 >= size) return 0;
                const uint32_t unit = uint32_t(data[i]) | (uint32_t(data[i + 1]) << 8);
                i += 2;
                page.on_key(KeyInput{KeyInput::Kind::Char, unit}, host);
                break;
            }
            case 2: {  // a paste result of up to 255 bytes, possibly ill-formed
                const size_t n = i < size ? data[i++] : 0;
                // The length is clamped to what remains: n = 200 with 50 bytes left takes 50.
                const size_t take = n < size - i ? n : size - i;
                // Sets a pending paste job tagged with the editor's current generation and active
                // field, then delivers the raw bytes as its result.
                page.editor->clipboard_job = TemplateEditor::ClipboardJob{
                    TemplateEditor::ClipboardJob::Kind::Paste, page.editor->generation,
                    page.editor->active, 0, 0, 0};
                TemplateClipboardResult r;
                r.text = std::string(reinterpret_cast<const char*>(data + i), take);
                i += take;
                page.on_editor_clipboard_done(r, host);
                break;
            }
            default: {  // a click or drag in a field
                if (i + 1 >= size) return 0;
                // x spans 0 to 561 and y spans 60 to 213 across the byte range.
                const float x = float(data[i]) * 2.2f;
                const float y = 60 + float(data[i + 1]) * 0.6f;
                i += 2;
                // Bit 2 picks Move over Down, bit 3 is passed as the third argument, and bit 4
                // follows up with an Up at the same point.
                page.editor_mouse(op & 4 ? MouseMessage::Move : MouseMessage::Down, {x, y}, op & 8, host);
                if (op & 16) page.editor_mouse(MouseMessage::Up, {x, y}, false, host);
                break;
            }
        }
        // An action may close the editor, and there is nothing left to check then.
        if (!page.editor) break;
        check(page.editor->name_field);
        check(page.editor->text_field);
    }
    return 0;
}
