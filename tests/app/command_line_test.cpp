/*
 * Checks that split_command_line follows the Windows argument rules and that the smoke-test switch
 * is matched only as one exact argument. Each table case is checked on its own, so a failure
 * points at the first differing line.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

using Args = std::vector<std::u16string>;

// Backslashes count only before a quote. For 2n+1 backslashes and a quote, n backslashes and a
// literal quote are kept: with three, a\\\"b gives a\"b.
TEST(CommandLine, SplitsByWindowsRules) {
    struct Case {
        std::u16string_view line;
        Args args;
    } cases[] = {
        {u"halvane.exe", {u"halvane.exe"}},
        {u"\"C:\\Program Files\\H\\halvane.exe\" a b", {u"C:\\Program Files\\H\\halvane.exe", u"a", u"b"}},
        // The program path keeps its backslashes before a quote.
        {u"C:\\x\\\" y", {u"C:\\x\\\"", u"y"}},
        {u"p \"a b\" c", {u"p", u"a b", u"c"}},
        {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},       // 3 backslashes + quote
        {u"p \"a\\\\\" b", {u"p", u"a\\", u"b"}},    // 2 backslashes + closing quote
        {u"p a\\b\\\\c", {u"p", u"a\\b\\\\c"}},      // backslashes not before a quote
        {u"p \"a\"\"b\"", {u"p", u"a\"b"}},          // "" inside quotes
        {u"p \t x  ", {u"p", u"x"}},
        {u"p \"\"", {u"p", u""}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_command_line(c.line), c.args);
}

// The switch is looked for in every argument after quotes are removed, the program path included.
// The match is case-sensitive, and no prefix, suffix or trailing space counts.
TEST(CommandLine, SmokeTestSwitchMatchesExactly) {
    struct Case {
        std::u16string_view line;
        bool on;
    } cases[] = {
        {u"halvane.exe --smoke-test", true},
        {u"halvane.exe a \"--smoke-test\" b", true},
        {u"--smoke-test", true},  // the program path counts too
        {u"halvane.exe --SMOKE-TEST", false},
        {u"halvane.exe --smoke-test=1", false},
        {u"halvane.exe -smoke-test", false},
        {u"halvane.exe \"--smoke-test \"", false},
        {u"halvane.exe", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(has_smoke_test_switch(split_command_line(c.line)), c.on)
            << std::string(c.line.begin(), c.line.end());
    }
}

}  // namespace
}  // namespace halvane
