#include "planner/todos.h"

#include <algorithm>

#include "base/text.h"

namespace halvane::planner {

bool add_todo(TodoList& list, std::string_view text) {
    // The text is stored as given; trimming only decides whether it is blank.
    if (trim_ascii(text).empty()) return false;
    list.push_back(TodoItem{std::string(text), false});
    return true;
}

bool clear_done(TodoList& list) {
    return std::erase_if(list, [](const TodoItem& t) { return t.done; }) > 0;
}

// For example, with 6 items the last first row is 2, so 5 becomes 2; with 3 items every value
// becomes 0.
size_t clamp_first_row(size_t first, size_t count) {
    const size_t last_first = count > kTodoRowsShown ? count - kTodoRowsShown : 0;
    return std::min(first, last_first);
}

std::string format_todos(const TodoList& list) {
    std::string out;
    for (const TodoItem& item : list) {
        out += item.done ? "1\t" : "0\t";
        out += item.text;
        out += '\n';
    }
    return out;
}

Loaded<TodoList> parse_todos(std::string_view text) {
    Loaded<TodoList> result;
    for_each_planner_line(text, [&](std::string_view line) {
        if (line.empty()) return;  // nothing to keep, so nothing lost
        const size_t tab = line.find('\t');
        const std::string_view rest =
            tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
        // The whole line is checked as UTF-8, including the part before the TAB. Every rejected
        // non-empty line sets partial.
        if (trim_ascii(rest).empty() || !is_valid_utf8(line)) {
            result.partial = true;
            return;
        }
        // Any flag other than exactly "1", such as "0" or "x", loads as not done.
        result.items.push_back(TodoItem{std::string(rest), line.substr(0, tab) == "1"});
    });
    return result;
}

Loaded<TodoList> load_todos(const ReadDataFn& read) {
    const std::optional<std::string> text =
        read ? read(kTodosFileName, kMaxTodosFileBytes) : std::nullopt;
    return text ? parse_todos(*text) : Loaded<TodoList>{};
}

bool save_todos(const TodoList& list, const WriteDataFn& write) {
    // False when there is no write callback or when writing fails.
    return write && write(kTodosFileName, format_todos(list));
}

}  // namespace halvane::planner
