#pragma once
// The texts the pages draw that are not in the translation table: symbol
// glyphs of buttons and rows, and the few words a page picks by language.
// The page fonts must have every character of them (and of the table); a
// Windows test reads the fonts' character maps to hold them to that.

#include <string_view>

namespace halvane::render {

namespace glyph {
inline constexpr std::string_view kLink = "\xE2\x86\x97";        // ↗ clipboard link rows
inline constexpr std::string_view kUnpinned = "\xE2\x97\x87";    // ◇
inline constexpr std::string_view kPinned = "\xE2\x97\x86";      // ◆
inline constexpr std::string_view kDelete = "\xC3\x97";          // ×
inline constexpr std::string_view kStar = "\xE2\x98\x85";        // ★ template favourites
inline constexpr std::string_view kStarOutline = "\xE2\x98\x86"; // ☆
inline constexpr std::string_view kMinus = "\xE2\x88\x92";       // − time steppers
inline constexpr std::string_view kEmDash = "\xE2\x80\x94";      // — "All day" in Russian
inline constexpr std::string_view kEnDash = "\xE2\x80\x93";      // – time ranges
inline constexpr std::string_view kPrevious = "\xE2\x80\xB9";    // ‹ month arrows
inline constexpr std::string_view kNext = "\xE2\x80\xBA";        // ›
inline constexpr std::string_view kBullet = "\xE2\x80\xA2";      // • banner without an app name
inline constexpr std::string_view kMiddleDot = "\xC2\xB7";       // · joined banner texts
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";    // … of cut texts
}  // namespace glyph

inline constexpr std::string_view kInterfaceGlyphs[] = {
    glyph::kLink,   glyph::kUnpinned, glyph::kPinned,   glyph::kDelete,   glyph::kStar,
    glyph::kStarOutline, glyph::kMinus, glyph::kEmDash, glyph::kEnDash,   glyph::kPrevious,
    glyph::kNext,   glyph::kBullet,   glyph::kMiddleDot, glyph::kEllipsis,
};

// Words drawn without the table.
inline constexpr std::string_view kUntabledTexts[] = {
    "English", "Русский", "All day", "минута минуты минут", "файл файла файлов",
    "скриншот скриншота скриншотов", "Ещё · прокрутите", "more · scroll",
    "\xE2\x80\x9C" "Add an event\xE2\x80\x9D", "0123456789:%+-/.,",
};

}  // namespace halvane::render
