/*
 * Tests the UI string translation: a fixed table of English and Russian pairs, a process-wide
 * language flag that translate() reads, the Russian plural rule and the month and weekday name
 * tables. translate() returns a string_view. In English, and for any string not in the table, it
 * returns the caller's own view, so the tests compare data pointers as well as contents. Tests
 * that change the flag use TranslateTest, which saves the flag before each test and restores it
 * after, so no test leaves the language changed for the tests that run after it in the same
 * process.
 */
#include "text/translate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace halvane {
namespace {

// Switches the process-wide language for one test and restores it after.
class TranslateTest : public ::testing::Test {
protected:
    // gtest calls SetUp and TearDown around every TEST_F body, so each set_ui_english call in a
    // test is undone even when an ASSERT ends the body early.
    void SetUp() override { saved_ = ui_is_english(); }
    void TearDown() override { set_ui_english(saved_); }

private:
    // Holds the language flag between SetUp and TearDown; SetUp always overwrites this starting
    // value.
    bool saved_ = false;
};

TEST_F(TranslateTest, TableHas179UniqueKeysAndNoEmptyText) {
    const auto table = translation_table();
    // The exact count pins the table size, so adding or removing an entry means changing this
    // number.
    ASSERT_EQ(table.size(), 179u);
    std::set<std::string_view> keys;
    // Starting at 1000 lets the first key lower the minimum. The checks at the end pin the
    // shortest and longest English keys at 3 and 53 bytes.
    size_t shortest = 1000, longest = 0;
    for (const TextPair& p : table) {
        // set::insert returns false in .second for a key it already holds, so each duplicate fails
        // with its text printed.
        EXPECT_TRUE(keys.insert(p.english).second) << p.english;
        EXPECT_FALSE(p.russian.empty()) << p.english;
        EXPECT_NE(p.english, p.russian) << "left untranslated: " << p.english;
        shortest = std::min(shortest, p.english.size());
        longest = std::max(longest, p.english.size());
    }
    EXPECT_EQ(shortest, 3u);
    EXPECT_EQ(longest, 53u);
}

TEST_F(TranslateTest, EveryEntryIsFoundInRussianAndPassesThroughInEnglish) {
    for (const TextPair& p : translation_table()) {
        // The flag is set inside the loop, so each entry is looked up once in Russian and once in
        // English.
        set_ui_english(false);
        EXPECT_EQ(translate(p.english), p.russian) << p.english;
        set_ui_english(true);
        EXPECT_EQ(translate(p.english), p.english);
        // English hands back the caller's own bytes, not a copy from the table.
        const std::string own(p.english);
        // own is a separate std::string whose buffer is not the table's, so equal pointers can
        // only come from translate passing its argument straight through.
        EXPECT_EQ(translate(own).data(), own.data());
    }
}

TEST_F(TranslateTest, FixedRussianWordings) {
    set_ui_english(false);
    const struct {
        std::string_view english;
        std::string_view russian;
    } cases[] = {
        {"24-hour clock", "24-часовой формат"},
        {"Add File to Shelf", "Добавить файлы на полку"},
        {"Add to favorites", "В избранное"},
        {"Backspace disables", "Backspace — выключить"},
        {"Cancelling update", "Отменяем обновление…"},
        {"Changes save automatically.", "Сохранение автоматическое"},
        {"Checking for updates", "Ищем обновления…"},
        {"Click to copy", "Клик — скопировать"},
        {"Could not save screenshot", "Не удалось сохранить скриншот в выбранную папку"},
        {"Could not start area capture", "Не удалось открыть выбор области"},
        {"Couldn't reach LRCLIB · Click to retry", "LRCLIB недоступен · Нажмите для повтора"},
        {"Download and verify the installer", "Скачать установщик и проверить подпись"},
        {"Downloading the update", "Скачиваем обновление…"},
        {"Drag to select an area · Esc to cancel", "Выделите область мышью · Esc — отмена"},
        {"Ends at", "До"},
        {"Entries are kept until you quit", "Записи хранятся только до выхода"},
        {"Finish editing before installing", "Заверши редактирование перед установкой"},
        {"Halvane Tirrel Edition encountered an internal error.", "Внутренняя ошибка Halvane Tirrel Edition."},
        {"Halvane will restart after installation", "Halvane перезапустится после установки"},
        {"History limit reached", "Лимит истории"},
        {"History unavailable", "Запись недоступна"},
        {"Images off", "Снимки выключены"},
        {"Images on", "Снимки включены"},
        {"Language", "Язык интерфейса"},
        {"Limit: 12", "Лимит: 12"},
        {"Limit: 20", "Лимит: 20"},
        {"Limit: 3", "Лимит: 3"},
        {"Limit: 32", "Лимит: 32"},
        {"Limit: 6", "Лимит: 6"},
        {"LRCLIB is busy · Retrying…", "LRCLIB занят · Повторяем…"},
        {"Lyrics when closed", "Текст в чёлке"},
        {"Manual update checks", "Проверка запускается по кнопке"},
        {"Windows animations", "Анимации Windows"},
        {"No clipboard entries", "История пока пуста"},
        {"No favorite templates", "В избранном пока пусто"},
        {"No lyrics found on LRCLIB · Click to retry", "Текст не найден · Нажмите для повтора"},
        {"No matching templates", "Ничего не найдено"},
        {"Not playing", "Ничего не воспроизводится"},
        {"NOTCH", "ЧЁЛКА"},
        {"Now Playing", "Плеер"},
        {"Online lyrics", "Тексты песен из интернета"},
        {"Open on hover", "При наведении"},
        {"Options", "Настройки"},
        {"Play music on Spotify, Apple Music or Tunevoy", "Запустите музыку"},
        {"Pomodoro", "Таймер фокуса"},
        {"Quit Tirrel", "Выход"},
        {"Rectangle", "Рамка"},
        {"Recycle Bin confirmed:", "Подтверждено Корзиной:"},
        {"Reselect", "Заново"},
        {"Save a phrase you often use", "Добавьте текст, который часто копируете"},
        {"Search templates", "Поиск по названию и тексту"},
        {"SHORT BREAK", "ПЕРЕРЫВ"},
        {"Shortcut off", "Выключено"},
        {"Shrink over content", "Мини-режим"},
        {"Start recording", "Включить запись"},
        {"Stop recording", "Остановить запись"},
        {"Template name", "Название"},
        {"Type above and press Enter", "Введите задачу и нажмите Enter"},
        {"Use Ctrl or Alt and a key", "Ctrl/Alt + клавиша"},
        {"Use the star to add a template to favorites", "Нажмите на звёздочку рядом с шаблоном"},
        {"Use “Add an event” to plan this day", "Нажмите «Добавить событие»"},
        {"Verifying the installer", "Проверяем подпись…"},
        {"You have the latest version", "У тебя последняя версия"},
        {"Calendar", "Календарь"},
        {"To-do", "Задачи"},
        {"Focus Timer", "Таймер фокуса"},
        {"File Shelf", "Полка файлов"},
        {"Settings", "Настройки"},
        {"Screenshots", "Скриншоты"},
        {"Clipboard", "Буфер обмена"},
        {"Templates", "Шаблоны"},
        {"Settings…", "Настройки…"},
        {"History is off", "История выключена"},
        {"GENERAL", "ОБЩИЕ"},
        {"A selected file is unavailable for dragging.", "Один из файлов недоступен для переноса."},
        {"Play a song on Spotify to see lyrics", "Включите песню, чтобы увидеть текст"},
        {"Move to the Recycle Bin", "Отправить в Корзину"},
    };
    // Each listed wording is pinned word for word; changing any of them in the table fails here
    // with the English key printed.
    for (const auto& c : cases) EXPECT_EQ(translate(c.english), c.russian) << c.english;
}

TEST_F(TranslateTest, LookupIsExactBytes) {
    set_ui_english(false);
    // The escape is the single-character ellipsis U+2026, the form the key uses; the three-dot
    // spelling appears among the misses below.
    EXPECT_EQ(translate("Settings\u2026"), "Настройки…");
    // Near misses stay English: three full stops, case, spacing, prefixes,
    // straight quotes instead of curly ones, a missing full stop.
    const std::string_view misses[] = {
        "Settings...",
        "history is off",
        "HISTORY IS OFF",
        "History is off ",
        " History is off",
        "History is of",
        "Focus timer",
        "Use \"Add an event\" to plan this day",
        "Changes save automatically",
        "The file has changed or is unavailable",
        "",
        "Ad",
        "Unknown text",
        std::string_view("Add\0", 4),
    };
    // A miss must come back as the very same view, pointer included. The four-byte "Add" with an
    // embedded NUL must also miss, so the lookup compares the full length and not a NUL-terminated
    // prefix.
    for (std::string_view s : misses) {
        const std::string_view out = translate(s);
        EXPECT_EQ(out, s);
        EXPECT_EQ(out.data(), s.data());
    }
    // Upper-case keys are their own entries.
    EXPECT_EQ(translate("FOCUS"), "ФОКУС");
    EXPECT_EQ(translate("Focus"), "Фокус");
}

TEST_F(TranslateTest, LanguageFlagSwitchesAtOnce) {
    set_ui_english(false);
    // ui_language() reports the same flag that translate reads.
    EXPECT_EQ(ui_language(), Language::Russian);
    EXPECT_EQ(translate("NOTCH"), "ЧЁЛКА");
    set_ui_english(true);
    EXPECT_EQ(ui_language(), Language::English);
    // The result changes on the very next call after set_ui_english, in both directions.
    EXPECT_EQ(translate("NOTCH"), "NOTCH");
}

// The Russian rule goes by the last two digits. Numbers ending in 11 to 14 take the third form.
// Otherwise a last digit of 1 takes the first form, 2 to 4 the second, and the rest the third. So
// 21 gives минута, but 111 and 112 give минут.
TEST(PluralForm, RussianRule) {
    const struct {
        uint64_t n;
        std::string_view word;
    } cases[] = {
        {0, "минут"},    {1, "минута"},   {2, "минуты"},  {4, "минуты"},   {5, "минут"},
        {11, "минут"},   {12, "минут"},   {14, "минут"},  {21, "минута"},  {22, "минуты"},
        {25, "минут"},   {101, "минута"}, {111, "минут"}, {112, "минут"},  {1001, "минута"},
        {UINT64_MAX, "минут"},  // ...615
    };
    // The UINT64_MAX row checks that the rule works on the full 64-bit range; it ends in 15, so it
    // takes the third form.
    for (const auto& c : cases)
        EXPECT_EQ(plural_form(c.n, "минута", "минуты", "минут"), c.word) << c.n;
}

// month_name and month_genitive count from 0 for January, and weekday_name from 0 for Sunday.
// calendar_head starts at Monday, as Пн at 0 and Вс at 6 show. month_short_name takes no language.
TEST(NameTables, PickedByLanguage) {
    EXPECT_EQ(month_name(0, Language::English), "January");
    EXPECT_EQ(month_name(11, Language::Russian), "Декабрь");
    EXPECT_EQ(month_genitive(0, Language::Russian), "января");
    EXPECT_EQ(month_genitive(4, Language::Russian), "мая");
    EXPECT_EQ(month_genitive(4, Language::English), "May");
    EXPECT_EQ(month_short_name(8), "Sep");
    EXPECT_EQ(weekday_name(0, Language::English), "Sunday");
    EXPECT_EQ(weekday_name(0, Language::Russian), "Воскресенье");
    EXPECT_EQ(weekday_name(6, Language::Russian), "Суббота");
    EXPECT_EQ(calendar_head(0, Language::Russian), "Пн");
    EXPECT_EQ(calendar_head(6, Language::Russian), "Вс");
    EXPECT_EQ(calendar_head(3, Language::English), "T");
    EXPECT_EQ(kSizeUnitsRussian[3], "ГБ");
    // -1, 12 and 1000 cover below zero, one past December and far past it; each returns an empty
    // string.
    for (int bad : {-1, 12, 1000}) {
        EXPECT_TRUE(month_name(bad, Language::English).empty());
        EXPECT_TRUE(month_short_name(bad).empty());
    }
    // Weekday 7 is one past Saturday, and -1 checks the lower bound of the calendar heads; both
    // return an empty string.
    EXPECT_TRUE(weekday_name(7, Language::Russian).empty());
    EXPECT_TRUE(calendar_head(-1, Language::English).empty());
}

}  // namespace
}  // namespace halvane
