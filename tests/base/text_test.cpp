#include "base/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace halvane {
namespace {

TEST(Utf8, ValidityTable) {
    struct Case {
        std::string_view bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xD0\x9F\xD1\x80\xD0\xB8", true},   // Cyrillic
        {"\xF0\x9F\x8E\xB5", true},           // U+1F3B5
        {"\xC0\xAF", false},                  // overlong
        {"\xED\xA0\x80", false},              // surrogate
        {"\xF4\x90\x80\x80", false},          // above U+10FFFF
        {"\xE2\x82", false},                  // truncated
        {"\x80", false},                      // lone continuation
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, Utf16RoundTripAndReplacement) {
    const std::string s = "a\xD0\x96\xF0\x9F\x8E\xB5";
    const std::u16string w = utf8_to_utf16(s);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[2], 0xD83C);
    EXPECT_EQ(utf16_to_utf8(w), s);
    // A surrogate pair never gets split by the unit limit.
    EXPECT_EQ(utf8_to_utf16(s, 3).size(), 2u);
    EXPECT_EQ(utf16_to_utf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8_to_utf16("\xFF"), std::u16string(1, char16_t(0xFFFD)));
}

// What the Win32 wrappers (wide, narrow) hand on: ill-formed input becomes
// U+FFFD, one per byte that starts no well-formed sequence, and nothing is
// read past the end.
TEST(Utf8, IllFormedInputBecomesReplacementTable) {
    const char16_t r = 0xFFFD;
    struct Case {
        std::string_view utf8;
        std::u16string utf16;
    } cases[] = {
        {"a\xE2\x82", {u'a', r, r}},                             // cut at the end
        {"\xF0\x9F\x8E", {r, r, r}},                            // four bytes cut at the end
        {"\xE2\x82z", {r, r, u'z'}},                             // cut before ASCII
        {"\xC0\xAF", {r, r}},                                    // overlong
        {"\xED\xA0\x80", {r, r, r}},                             // a surrogate's bytes
        {"\xF4\x90\x80\x80", {r, r, r, r}},                      // above U+10FFFF
        {"\x80\xBF", {r, r}},                                    // lone continuations
        {"\xFE\xFF", {r, r}},                                    // never in UTF-8
        {std::string_view("a\0b", 3), {u'a', u'\0', u'b'}},       // NUL is a character
        {"\xF0\x9F\x8E\xB5\xF0", {char16_t(0xD83C), char16_t(0xDFB5), r}},  // pair, then cut
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16) << c.utf8;

    struct Back {
        std::u16string utf16;
        std::string_view utf8;
    } back[] = {
        {{char16_t(0xD83C), char16_t(0xDFB5)}, "\xF0\x9F\x8E\xB5"},  // a pair
        {{u'a', char16_t(0xD83C)}, "a\xEF\xBF\xBD"},                  // high at the end
        {{char16_t(0xDFB5), u'a'}, "\xEF\xBF\xBD" "a"},               // lone low
        {{char16_t(0xDFB5), char16_t(0xD83C)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // reversed
        {{char16_t(0xD83C), char16_t(0xD83C), char16_t(0xDFB5)},
         "\xEF\xBF\xBD\xF0\x9F\x8E\xB5"},  // a high, then a pair
    };
    for (const auto& c : back) EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8) << c.utf8;
}

TEST(Utf16, ExactConversionRefusesUnpairedSurrogates) {
    struct Case {
        std::u16string in;
        std::optional<std::string> out;
    } cases[] = {
        {u"", std::string()},
        {u"C:\\a.txt", std::string("C:\\a.txt")},
        {u"x\xD83C\xDFB5", std::string("x\xF0\x9F\x8E\xB5")},       // a pair
        {std::u16string(u"a") + char16_t(0xD800) + u"b", std::nullopt},  // lone high
        {std::u16string(u"a") + char16_t(0xDC00), std::nullopt},         // lone low
        {std::u16string(1, char16_t(0xD83C)), std::nullopt},             // high at the end
        {std::u16string{char16_t(0xDFB5), char16_t(0xD83C)}, std::nullopt},  // reversed pair
        {u"\xFFFD", std::string("\xEF\xBF\xBD")},  // U+FFFD itself is a real character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16_to_utf8_exact(c.in), c.out) << utf16_to_utf8(c.in);
        EXPECT_EQ(is_well_formed_utf16(c.in), c.out.has_value()) << utf16_to_utf8(c.in);
    }
}

TEST(LongPath, ExtendedLengthFormTable) {
    const std::u16string long_name(300, u'n');
    struct Case {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"C:\\dir\\file.txt", u"\\\\?\\C:\\dir\\file.txt"},
        {u"c:/dir/file.txt", u"\\\\?\\c:\\dir\\file.txt"},
        {u"C:\\", u"\\\\?\\C:\\"},
        {u"C:\\dir\\", u"\\\\?\\C:\\dir\\"},
        {u"C:\\a\\.\\b\\..\\c", u"\\\\?\\C:\\a\\c"},
        {u"C:\\a\\\\b", u"\\\\?\\C:\\a\\b"},
        {u"C:\\" + long_name, u"\\\\?\\C:\\" + long_name},
        {u"\\\\server\\share\\dir\\f.txt", u"\\\\?\\UNC\\server\\share\\dir\\f.txt"},
        {u"\\\\server\\share", u"\\\\?\\UNC\\server\\share"},
        // Left as they are.
        {u"\\\\?\\C:\\x", u"\\\\?\\C:\\x"},
        {u"\\\\.\\pipe\\x", u"\\\\.\\pipe\\x"},
        {u"relative\\f.txt", u"relative\\f.txt"},
        {u"C:f.txt", u"C:f.txt"},
        {u"\\rooted\\f.txt", u"\\rooted\\f.txt"},
        {u"C:\\..\\x", u"C:\\..\\x"},
        {u"\\\\server", u"\\\\server"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extended_length_path(c.in), c.out) << utf16_to_utf8(c.in);
    }
}

TEST(ParseU32, Table) {
    struct Case {
        std::string_view in;
        std::optional<uint32_t> out;
    } cases[] = {
        {"0", 0u},          {"+25", 25u},   {"4294967295", 4294967295u},
        {"4294967296", {}}, {"-1", {}},     {"", {}},
        {"+", {}},          {"1 ", {}},     {"12a", {}},
        {"++1", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_u32(c.in), c.out) << c.in;
}

// The lines as the data-file readers see them.
TEST(Lines, SplitTable) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},                          // no break at the end
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},             // CRLF
        {"a\r\nb", {"a", "b"}},
        {"a\nb\r\n", {"a", "b"}},               // both in one file
        {"\n", {""}},
        {"\n\r\n\n", {"", "", ""}},              // empty lines
        {"a\n\nb", {"a", "", "b"}},
        {"a\r", {"a"}},                        // a last line's CR belongs to the break
        {"a\r\r\n", {"a\r"}},                  // only one CR does
        {"a\rb\n", {"a\rb"}},                   // a CR inside the line stays
        {"\r", {""}},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> got;
        for_each_line(c.text, [&](std::string_view line) { got.push_back(line); });
        EXPECT_EQ(got, c.lines) << testing::PrintToString(std::string(c.text));
    }
}

TEST(Lines, TakeLineLeavesTheRest) {
    std::string_view text = "first\r\nsecond\nthird";
    EXPECT_EQ(take_line(text), "first");
    EXPECT_EQ(text, "second\nthird");
    EXPECT_EQ(take_line(text), "second");
    EXPECT_EQ(take_line(text), "third");
    EXPECT_EQ(text, "");
    EXPECT_EQ(take_line(text), std::nullopt);
}

TEST(JsonDepth, CountsBracketsOutsideStrings) {
    struct Case {
        std::string in;
        size_t limit;
        bool within;
    } cases[] = {
        {"", 0, true},
        {"{}", 0, false},
        {"{\"a\":[1,{\"b\":[]}]}", 4, true},
        {"{\"a\":[1,{\"b\":[]}]}", 3, false},
        // Brackets in strings, escaped quotes included, do not count.
        {"[\"[[[[\\\"[[[[\"]", 1, true},
        {"[\"\\\\\",[[]]", 1, false},
        // Closing brackets without openers do not make room.
        {"]]]][[", 1, false},
        {std::string(64, '[') + std::string(64, ']'), kMaxJsonDepth, true},
        {std::string(65, '['), kMaxJsonDepth, false},
        {std::string(2'000'000, '[') + std::string(2'000'000, ']'), kMaxJsonDepth, false},
    };
    for (const auto& c : cases) EXPECT_EQ(json_depth_within(c.in, c.limit), c.within) << c.in.substr(0, 40);
}

}  // namespace
}  // namespace halvane
