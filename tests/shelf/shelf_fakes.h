/*
 * In-memory pieces for the shelf tests. FakeFiles maps paths to metadata and hands out a
 * MetadataFn that looks paths up in that map. FakeHost implements ShelfHost: its flags hold the
 * answers the page reads, and its counters and vectors record every call the page makes.
 * ShelfPageTest builds one ShelfPage over both, with six known files.
 */
#pragma once
// Fakes shared by the shelf tests: an in-memory file system, a host that
// records what the page asked of the window, and a page over both.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shelf/shelf_page.h"

namespace halvane::shelf::testing {

struct FakeFiles {
    // std::less<> makes the map transparent, so find can take the std::string_view that the
    // MetadataFn receives without building a std::string.
    std::map<std::string, FileMeta, std::less<>> files;

    // A plain entry with both flags clear; the size defaults to 10 bytes.
    void file(const std::string& path, uint64_t size = 10) { files[path] = FileMeta{false, false, size}; }
    void dir(const std::string& path) { files[path] = FileMeta{true, false, 0}; }

    // The lambda captures this, not a copy of the map, so paths added after fn() is called are
    // still found. The FakeFiles must outlive every function it hands out.
    MetadataFn fn() const {
        return [this](std::string_view p) -> std::optional<FileMeta> {
            const auto it = files.find(p);
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
    }
};

struct FakeHost final : ShelfHost {
    // The test sets these before the page asks; captured is also flipped by set_capture and
    // release_capture.
    bool captured = false;
    bool outside = false;
    bool shelf_current = true;
    std::optional<PointF> cursor;
    std::vector<std::string> chosen;

    // Each counter goes up by one per host call, so tests can check both that a call happened and
    // how often.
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
    // Counts the dialog and returns a copy of chosen, so every call gives the same selection.
    std::vector<std::string> choose_files() override { return ++dialogs, chosen; }
    void invalidate() override { ++invalidations; }
    bool shelf_tab_current() override { return shelf_current; }
    std::optional<PointF> cursor_page_position() override { return cursor; }
    void show_shelf_tab() override { ++shelf_shows; }
};

// A shelf over a fake file system with a few known files.
class ShelfPageTest : public ::testing::Test {
protected:
    // files is declared before page, so it is built first and fn() can be taken here. The six
    // files are added afterwards, which works because look-ups happen at call time.
    ShelfPageTest() : page(files.fn()) {
        for (const char* p : {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt", "C:\\e.txt",
                              "C:\\f.txt"})
            files.file(p);
    }
    void add(std::vector<std::string> paths) { page.add_paths(paths, host); }
    std::vector<std::string> paths_of(const std::vector<ShelfItem>& items) {
        std::vector<std::string> out;
        // A group shows as "G:" plus its member count, so a group of two reads "G:2".
        for (const auto& it : items) out.push_back(it.is_group() ? "G:" + std::to_string(it.members.size()) : it.path);
        return out;
    }
    // Centre of card i of the shown strip.
    PointF card_centre(size_t i) {
        // Adding 60 gives the centre of a 120-wide card. y 130 lies inside the card band 62..180
        // that HitRules checks.
        return PointF{card_x(page.shown().size(), i, page.scroll) + 60, 130};
    }

    FakeFiles files;
    FakeHost host;
    ShelfPage page;
};

}  // namespace halvane::shelf::testing
