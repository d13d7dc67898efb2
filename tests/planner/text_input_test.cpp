/*
 * Feeds UTF-16 units one at a time into TextInput and checks the UTF-8 text it builds, the
 * InputResult of each unit, and limits counted in code points. A high surrogate waits for its low
 * half. Other control units are ignored, except Enter, which commits, and Backspace, which removes
 * one whole code point.
 */
#include <gtest/gtest.h>

#include "planner/text_input.h"

namespace halvane::planner {
namespace {

std::u16string repeat(char16_t unit, size_t n) { return std::u16string(n, unit); }

// Returns the text after all units, so each case pairs what was typed with what remains.
std::string type(TextInput& input, std::u16string_view units) {
    for (const char16_t u : units) input.on_unit(u);
    return input.text();
}

TEST(TextInput, UnitSequencesGiveUtf8) {
    const struct {
        std::u16string units;
        std::string text;
    } cases[] = {
        {u"Молоко", "Молоко"},
        {u"a\xD83D\xDE00", "a\xF0\x9F\x98\x80"},      // a pair becomes one code point
        {u"\xD83D" u"a", "a"},                        // lone high, then "a"
        {u"\xDE00" u"b", "b"},                        // lone low
        {u"\xD83D\xD83D\xDE00", "\xF0\x9F\x98\x80"},  // a second high replaces the first
        {u"x\xD83D", "x"},                            // a high still waiting
        {u"\x01\x1B\t\n\x7F" u"c", "c"},              // control characters ignored
        {u"Молоко\b", "Молок"},
        {u"a\xD83D\xDE00\b", "a"},                    // Backspace removes the whole emoji
        {u"\b\bz", "z"},
        {u"\xD83D\b", ""},                            // Backspace drops a waiting high
        {u"é€\b\b", ""},
    };
    // Every case starts empty with the to-do limit, so no case is cut by length.
    for (const auto& c : cases) {
        TextInput input(kTodoTextLimit);
        EXPECT_EQ(type(input, c.units), c.text);
    }
}

// A lone high surrogate adds nothing yet and returns None; its low half then adds the code point
// and returns Changed. Esc is ignored, and Backspace on empty text returns None.
TEST(TextInput, ResultsOfEachUnit) {
    TextInput input(kEventTitleLimit);
    EXPECT_EQ(input.on_unit(u'a'), InputResult::Changed);
    EXPECT_EQ(input.on_unit(0xD83D), InputResult::None);
    EXPECT_EQ(input.on_unit(0xDE00), InputResult::Changed);
    EXPECT_EQ(input.on_unit(u'\r'), InputResult::Commit);
    EXPECT_EQ(input.on_unit(0x1B), InputResult::None);
    EXPECT_EQ(input.on_unit(u'\b'), InputResult::Changed);
    EXPECT_EQ(input.on_unit(u'\b'), InputResult::Changed);
    EXPECT_EQ(input.on_unit(u'\b'), InputResult::None);
    EXPECT_EQ(input.text(), "");
}

TEST(TextInput, LimitsCountCodePoints) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    const struct {
        size_t limit;
        std::u16string units;
        size_t length;
        std::string tail;  // the text's end
    } cases[] = {
        {kTodoTextLimit, repeat(u'a', 119) + u"\xD83D\xDE00", 120, emoji},  // a pair at 119 fits
        {kTodoTextLimit, repeat(u'a', 120) + u"\xD83D\xDE00", 120, "a"},    // a pair at 120 is refused
        {kTodoTextLimit, repeat(u'ж', 121), 120, "ж"},                      // the 121st is refused
        {kEventTitleLimit, repeat(u'a', 101), 100, "a"},                     // the 101st is refused
        {kEventTitleLimit, repeat(u'a', 101) + u"\bb", 100, "b"},            // room again after Backspace
    };
    // A surrogate pair is one code point: after 119 letters it becomes the 120th and fits, and
    // after 120 it is refused whole, with no half left behind.
    for (const auto& c : cases) {
        TextInput input(c.limit);
        type(input, c.units);
        EXPECT_EQ(input.length(), c.length) << c.limit;
        ASSERT_GE(input.text().size(), c.tail.size());
        EXPECT_EQ(input.text().substr(input.text().size() - c.tail.size()), c.tail);
    }
    // A full input refuses more text with None, but Enter still commits.
    TextInput full(kTodoTextLimit);
    type(full, repeat(u'a', 120));
    EXPECT_EQ(full.on_unit(u'b'), InputResult::None);
    EXPECT_EQ(full.on_unit(u'\r'), InputResult::Commit);
}

// set_text keeps all four code points, past the limit of 3. Typing stays refused until the length
// is below the limit, so one Backspace down to 3 is not enough. After clear, "xyz!" stops at 3.
TEST(TextInput, SetTextCountsCodePointsAndMayExceedTheLimit) {
    TextInput input(3);
    input.set_text("Ёлка");
    EXPECT_EQ(input.length(), 4u);
    EXPECT_EQ(input.on_unit(u'x'), InputResult::None);
    EXPECT_EQ(input.on_unit(u'\b'), InputResult::Changed);
    EXPECT_EQ(input.text(), "Ёлк");
    EXPECT_EQ(input.on_unit(u'x'), InputResult::None);
    input.clear();
    EXPECT_EQ(type(input, u"xyz!"), "xyz");
}

}  // namespace
}  // namespace halvane::planner
