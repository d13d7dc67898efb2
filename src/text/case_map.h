#pragma once
// Unicode case mapping, shared by everything that compares or shows text in
// another case (lyrics matching and cache keys, file-name extensions on the
// shelf). One table serves both directions. Ill-formed UTF-8 is never
// rejected: stray bytes are copied through unchanged.

#include <string>
#include <string_view>

namespace halvane::unicode {

// Simple mappings, one code point to one; code points without a mapping come
// back unchanged.
char32_t simple_lower(char32_t cp);
char32_t simple_upper(char32_t cp);

// Full lower-casing: U+0130 becomes "i" + U+0307, a capital sigma at the end
// of a word (after a cased letter and not before one) becomes the final
// sigma; every other code point takes its simple mapping.
std::string to_lower(std::string_view s);

// Full upper-casing: U+00DF becomes "SS"; every other code point takes its
// simple mapping.
std::string to_upper(std::string_view s);

}  // namespace halvane::unicode
