/*
 * Table tests for the toast payload helpers: entity decoding, the title and body picked from text
 * elements, the app logo path and its circle crop, the rule that only local drive paths become
 * logo paths, and the payload size cap beyond which parse_toast yields nothing.
 */
#include "notifications/toast.h"

#include <gtest/gtest.h>

#include <string>

namespace halvane::notify {
namespace {

// decode_entities makes one pass and leaves anything it cannot decode as written: unknown names,
// empty or unterminated references, surrogates, code points above 0x10FFFF and negative numbers. A
// leading '+' is allowed and hex takes x or X. The text between '&' and ';' may be at most 10
// bytes: "#000000065" is 10 and decodes, while one more zero is left alone.
TEST(DecodeEntities, Table) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a &amp; b", "a & b"},
        {"&lt;&gt;&quot;&apos;", "<>\"'"},
        {"&nosuch;", "&nosuch;"},
        {"&#xD800;", "&#xD800;"},
        {"&#65;", "A"},
        {"&#x41;&#X42;", "AB"},
        {"&#+65;", "A"},
        {"&#x110000;", "&#x110000;"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        {"&#1082;", "\xD0\xBA"},
        // One pass: the decoded ampersand does not start another entity.
        {"&amp;lt;", "&lt;"},
        // A name of 10 bytes is decoded, one of 11 is not.
        {"&#000000065;", "A"},
        {"&#0000000065;", "&#0000000065;"},
        {"&;", "&;"},
        {"&#;", "&#;"},
        {"&#x;", "&#x;"},
        {"&amp", "&amp"},
        {"&&amp;", "&&"},
        {"&#-65;", "&#-65;"},
        {"x&", "x&"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_entities(c.in), c.out) << c.in;
}

// The first text after the first binding is the title and the second is the body. Further texts
// are joined to the body with a separator, and attribution-placed texts are left out. Runs of
// whitespace collapse to one space and the ends are trimmed, so " x " gives "x".
TEST(ParseToast, Texts) {
    struct Case {
        std::string payload;
        const char* title;
        const char* body;
    } cases[] = {
        {"<toast><visual><binding template='ToastGeneric'><text>One</text><text>Two</text>"
         "<text placement=\"attribution\">via app</text></binding></visual></toast>",
         "One", "Two"},
        {"<binding><text>Hello  world</text><text>a &amp; b</text></binding>", "Hello world",
         "a & b"},
        {"<binding><text> x </text><text>\n\ty \n</text><text>z</text></binding>", "x",
         "y \xC2\xB7 z"},
        // Texts before the first binding are not looked at.
        {"<text>header</text><binding><text>T</text></binding>", "T", ""},
        // No binding: from the start.
        {"<text>T</text>", "T", ""},
        // Empty and self-closed texts are skipped.
        {"<binding><text/><text></text><text>  </text><text>A</text></binding>", "A", ""},
        // An unclosed start tag or text ends the search.
        {"<binding><text>A</text><text", "A", ""},
        {"<binding><text>A</text><text>B", "A", ""},
        {"", "", ""},
        {"not xml at all", "", ""},
    };
    for (const Case& c : cases) {
        const ToastContent t = parse_toast(c.payload);
        EXPECT_EQ(t.title, c.title) << c.payload;
        EXPECT_EQ(t.body, c.body) << c.payload;
    }
}

// A file URL is percent-decoded and its slashes are turned into backslashes; a hint-crop of circle
// sets circle. Only appLogoOverride images count, whatever their attribute order, and only the
// first of them. Package and web sources and an unclosed tag give no path, and entities in src are
// decoded first.
TEST(ParseToast, Logo) {
    struct Case {
        std::string payload;
        std::optional<std::string> path;
        bool circle;
    } cases[] = {
        {"<image placement=\"appLogoOverride\" src=\"file:///C:/Users/x/My%20Pic.png\"/>",
         "C:\\Users\\x\\My Pic.png", false},
        {"<image placement=\"appLogoOverride\" hint-crop=\"circle\" src=\"C:\\a.png\"/>",
         "C:\\a.png", true},
        // The first appLogoOverride image counts, after others.
        {"<image placement=\"hero\" src=\"C:\\hero.png\"/>"
         "<image src=\"D:\\logo.png\" placement=\"appLogoOverride\"/>"
         "<image placement=\"appLogoOverride\" src=\"E:\\later.png\"/>",
         "D:\\logo.png", false},
        {"<image placement=\"appLogoOverride\" src=\"ms-appx:///logo.png\"/>", std::nullopt,
         false},
        {"<image placement=\"appLogoOverride\" src=\"https://example.com/a.png\"/>",
         std::nullopt, false},
        {"<image placement=\"appLogoOverride\" src=\"file:///C:/a&amp;b.png\"/>",
         "C:\\a&b.png", false},
        {"<image placement=\"appLogoOverride\" src=\"C:\\a.png\"", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const ToastContent t = parse_toast(c.payload);
        EXPECT_EQ(t.logo_path, c.path) << c.payload;
        EXPECT_EQ(t.circle, c.circle) << c.payload;
    }
}

// Only absolute paths with a drive letter pass. A file URL has its slashes converted, while a
// plain path is kept as written. A percent sign not followed by two hex digits stays literal. UNC,
// extended-length and device prefixes are refused even when spelled with %5C. So are
// drive-relative paths, non-letter drives, empty input and any control character, raw or encoded.
TEST(LogoPath, OnlyLocalDrivePaths) {
    struct Case {
        const char* src;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///C:/x.png", "C:\\x.png"},
        {"C:\\x.png", "C:\\x.png"},
        {"c:/x.png", "c:/x.png"},
        {"file:///C:/100%.png", "C:\\100%.png"},
        {"file:///C:/a%2", "C:\\a%2"},
        // UNC, extended-length and device forms.
        {"file://///host/share/x.png", std::nullopt},
        {"file:////host/share/x.png", std::nullopt},
        {"\\\\host\\share\\x.png", std::nullopt},
        {"\\\\?\\C:\\x.png", std::nullopt},
        {"file:///%5C%5C?%5CC:/x.png", std::nullopt},
        {"\\\\.\\PhysicalDrive0", std::nullopt},
        {"file:///%5C%5C.%5Cpipe%5Cx", std::nullopt},
        // Drive-relative, not a letter, control characters.
        {"C:x.png", std::nullopt},
        {"1:\\x.png", std::nullopt},
        {"file:///C:/x%00.png", std::nullopt},
        {"file:///C:/x%0A.png", std::nullopt},
        {"C:\\x\x01.png", std::nullopt},
        {"", std::nullopt},
        {"C:", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(logo_path_from_src(c.src), c.path) << c.src;
}

// A payload of exactly kMaxPayloadBytes is still parsed. One byte more gives empty content with no
// logo.
TEST(ParseToast, OversizedPayloadGivesNothing) {
    std::string p = "<binding><text>T</text><image placement=\"appLogoOverride\" src=\"C:\\a.png\"/>";
    p.resize(kMaxPayloadBytes, ' ');
    EXPECT_EQ(parse_toast(p).title, "T");
    p.push_back(' ');
    const ToastContent t = parse_toast(p);
    EXPECT_EQ(t.title, "");
    EXPECT_FALSE(t.logo_path);
}

}  // namespace
}  // namespace halvane::notify
