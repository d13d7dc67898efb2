// Interface text table and the language flag.
#include "text/translate.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace halvane {

namespace {

// Process-wide language flag. It starts false, so the interface is Russian until
// set_ui_english(true) runs. Being atomic, any thread may read it while the settings code writes
// it, but only the flag's own value passes between threads and no other data is ordered by it.
std::atomic<bool> g_english{false};

// Sorted by the bytes of the English text so that lookup is a binary search
// with plain byte comparison (std::string_view compares as unsigned chars).
constexpr TextPair kTable[] = {
    {"24-hour clock", "24-часовой формат"},
    {"A selected file is unavailable for dragging.", "Один из файлов недоступен для переноса."},
    {"Add", "Добавить"},
    {"Add File to Shelf", "Добавить файлы на полку"},
    {"Add a task", "Добавить задачу"},
    {"Add an event", "Добавить событие"},
    {"Add template", "Добавить шаблон"},
    {"Add to favorites", "В избранное"},
    {"All Files (*.*)", "Все файлы (*.*)"},
    {"All day", "Сутки"},
    {"Area screenshot", "Скриншот области"},
    {"Arrow", "Стрелка"},
    {"Back", "Назад"},
    {"Backspace disables", "Backspace — выключить"},
    {"Banners unavailable", "Баннеры недоступны"},
    {"Calendar", "Календарь"},
    {"Cancel", "Отмена"},
    {"Cancelling update", "Отменяем обновление…"},
    {"Changes save automatically.", "Сохранение автоматическое"},
    {"Check for updates", "Проверить обновления"},
    {"Checking for updates", "Ищем обновления…"},
    {"Choose a screenshots folder", "Выберите папку для скриншотов"},
    {"Choose folder…", "Выбрать папку…"},
    {"Clear", "Очистить"},
    {"Clear Done", "Убрать готовые"},
    {"Click to copy", "Клик — скопировать"},
    {"Clipboard", "Буфер обмена"},
    {"Confirm deletion", "Подтвердите удаление"},
    {"Copied", "Скопировано"},
    {"Copy", "Копировать"},
    {"Copy text or a link", "Скопируйте текст или ссылку"},
    {"Could not copy", "Не удалось скопировать"},
    {"Could not copy the selected files.", "Не удалось скопировать выбранные файлы."},
    {"Could not open editor", "Не удалось открыть редактор"},
    {"Could not paste text", "Не удалось вставить текст"},
    {"Could not reach the update server", "Сервер обновлений недоступен"},
    {"Could not read templates", "Не удалось прочитать шаблоны"},
    {"Could not save screenshot", "Не удалось сохранить скриншот в выбранную папку"},
    {"Could not save templates", "Не удалось сохранить шаблоны"},
    {"Could not save the installer", "Не удалось сохранить установщик"},
    {"Could not start area capture", "Не удалось открыть выбор области"},
    {"Could not start the installer", "Не удалось запустить установщик"},
    {"Couldn't reach LRCLIB · Click to retry", "LRCLIB недоступен · Нажмите для повтора"},
    {"Delete entry", "Удалить запись"},
    {"Delete template", "Удалить шаблон"},
    {"Delete this template?", "Удалить этот шаблон?"},
    {"Download and verify the installer", "Скачать установщик и проверить подпись"},
    {"Downloading the update", "Скачиваем обновление…"},
    {"Drag to select an area · Esc to cancel", "Выделите область мышью · Esc — отмена"},
    {"Drop files here", "Перетащите файлы сюда"},
    {"Edit", "Изменить"},
    {"Edit template", "Изменить шаблон"},
    {"Ends at", "До"},
    {"Entries are kept until you quit", "Записи хранятся только до выхода"},
    {"Event title", "Название события"},
    {"Exit", "Выход"},
    {"FOCUS", "ФОКУС"},
    {"Favorites", "Избранное"},
    {"File Shelf", "Полка файлов"},
    {"Finish editing before installing", "Заверши редактирование перед установкой"},
    {"Focus", "Фокус"},
    {"Focus Timer", "Таймер фокуса"},
    {"Folder", "Папка"},
    {"GENERAL", "ОБЩИЕ"},
    {"Halvane Tirrel Edition encountered an internal error.", "Внутренняя ошибка Halvane Tirrel Edition."},
    {"Halvane will restart after installation", "Halvane перезапустится после установки"},
    {"Hide from list", "Скрыть из списка"},
    {"Hide in fullscreen apps", "Скрывать в полноэкранных приложениях"},
    {"History is off", "История выключена"},
    {"History limit reached", "Лимит истории"},
    {"History unavailable", "Запись недоступна"},
    {"Image", "Изображение"},
    {"Image skipped", "Изображение пропущено"},
    {"Images off", "Снимки выключены"},
    {"Images on", "Снимки включены"},
    {"Install and restart", "Установить и перезапустить"},
    {"Instrumental", "Инструментальная композиция"},
    {"Invalid update information", "Неверные данные обновления"},
    {"LONG BREAK", "ДЛИННЫЙ ПЕРЕРЫВ"},
    {"LRCLIB is busy · Retrying…", "LRCLIB занят · Повторяем…"},
    {"Language", "Язык интерфейса"},
    {"Limit: 12", "Лимит: 12"},
    {"Limit: 20", "Лимит: 20"},
    {"Limit: 3", "Лимит: 3"},
    {"Limit: 32", "Лимит: 32"},
    {"Limit: 6", "Лимит: 6"},
    {"Loading lyrics…", "Загружаем текст…"},
    {"Loading screenshots…", "Загружаем скриншоты…"},
    {"Long", "Длинный"},
    {"Lyrics for this song aren't time-synced", "Текст этой песни не синхронизирован"},
    {"Lyrics when closed", "Текст в чёлке"},
    {"Manual update checks", "Проверка запускается по кнопке"},
    {"Move to Recycle Bin…", "Отправить в Корзину…"},
    {"Move to the Recycle Bin", "Отправить в Корзину"},
    {"NOTCH", "ЧЁЛКА"},
    {"New template", "Новый шаблон"},
    {"New version available", "Доступна новая версия"},
    {"No clipboard entries", "История пока пуста"},
    {"No events", "Нет событий"},
    {"No favorite templates", "В избранном пока пусто"},
    {"No lyrics found on LRCLIB · Click to retry", "Текст не найден · Нажмите для повтора"},
    {"No matching templates", "Ничего не найдено"},
    {"No screenshots yet", "Скриншотов пока нет"},
    {"No tasks yet", "Задач пока нет"},
    {"No templates yet", "Шаблонов пока нет"},
    {"Not playing", "Ничего не воспроизводится"},
    {"Notification", "Уведомление"},
    {"Notifications", "Уведомления"},
    {"Now Playing", "Плеер"},
    {"Online lyrics", "Тексты песен из интернета"},
    {"Open", "Открыть"},
    {"Open on hover", "При наведении"},
    {"Options", "Настройки"},
    {"Pause", "Пауза"},
    {"Paused", "На паузе"},
    {"Pen", "Перо"},
    {"Pin entry", "Закрепить запись"},
    {"Play a song on Spotify to see lyrics", "Включите песню, чтобы увидеть текст"},
    {"Play music on Spotify, Apple Music or Tunevoy", "Запустите музыку"},
    {"Pomodoro", "Таймер фокуса"},
    {"Press a shortcut", "Нажмите клавиши"},
    {"Quit Tirrel", "Выход"},
    {"Ready to install", "Готово к установке"},
    {"Rectangle", "Рамка"},
    {"Recycle Bin confirmed:", "Подтверждено Корзиной:"},
    {"Refresh screenshots", "Обновить скриншоты"},
    {"Remove from favorites", "Убрать из избранного"},
    {"Reselect", "Заново"},
    {"Reset", "Сбросить"},
    {"Restore hidden screenshots", "Вернуть скрытые скриншоты"},
    {"Resume", "Продолжить"},
    {"SHORT BREAK", "ПЕРЕРЫВ"},
    {"Save", "Сохранить"},
    {"Save a phrase you often use", "Добавьте текст, который часто копируете"},
    {"Screenshot settings…", "Настройки скриншотов…"},
    {"Screenshots", "Скриншоты"},
    {"Screenshots folder unavailable", "Папка скриншотов недоступна"},
    {"Search templates", "Поиск по названию и тексту"},
    {"Sessions", "Сессии"},
    {"Settings", "Настройки"},
    {"Settings…", "Настройки…"},
    {"Shelf", "Полка"},
    {"Short", "Короткий"},
    {"Shortcut is unavailable", "Сочетание занято"},
    {"Shortcut off", "Выключено"},
    {"Show in File Explorer", "Показать в проводнике"},
    {"Shrink over content", "Мини-режим"},
    {"Start", "Старт"},
    {"Start recording", "Включить запись"},
    {"Start with Windows", "Автозапуск"},
    {"Stop recording", "Остановить запись"},
    {"Template deleted", "Шаблон удалён"},
    {"Template limit reached", "Достигнут лимит шаблонов"},
    {"Template name", "Название"},
    {"Template saved", "Шаблон сохранён"},
    {"Template text", "Текст шаблона"},
    {"Templates", "Шаблоны"},
    {"The file has changed or is unavailable.", "Файл изменён или недоступен."},
    {"Time", "Час"},
    {"To-do", "Задачи"},
    {"Today", "Сегодня"},
    {"Try a different search", "Попробуйте другой запрос"},
    {"Try again", "Попробовать снова"},
    {"Type above and press Enter", "Введите задачу и нажмите Enter"},
    {"Undo", "Отменить"},
    {"Unpin entry", "Открепить запись"},
    {"Update cancelled", "Обновление отменено"},
    {"Update now", "Обновить сейчас"},
    {"Update signature did not match", "Подпись обновления не совпала"},
    {"Updates", "Обновления"},
    {"Use Ctrl or Alt and a key", "Ctrl/Alt + клавиша"},
    {"Use system folder", "Использовать системную папку"},
    {"Use the star to add a template to favorites", "Нажмите на звёздочку рядом с шаблоном"},
    {"Use “Add an event” to plan this day", "Нажмите «Добавить событие»"},
    {"Verifying the installer", "Проверяем подпись…"},
    {"Visible tabs", "Видимые вкладки"},
    {"Windows animations", "Анимации Windows"},
    {"You have the latest version", "У тебя последняя версия"},
    {"or click to choose files", "или нажмите, чтобы выбрать файлы"},
};

// Run at compile time by the static_assert below: each English key must compare strictly less than
// the next. The strict "<" catches both a row out of order and a repeated key, since two equal
// keys fail it. Uppercase sorts before lowercase ("Add File to Shelf" before "Add a task"). A key
// whose differing byte is non-ASCII, such as a curly quote, sorts after every ASCII letter, which
// is why "Use “Add an event”…" follows "Use the star…".
constexpr bool table_is_sorted_and_unique() {
    for (size_t i = 1; i < std::size(kTable); ++i) {
        if (!(kTable[i - 1].english < kTable[i].english)) return false;
    }
    return true;
}
// Pins the row count, so adding or removing a text also means changing this number, or the build
// stops.
static_assert(std::size(kTable) == 179, "the interface has 179 translated texts");
static_assert(table_is_sorted_and_unique(), "English keys must be sorted and unique");

// Bounds-checked read from one of the header's name arrays: any index outside 0..N-1 gives an
// empty view instead of reading past the array.
template <size_t N>
std::string_view pick(const std::array<std::string_view, N>& names, int index) {
    // The negative test comes before the cast so that a negative int is never turned into a
    // size_t. For a 12-entry month array, -1 fails the first test and 12 fails the second, and
    // both return an empty view.
    if (index < 0 || static_cast<size_t>(index) >= N) return {};
    return names[static_cast<size_t>(index)];
}

}  // namespace

// Relaxed ordering is enough for a lone flag: a reader may see a new value a little late but never
// a torn one.
bool ui_is_english() { return g_english.load(std::memory_order_relaxed); }
void set_ui_english(bool english) { g_english.store(english, std::memory_order_relaxed); }

// In English mode the input is returned untouched and no search is made. Otherwise the text is
// looked up by binary search over the sorted table.
std::string_view translate(std::string_view english) {
    if (ui_is_english()) return english;
    const auto* end = std::end(kTable);
    // lower_bound with the comparator p.english < key returns the first row whose key is not less
    // than the input, that is, where the input would be inserted. Example: "Adds" passes "Add",
    // "Add File to Shelf" and the other "Add …" rows (space sorts below 's') and stops at "All
    // Files (*.*)", because 'l' is greater than 'd'.
    const auto* it = std::lower_bound(std::begin(kTable), end, english,
                                      [](const TextPair& p, std::string_view key) {
                                          return p.english < key;
                                      });
    // The equality test is needed because lower_bound also lands on a row for a key that is
    // absent, as in the "Adds" case. Only an exact, case-sensitive byte match returns the Russian
    // text.
    if (it != end && it->english == english) return it->russian;
    // An unknown text falls back to the input, so the returned view points into the caller's bytes
    // and is valid only while they are.
    return english;
}

// Exposes the static array itself, so the span stays valid for the whole run.
std::span<const TextPair> translation_table() { return kTable; }

// The last two digits are tested before the last digit, so the teens take many even though their
// last digit would otherwise pick one or few.
std::string_view plural_form(uint64_t n, std::string_view one, std::string_view few,
                             std::string_view many) {
    // Example: n 111 gives m100 11 and m10 1, so the first test returns many despite the final 1.
    // n 21 gives m100 21 and m10 1 and returns one. n 23 returns few, and n 0 and n 25 fall
    // through to many.
    const uint64_t m100 = n % 100;
    const uint64_t m10 = n % 10;
    if (m100 >= 11 && m100 <= 14) return many;
    if (m10 == 1) return one;
    if (m10 >= 2 && m10 <= 4) return few;
    return many;
}

// month0 is zero-based (0 January to 11 December). Any other value, such as 12 or -1, returns an
// empty view through pick.
std::string_view month_name(int month0, Language lang) {
    return pick(lang == Language::English ? kMonthNamesEnglish : kMonthNamesRussian, month0);
}

// English has no separate genitive form, so the plain English names serve for both.
std::string_view month_genitive(int month0, Language lang) {
    return pick(lang == Language::English ? kMonthNamesEnglish : kMonthGenitiveRussian, month0);
}

// Ignores the interface language, since only English abbreviations exist.
std::string_view month_short_name(int month0) { return pick(kMonthShortNamesEnglish, month0); }

// weekday0_sunday 0 is Sunday and 6 is Saturday, matching the order of the header arrays.
std::string_view weekday_name(int weekday0_sunday, Language lang) {
    return pick(lang == Language::English ? kWeekdayNamesEnglish : kWeekdayNamesRussian,
                weekday0_sunday);
}

// column0_monday 0 is the Monday column, so Sunday is column 6 here but weekday 0 in weekday_name.
// The two indices are not interchangeable.
std::string_view calendar_head(int column0_monday, Language lang) {
    return pick(lang == Language::English ? kCalendarHeadsEnglish : kCalendarHeadsRussian,
                column0_monday);
}

}  // namespace halvane
