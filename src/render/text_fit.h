#pragma once
// Single-line input fields show the end of an over-long text: while the text
// is wider than the field in the field's font, its first character (a code
// point with the marks that follow it) is dropped. The caret then stands
// after what is left.

#include <string_view>

#include "render/canvas.h"

namespace halvane::render {

// The longest tail of `text` (starting on a cluster) whose width in
// `font` is at most `width`; the whole text when it fits, empty when not even
// its last code point does.
std::string_view fit_text_tail(Canvas& canvas, FontSlot font, std::string_view text, float width);

}  // namespace halvane::render
