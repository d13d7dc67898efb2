#pragma once
// The to-do list and its file "todos.txt".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "planner/planner_file.h"

namespace halvane::planner {

struct TodoItem {
    std::string text;
    bool done = false;
    friend bool operator==(const TodoItem&, const TodoItem&) = default;
};

using TodoList = std::vector<TodoItem>;

// Rows the page shows at once.
inline constexpr size_t kTodoRowsShown = 4;

// Appends a new open item; text that is empty or only white space is refused.
bool add_todo(TodoList& list, std::string_view text);
// Removes every done item; whether any was removed.
bool clear_done(TodoList& list);
// The first visible row that keeps it within the list (max(count - 4, 0) at
// most); after an add this is the row that shows the new item last.
size_t clamp_first_row(size_t first, size_t count);

// "1" or "0", TAB, text, "\n" per item.
std::string format_todos(const TodoList& list);
// A line is split at its first TAB; the rest is the text, and the line is
// skipped when that is blank, when there is no TAB, or when the line is not
// UTF-8. Done when the part before the TAB is exactly "1".
Loaded<TodoList> parse_todos(std::string_view text);
Loaded<TodoList> load_todos(const ReadDataFn& read);
bool save_todos(const TodoList& list, const WriteDataFn& write);

}  // namespace halvane::planner
