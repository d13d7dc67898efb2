#pragma once
// One text field of the template editor: its UTF-8 text (line breaks as a
// single LF), caret and anchor on character boundaries, its laid-out visual
// lines with the x of every boundary, scrolling and one level of undo.
// Offsets are byte offsets into `text`; a character is one code point, so a
// surrogate pair typed as two units is one character here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "templates/text_metrics.h"

namespace halvane::templates {

// Geometry of the editor's fields (page units).
inline constexpr float kFieldTextX = 35;
inline constexpr float kFieldVisibleWidth = 468;
inline constexpr float kWrapWidth = 466;
inline constexpr float kNameScrollSlack = 465;
inline constexpr size_t kTextVisibleLines = 4;

struct FieldLine {
    size_t start = 0;  // byte offset of the first character
    size_t end = 0;    // byte offset after the last (before a line break)
    std::vector<size_t> offsets;  // every boundary from start to end
    std::vector<float> xs;        // x of each boundary from the line's start
    bool ends_paragraph = false;  // an LF follows (not the text's last line)
};

// Removes what a field does not hold. One line: CR LF and lone CR become LF,
// tab and LF become a space, other C0 controls, DEL and C1 controls go.
// Several lines: the same, but tab and LF stay.
std::string normalise_one_line(std::string_view s);
std::string normalise_lines(std::string_view s);

class TextField {
public:
    enum class Kind : uint8_t { Name, Text };

    struct Saved {
        std::string text;
        size_t caret = 0;
        size_t anchor = 0;
    };

    explicit TextField(Kind kind = Kind::Name) : kind_(kind) {}

    Kind kind() const { return kind_; }
    bool multiline() const { return kind_ == Kind::Text; }
    // 120 UTF-16 units (name) or 4,096 with each line break as two (text).
    size_t capacity() const;
    // The size of a string in the field's units.
    size_t units_of(std::string_view s) const;

    std::string text;
    size_t caret = 0;
    size_t anchor = 0;
    std::vector<FieldLine> lines;
    std::optional<size_t> line_hint;
    size_t first_line = 0;
    float scroll_x = 0;
    std::optional<Saved> undo;
    // Advances on every change of the text.
    uint64_t revision = 0;

    // Sets the text (normalised by the caller), caret and anchor at its end,
    // lays out and scrolls to the caret. Clears the undo state.
    void reset(std::string value, TextMetrics& metrics);

    size_t sel_start() const { return caret < anchor ? caret : anchor; }
    size_t sel_end() const { return caret < anchor ? anchor : caret; }
    bool has_selection() const { return caret != anchor; }
    std::string_view selection() const {
        return std::string_view(text).substr(sel_start(), sel_end() - sel_start());
    }

    // Replaces the selection with as much of `s` as fits. False when nothing
    // changed. Saves the undo state first.
    bool replace_selection(std::string_view s, TextMetrics& metrics);
    // Removes [start, end) as one undoable change.
    bool erase_range(size_t start, size_t end, TextMetrics& metrics);
    bool backspace(TextMetrics& metrics);
    bool delete_forward(TextMetrics& metrics);
    bool undo_last(TextMetrics& metrics);

    // Caret moves; `extend` keeps the anchor.
    void move_left(bool extend);
    void move_right(bool extend);
    void move_lines(int delta, bool extend);
    void move_home(bool extend);
    void move_end(bool extend);
    void move_text_start(bool extend);
    void move_text_end(bool extend);
    void select_all();
    // Places the caret at the boundary nearest to (x from the text's left
    // edge including scroll, visual line).
    void place(size_t line, float x, bool extend);

    // The visual line of the caret and its x from the line's start.
    size_t caret_line() const;
    float x_of(size_t line, size_t offset) const;
    float caret_x() const { return x_of(caret_line(), caret); }

    void layout(TextMetrics& metrics);
    void ensure_caret_visible();
    // Wheel: first_line moved and clamped.
    bool scroll_lines(int delta);
    size_t max_first_line() const;

private:
    size_t nearest_boundary(size_t line, float x) const;
    void set_caret(size_t offset, bool extend);
    void changed(TextMetrics& metrics);

    Kind kind_;
    std::vector<float> scratch_;
    std::u16string run_;
};

}  // namespace halvane::templates
