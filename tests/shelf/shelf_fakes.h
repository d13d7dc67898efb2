#pragma once
// Fakes shared by the shelf tests: an in-memory file system and a host that
// records what the page asked of the window.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shelf/shelf_page.h"

namespace halvane::shelf::testing {

struct FakeFiles {
    std::map<std::string, FileMeta, std::less<>> files;

    void file(const std::string& path, uint64_t size = 10) { files[path] = FileMeta{false, false, size}; }
    void dir(const std::string& path) { files[path] = FileMeta{true, false, 0}; }

    MetadataFn fn() const {
        return [this](std::string_view p) -> std::optional<FileMeta> {
            const auto it = files.find(p);
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
    }
};

struct FakeHost final : ShelfHost {
    bool captured = false;
    bool outside = false;
    bool shelf_current = true;
    std::optional<PointF> cursor;
    std::vector<std::string> chosen;

    int captures = 0;
    int releases = 0;
    int invalidations = 0;
    int panel_closes = 0;
    int shelf_shows = 0;
    int dialogs = 0;
    std::vector<std::vector<std::string>> drag_outs;
    std::vector<std::string> opened;
    std::vector<std::string> revealed;

    void set_capture() override { captured = true, ++captures; }
    void release_capture() override { captured = false, ++releases; }
    bool cursor_outside_window() override { return outside; }
    void close_panel() override { ++panel_closes; }
    void request_drag_out(std::vector<std::string> paths) override { drag_outs.push_back(std::move(paths)); }
    void open_path(const std::string& p) override { opened.push_back(p); }
    void reveal_path(const std::string& p) override { revealed.push_back(p); }
    std::vector<std::string> choose_files() override { return ++dialogs, chosen; }
    void invalidate() override { ++invalidations; }
    bool shelf_tab_current() override { return shelf_current; }
    std::optional<PointF> cursor_page_position() override { return cursor; }
    void show_shelf_tab() override { ++shelf_shows; }
};

}  // namespace halvane::shelf::testing
