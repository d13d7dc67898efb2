#pragma once
// The planner's one-line text fields (the to-do input and the event title):
// UTF-16 units as WM_CHAR delivers them in, UTF-8 text out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace halvane::planner {

// Field limits, in code points.
inline constexpr size_t kTodoTextLimit = 120;
inline constexpr size_t kEventTitleLimit = 100;

enum class InputResult : uint8_t {
    None,     // nothing changed (ignored, refused, or half a surrogate pair)
    Changed,  // the text changed
    Commit,   // Enter
};

class TextInput {
public:
    explicit TextInput(size_t limit) : limit_(limit) {}

    // One UTF-16 unit. Backspace (8) removes the last code point, Enter (13)
    // commits; other control characters (below 32, and 127) are ignored. A
    // high surrogate waits for its low half; a surrogate without its other
    // half is dropped, so the text stays valid UTF-8. A code point is
    // appended only while the text is below the limit.
    InputResult on_unit(char16_t unit);
    // Removes the last code point; whether there was one.
    bool backspace();

    const std::string& text() const { return text_; }
    size_t length() const { return length_; }  // code points
    size_t limit() const { return limit_; }
    // Replaces the text (an event opened for editing); it may exceed the limit,
    // in which case typing is refused until it is shorter.
    void set_text(std::string_view text);
    void clear();

private:
    bool append(char32_t cp);

    std::string text_;
    size_t length_ = 0;
    size_t limit_;
    char16_t pending_high_ = 0;  // 0: none
};

}  // namespace halvane::planner
