#include <gtest/gtest.h>

#include "planner/todos.h"

namespace halvane::planner {
namespace {

TEST(TodoFile, LoadThenSaveBytes) {
    const struct {
        const char* text;
        const char* saved;
        bool partial;
    } cases[] = {
        {"", "", false},
        {"1\tBuy milk\n0\tCall Ann\n", "1\tBuy milk\n0\tCall Ann\n", false},
        {"x\tBuy milk\n", "0\tBuy milk\n", false},
        {"1\tCRLF\r\n0\tlast without break", "1\tCRLF\n0\tlast without break\n", false},
        {"1\ttwo CRs\r\r\n0\t\r\n", "1\ttwo CRs\n", true},
        {"no tab\n1\tkept\n", "1\tkept\n", true},
        {"1\t   \n0\t\n", "", true},
        {"1\t\tleading tab\n", "1\t\tleading tab\n", false},
        {"11\tnot done\n 1\tnor this\n", "0\tnot done\n0\tnor this\n", false},
        {"1\t  spaced  \n", "1\t  spaced  \n", false},
        {"0\ta\tb\n", "0\ta\tb\n", false},
        {"1\t\xFF\xFE\n1\t\xD0\x9C\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE\n",
         "1\t\xD0\x9C\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE\n", true},
        {"\n\r\n\n", "", false},
    };
    // Each case parses and then formats again, so a line is judged by what survives the round
    // trip. A flag other than exactly "1" is kept as not done, as with "x", "11" and " 1". Empty
    // lines, including a bare CR LF, vanish without setting partial. Partial is expected whenever
    // a line with content is dropped.
    for (const auto& c : cases) {
        const Loaded<TodoList> loaded = parse_todos(c.text);
        EXPECT_EQ(format_todos(loaded.items), c.saved) << c.text;
        EXPECT_EQ(loaded.partial, c.partial) << c.text;
    }
}

TEST(TodoList, AddRefusesBlankText) {
    TodoList list;
    EXPECT_FALSE(add_todo(list, ""));
    EXPECT_FALSE(add_todo(list, "    "));
    EXPECT_TRUE(add_todo(list, " a "));
    // Only the blank check trims: the stored text keeps its spaces.
    EXPECT_EQ(list, (TodoList{{" a ", false}}));
}

TEST(TodoList, ClearDoneAndFirstRow) {
    TodoList list = {{"a", true}, {"b", false}, {"c", true}};
    EXPECT_TRUE(clear_done(list));
    EXPECT_EQ(list, (TodoList{{"b", false}}));
    EXPECT_FALSE(clear_done(list));

    const struct {
        size_t first, count, clamped;
    } cases[] = {{0, 0, 0}, {3, 4, 0}, {3, 5, 1}, {1, 9, 1}, {9, 9, 5}};
    // The cases fit min(first, count - 4) floored at 0. For example, first 9 of 9 rows gives 5,
    // and first 3 of 4 rows gives 0.
    for (const auto& c : cases) EXPECT_EQ(clamp_first_row(c.first, c.count), c.clamped);
}

TEST(TodoFile, Callbacks) {
    std::string written;
    // The save callback receives the file name and the formatted bytes, and its true result
    // becomes save_todos's result.
    EXPECT_TRUE(save_todos({{"a", true}}, [&](std::string_view name, std::string_view bytes) {
        EXPECT_EQ(name, "todos.txt");
        written = bytes;
        return true;
    }));
    EXPECT_EQ(written, "1\ta\n");
    const Loaded<TodoList> loaded =
        load_todos([&](std::string_view, uint64_t) -> std::optional<std::string> { return written; });
    EXPECT_EQ(loaded.items, (TodoList{{"a", true}}));
    // A loader that returns no bytes yields an empty list rather than an error.
    EXPECT_TRUE(load_todos([](std::string_view, uint64_t) { return std::optional<std::string>{}; }).items.empty());
}

}  // namespace
}  // namespace halvane::planner
