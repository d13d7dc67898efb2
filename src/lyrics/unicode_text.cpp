#include "lyrics/unicode_text.h"

#include "base/text.h"

namespace halvane::unicode {

namespace {

// Decodes one code point at s[i]. Returns false for an ill-formed byte, which
// the caller copies verbatim; i always advances.
bool next(std::string_view s, size_t& i, char32_t& cp) {
    const size_t start = i;
    cp = next_code_point(s, i);
    // A real U+FFFD takes three bytes; a one-byte step to U+FFFD is a stray byte.
    return !(cp == 0xFFFD && i == start + 1);
}

}  // namespace

bool is_space(char32_t cp) {
    switch (cp) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

std::string_view trim(std::string_view s) {
    size_t begin = s.size();
    size_t end = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        char32_t cp = 0;
        const bool ok = next(s, i, cp);
        if (ok && is_space(cp)) continue;
        if (begin == s.size()) begin = at;
        end = i;
    }
    if (begin >= end) return s.substr(0, 0);
    return s.substr(begin, end - begin);
}

std::string collapse_space(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool pending_space = false;
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        char32_t cp = 0;
        const bool ok = next(s, i, cp);
        if (ok && is_space(cp)) {
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) out += ' ';
        pending_space = false;
        out.append(s.substr(at, i - at));
    }
    return out;
}

}  // namespace halvane::unicode
