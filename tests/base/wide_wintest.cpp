// The UTF-8 / Win32 UTF-16 wrappers.
#include <gtest/gtest.h>

#include <string>

#include "base/wide_win.h"

namespace halvane {
namespace {

TEST(WideWin, IllFormedInputAndSurrogatePairs) {
    // This is U+FFFD, the replacement character. The cases expect one of it for each byte of a cut
    // sequence or of an encoded surrogate, so three such bytes give three.
    const wchar_t r = 0xFFFD;
    struct Case {
        std::string_view utf8;
        std::wstring w;
    } cases[] = {
        {"", L""},
        {"a\xD0\x96", {L'a', wchar_t(0x0416)}},
        {"\xF0\x9F\x8E\xB5", {wchar_t(0xD83C), wchar_t(0xDFB5)}},
        {"a\xE2\x82", {L'a', r, r}},        // cut at the end
        {"\xED\xA0\x80", {r, r, r}},        // a surrogate's bytes
        {std::string_view("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    // The embedded-NUL case carries an explicit length, so conversion has to run past the NUL
    // rather than stop at it.
    for (const auto& c : cases) EXPECT_EQ(wide(c.utf8), c.w) << c.utf8;

    const std::wstring pair{wchar_t(0xD83C), wchar_t(0xDFB5)};
    EXPECT_EQ(narrow(pair), "\xF0\x9F\x8E\xB5");
    EXPECT_EQ(narrow_exact(pair), "\xF0\x9F\x8E\xB5");
    const std::wstring lone{L'a', wchar_t(0xD83C)};
    // narrow puts a replacement in place of a lone surrogate. narrow_exact refuses the whole
    // string, whether the lone unit is a trailing high surrogate or a leading low one.
    EXPECT_EQ(narrow(lone), "a\xEF\xBF\xBD");
    EXPECT_EQ(narrow_exact(lone), std::nullopt);
    EXPECT_EQ(narrow_exact(std::wstring{wchar_t(0xDFB5), L'a'}), std::nullopt);

    // UTF-16 units pass through as they are, even a lone surrogate.
    const std::u16string units{u'F', char16_t(0xD800)};
    EXPECT_EQ(wide(units), (std::wstring{L'F', wchar_t(0xD800)}));

    EXPECT_EQ(wide_path("C:/a/./b/../c.txt"), L"\\\\?\\C:\\a\\c.txt");
    EXPECT_EQ(wide_path("relative\\c.txt"), L"relative\\c.txt");
}

}  // namespace
}  // namespace halvane
