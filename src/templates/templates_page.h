#pragma once
// The Templates page: the store, the list's view state (search box, hover,
// wheel), and the editor while it is open. Input handlers return whether a
// repaint is needed. Points are page coordinates in layout units.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/geometry.h"
#include "templates/template_editor.h"
#include "templates/template_store.h"
#include "templates/templates_host.h"

namespace halvane::templates {

// Hover codes of the list.
inline constexpr int kHoverNone = 0;
inline constexpr int kHoverSearch = 1;
inline constexpr int kHoverClear = 2;
inline constexpr int kHoverFavorites = 3;
inline constexpr int kHoverAdd = 4;
inline constexpr int kHoverRow = 5;
inline constexpr int kHoverStar = 6;
inline constexpr int kHoverEdit = 7;

// The result of the last template copy as the status line shows it.
enum class CopyState : uint8_t { Failed = 0, Succeeded = 1, Nothing = 2 };

// What the pointer is over in the list.
struct ListHit {
    int code = kHoverNone;
    size_t template_index = 0;  // rows: index into the store's templates
};
ListHit hit_test_list(const TemplateStore& store, PointF p);

// Pointer messages of the editor.
enum class MouseMessage : uint8_t { Down, Move, Up };

class TemplatesPage {
public:
    TemplateStore store;
    std::optional<TemplateEditor> editor;

    bool search_focused = false;
    bool select_all = false;
    int hover = kHoverNone;
    size_t hover_template = 0;
    int wheel_rest = 0;
    uint64_t paste_generation = 0;
    CopyState copy_state = CopyState::Nothing;

    // Loads the store if not yet done.
    void ensure_loaded(TemplatesHost& host) { store.load(host.files()); }

    // List and editor input, routed to the editor while it is open.
    bool on_press(PointF p, bool shift, TemplatesHost& host);
    bool on_move(PointF p, TemplatesHost& host);
    bool on_release(PointF p, TemplatesHost& host);
    bool on_wheel(int delta, PointF p, TemplatesHost& host);
    bool on_key(const KeyInput& key, TemplatesHost& host);
    // The pointer left the page.
    bool clear_hover();

    // List operations.
    bool templates_click(PointF p, TemplatesHost& host);
    bool templates_hover(PointF p);
    bool templates_wheel(int delta, PointF p);
    bool templates_key(const KeyInput& key, TemplatesHost& host);
    // The search paste's text (nothing: none was read). Used only while the
    // search box kept the focus and was not edited since the paste was asked.
    bool on_search_paste_done(std::optional<std::string> text);
    bool search_paste_running = false;
    uint64_t search_paste_asked = 0;  // paste_generation when it was asked
    // Ctrl+F from anywhere the page takes keys.
    void focus_search(TemplatesHost& host);

    // The editor.
    void open_editor(TemplateEditor::Mode mode, size_t index, std::string_view name,
                     std::string_view text, TemplatesHost& host);
    bool editor_key(const KeyInput& key, TemplatesHost& host);
    bool editor_mouse(MouseMessage message, PointF p, bool shift, TemplatesHost& host);
    bool editor_wheel(int delta, PointF p);
    bool editor_hover(PointF p);
    // The result of the editor's clipboard job.
    bool on_editor_clipboard_done(const TemplateClipboardResult& result, TemplatesHost& host);
    bool commit(TemplateEditor::Action action, TemplatesHost& host);

    // The panel is not open on this page, or the window lost the keyboard:
    // the search box and the editor give up the focus (a drag ends).
    bool lose_focus(TemplatesHost& host);
    // The drag's mouse capture went elsewhere.
    bool on_capture_lost();

    // The panel stays open while the pointer is away.
    // The caret of the focused field (the editor's or the search box's) in
    // page coordinates, for the input method's window; none without focus.
    std::optional<RectF> caret_rect(TextMetrics& metrics) const;

    bool keeps_panel_open() const {
        return search_focused || (editor && editor->focused);
    }

    // The status line's text (untranslated), by priority.
    std::string_view status_line() const;

private:
    // Clears the search focus, counting a generation when it had it.
    void unfocus_search();
    void search_changed();
    bool search_insert(std::string_view utf8);
    void copy_template(size_t index, TemplatesHost& host);
    bool editor_char(char16_t unit, TemplatesHost& host);
    void start_clipboard(TemplateEditor::ClipboardJob::Kind kind, TemplatesHost& host);
    void close_editor(TemplatesHost& host);
    void place_in_field(PointF p, bool extend);
    char16_t search_pending_high_ = 0;
};

}  // namespace halvane::templates
