#include "base/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
