#pragma once
// The command line: split by the Windows rules; one switch, "--smoke-test".

#include <string>
#include <string_view>
#include <vector>

namespace halvane {

// Splits a whole command line (program path first) the way Windows programs
// do: the program path ends at the first white space or, when it starts with a
// quote, at the next quote; after it, white space separates arguments, quotes
// group, 2n backslashes before a quote give n backslashes and a grouping quote,
// 2n+1 give n backslashes and a literal quote, other backslashes are literal,
// and "" inside a quoted part is a literal quote.
std::vector<std::u16string> split_command_line(std::u16string_view line);

// True when any argument (the program path included) is exactly "--smoke-test".
bool has_smoke_test_switch(const std::vector<std::u16string>& args);

}  // namespace halvane
