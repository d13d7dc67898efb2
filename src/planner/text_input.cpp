/*
 * Feeds UTF-16 units one at a time into a UTF-8 string, keeping a code-point count that enforces
 * the limit. A surrogate pair is joined across two calls through pending_high_. append, backspace
 * and set_text keep length_ in step with text_.
 */
#include "planner/text_input.h"

#include "base/text.h"

namespace halvane::planner {

namespace {

bool is_high(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// UTF-8 continuation bytes have the form 10xxxxxx.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that start a code point, so "é" (two bytes) counts 1.
size_t count_code_points(std::string_view s) {
    size_t n = 0;
    for (const char c : s) n += is_continuation(c) ? 0 : 1;
    return n;
}

}  // namespace

InputResult TextInput::on_unit(char16_t unit) {
    if (is_low(unit) && pending_high_ != 0) {
        // For example, 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        const char32_t cp = 0x10000 + ((static_cast<char32_t>(pending_high_) - 0xD800) << 10) +
                            (static_cast<char32_t>(unit) - 0xDC00);
        pending_high_ = 0;
        return append(cp) ? InputResult::Changed : InputResult::None;
    }
    // Anything but a low surrogate ends a waiting high one, which is dropped.
    pending_high_ = 0;
    if (is_high(unit)) {
        pending_high_ = unit;
        return InputResult::None;
    }
    // A low surrogate with no waiting high half is dropped.
    if (is_low(unit)) return InputResult::None;
    if (unit == u'\b') return backspace() ? InputResult::Changed : InputResult::None;
    if (unit == u'\r') return InputResult::Commit;
    if (unit < 32 || unit == 127) return InputResult::None;
    return append(unit) ? InputResult::Changed : InputResult::None;
}

bool TextInput::append(char32_t cp) {
    // The limit counts code points, so a joined surrogate pair uses one.
    if (length_ >= limit_) return false;
    append_utf8(text_, cp);
    ++length_;
    return true;
}

bool TextInput::backspace() {
    pending_high_ = 0;
    if (text_.empty()) return false;
    size_t start = text_.size() - 1;
    while (start > 0 && is_continuation(text_[start])) --start;
    text_.erase(start);
    if (length_ > 0) --length_;
    return true;
}

void TextInput::set_text(std::string_view text) {
    text_.assign(text);
    // The count is recomputed from the text, and it may exceed the limit.
    length_ = count_code_points(text_);
    pending_high_ = 0;
}

void TextInput::clear() { set_text({}); }

}  // namespace halvane::planner
