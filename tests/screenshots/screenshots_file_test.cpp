/*
 * Tests reading and writing the screenshot settings text, a JSON object with a folder and a limit.
 * parse_screenshot_settings drops any field it cannot accept back to its default, no folder or a
 * limit of 6, without failing the whole text. serialize_screenshot_settings writes folder then
 * limit, and its output must parse back to equal settings.
 */
#include "screenshots/screenshots_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace halvane::screenshots {
namespace {

TEST(ScreenshotsFile, ReadingFallsBackToDefaults) {
    struct Case {
        std::optional<std::string> text;
        std::optional<std::string> folder;
        int limit;
    };
    // The folder is kept only for a drive path with a root or a UNC path; "C:" alone and relative
    // paths are dropped. The limit must be an integer in range: 3, 7, 12, 20 and 32 pass, while 2,
    // 100, -1, a string, 12.0 and an overflowing number become 6. Unknown keys are ignored.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 6},
        {"not json", std::nullopt, 6},
        {"[1,2]", std::nullopt, 6},
        {R"({"folder":"C:\\Shots","limit":12})", "C:\\Shots", 12},
        {R"({"folder":"\\\\server\\share","limit":3})", "\\\\server\\share", 3},
        {R"({"folder":"relative\\dir","limit":32})", std::nullopt, 32},
        {R"({"folder":"C:","limit":7})", std::nullopt, 7},
        {R"({"folder":null,"limit":100})", std::nullopt, 6},
        {R"({"folder":5,"limit":-1})", std::nullopt, 6},
        {R"({"limit":"6"})", std::nullopt, 6},
        {R"({"limit":2})", std::nullopt, 6},
        {R"({"limit":12.0})", std::nullopt, 6},
        {R"({"limit":18446744073709551615})", std::nullopt, 6},
        {R"({"extra":1,"limit":20})", std::nullopt, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(missing)"));
        const ScreenshotSettings s = parse_screenshot_settings(c.text);
        EXPECT_EQ(s.folder, c.folder);
        EXPECT_EQ(s.limit, c.limit);
    }
}

TEST(ScreenshotsFile, KeysInOrderAndAwkwardFoldersRoundTrip) {
    // Default settings write a JSON null folder and the default limit.
    EXPECT_EQ(serialize_screenshot_settings({}), R"({"folder":null,"limit":6})");
    const ScreenshotSettings s{std::string("C:\\Users\\\"Иван\"\\Снимки экрана"), 20};
    const std::string text = serialize_screenshot_settings(s);
    // Backslashes and quotes are escaped, and non-ASCII letters are written as they are.
    EXPECT_EQ(text, "{\"folder\":\"C:\\\\Users\\\\\\\"Иван\\\"\\\\Снимки экрана\",\"limit\":20}");
    EXPECT_EQ(parse_screenshot_settings(text), s);
}

}  // namespace
}  // namespace halvane::screenshots
