#pragma once
// Interface text. Every shown text is written in English and passed through
// translate() at the point of drawing.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace halvane {

enum class Language : uint8_t { English, Russian };

// The process-wide language flag (true when the interface is English). Set by
// the settings loader and the settings page only; readable from any thread.
bool ui_is_english();
void set_ui_english(bool english);
inline Language ui_language() { return ui_is_english() ? Language::English : Language::Russian; }

// The Russian text of an English interface text while the interface is
// Russian; otherwise (or when the text is not in the table) the input itself.
// Keys are matched byte for byte, case-sensitively. The result is a constant
// or the input's own bytes.
std::string_view translate(std::string_view english);

// Russian plural choice: one (1, 21, 101), few (2-4, 22-24), many (0, 5-20, 11-14, 25...).
std::string_view plural_form(uint64_t n, std::string_view one, std::string_view few,
                             std::string_view many);

// One row of the built-in translation table.
struct TextPair {
    std::string_view english;
    std::string_view russian;
};

// The whole table, sorted by the bytes of the English text.
std::span<const TextPair> translation_table();

// --- Names picked directly by language (index 0 first) ----------------------

inline constexpr std::array<std::string_view, 12> kMonthNamesEnglish = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
inline constexpr std::array<std::string_view, 12> kMonthShortNamesEnglish = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Nominative, as in a calendar heading.
inline constexpr std::array<std::string_view, 12> kMonthNamesRussian = {
    "Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
    "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
// Genitive, used after a day number ("5 января").
inline constexpr std::array<std::string_view, 12> kMonthGenitiveRussian = {
    "января", "февраля", "марта",     "апреля",  "мая",    "июня",
    "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

// Sunday first.
inline constexpr std::array<std::string_view, 7> kWeekdayNamesEnglish = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
inline constexpr std::array<std::string_view, 7> kWeekdayNamesRussian = {
    "Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"};

// Calendar column heads, Monday first.
inline constexpr std::array<std::string_view, 7> kCalendarHeadsEnglish = {"M", "T", "W", "T",
                                                                         "F", "S", "S"};
inline constexpr std::array<std::string_view, 7> kCalendarHeadsRussian = {"Пн", "Вт", "Ср", "Чт",
                                                                         "Пт", "Сб", "Вс"};

// File size units B, KB, MB, GB in Russian.
inline constexpr std::array<std::string_view, 4> kSizeUnitsRussian = {"Б", "КБ", "МБ", "ГБ"};

// Language-picking accessors; an index out of range gives an empty text.
std::string_view month_name(int month0, Language lang);
std::string_view month_genitive(int month0, Language lang);  // English: the plain name
std::string_view month_short_name(int month0);               // English only
std::string_view weekday_name(int weekday0_sunday, Language lang);
std::string_view calendar_head(int column0_monday, Language lang);

}  // namespace halvane
