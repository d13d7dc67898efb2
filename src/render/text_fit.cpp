#include "render/text_fit.h"

#include <vector>

namespace halvane::render {

namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string_view fit_text_tail(Canvas& canvas, FontSlot font, std::string_view text, float width) {
    if (text.empty() || canvas.text_width(font, text) <= width) return text;
    // Widths only shrink as code points are dropped from the front, so the
    // first start that fits is found by bisecting the code point starts.
    std::vector<size_t> starts;
    starts.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!is_continuation(text[i])) starts.push_back(i);
    }
    starts.push_back(text.size());
    size_t lo = 1;  // starts[0] does not fit
    size_t hi = starts.size() - 1;  // the empty tail always fits
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (canvas.text_width(font, text.substr(starts[mid])) <= width) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return text.substr(starts[lo]);
}

}  // namespace halvane::render
