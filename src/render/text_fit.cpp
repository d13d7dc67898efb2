#include "render/text_fit.h"

#include <vector>

#include "base/text.h"
#include "text/text_runs.h"

namespace halvane::render {

std::string_view fit_text_tail(Canvas& canvas, FontSlot font, std::string_view text, float width) {
    if (text.empty() || canvas.text_width(font, text) <= width) return text;
    // Widths only shrink as characters are dropped from the front, so the
    // first start that fits is found by bisecting the starts. A start is a
    // code point that begins a cluster: a mark, a selector or what a joiner
    // binds is dropped together with the character before it.
    std::vector<size_t> starts;
    starts.reserve(text.size());
    char32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t cp = next_code_point(text, i);
        const bool joined = cp == 0x200D || previous == 0x200D;
        if (at == 0 || (!text::is_cluster_extender(cp) && !joined)) starts.push_back(at);
        previous = cp;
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
