#pragma once
// Unicode-aware text helpers for matching titles and naming cache files.
// Ill-formed UTF-8 is never rejected: stray bytes are carried through
// unchanged, so two different inputs never collapse into one by accident.

#include <string>
#include <string_view>

#include "text/case_map.h"  // to_lower for the matching rules

namespace halvane::unicode {

// White space as Unicode defines it (White_Space property): ASCII tab to
// carriage return, space, NEL, no-break space, the U+2000 block spaces, line
// and paragraph separators, narrow no-break, medium mathematical and
// ideographic space.
bool is_space(char32_t cp);

// Removes Unicode white space at both ends.
std::string_view trim(std::string_view s);

// Splits on runs of white space and joins the pieces with single spaces
// (which also trims).
std::string collapse_space(std::string_view s);

}  // namespace halvane::unicode
