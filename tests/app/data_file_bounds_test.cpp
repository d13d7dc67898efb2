// Every data file is read up to a stated size. A file of exactly that size
// loads; one byte more and it is treated as an unreadable file: its owner
// carries on with the defaults, and the user's bytes are not lost to the
// next save (the data folder keeps them in a side file; templates.json is
// never written over; a lyrics cache file is a miss that the next answer
// replaces).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/data_folder.h"
#include "app/edition.h"
#include "app/settings.h"
#include "base/file_io.h"
#include "lyrics/lyrics_cache.h"
#include "planner/calendar.h"
#include "planner/todos.h"
#include "screenshots/screenshots_file.h"
#include "shelf/shelf_file.h"
#include "shelf/shelf_page.h"
#include "templates/template_store.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// What a later save does to a file that was too large to load.
enum class AfterSave {
    SideFile,   // the data folder moves it to a side file first
    Untouched,  // its owner does not write over it
    Replaced,   // a cache entry: the next answer replaces it
};

const std::string kLyricsFile = "lyrics/" + cache_file_name("Song", "Artist");

struct Row {
    std::string file;  // relative to the data folder
    uint64_t bound;
    std::string head;  // valid contents, padded with `pad` up to the size tried
    char pad;
    // Whether the contents came through the owner's loader.
    std::function<bool(const DataFolder&)> loads;
    AfterSave after_save;
};

DataFileReader text_reader(const DataFolder& folder) {
    return [&folder](std::string_view name, uint64_t max) { return folder.read(name, max); };
}

// The planner takes the bytes without the UTF-8 check, as the app does.
planner::ReadDataFn planner_reader(const DataFolder& folder) {
    return [&folder](std::string_view name, uint64_t max) { return folder.read_bytes(name, max); };
}

templates::TemplateFileAccess template_files(const DataFolder& folder) {
    return templates::template_file_access(path_to_utf8(*folder.path(templates::kTemplatesFileName)));
}

std::vector<Row> rows() {
    return {
        {"settings.txt", kMaxSettingsFileBytes, "clock_24h=0\n", '\n',
         [](const DataFolder& f) { return !load_settings(f).clock_24h; }, AfterSave::SideFile},
        {"edition.txt", kMaxEditionFileBytes, "online_lyrics=1\n", '\n',
         [](const DataFolder& f) { return load_edition(text_reader(f)).online_lyrics; },
         AfterSave::SideFile},
        // One long path: blank lines would cost the test seconds.
        {"shelf.txt", shelf::kMaxShelfFileBytes, "F\tC:\\", 'a',
         [](const DataFolder& f) {
             shelf::ShelfPage page([](std::string_view) { return shelf::FileMeta{}; });
             page.load(text_reader(f));
             return page.items.size() == 1;
         },
         AfterSave::SideFile},
        {"todos.txt", planner::kMaxTodosFileBytes, "0\tBuy milk", ' ',
         [](const DataFolder& f) { return planner::load_todos(planner_reader(f)).items.size() == 1; },
         AfterSave::SideFile},
        {"calendar.txt", planner::kMaxCalendarFileBytes, "1\t2026-03-05\t09:30\t10:00\tReview\t", ' ',
         [](const DataFolder& f) {
             return planner::load_calendar(planner_reader(f)).items.size() == 1;
         },
         AfterSave::SideFile},
        {"screenshots.json", screenshots::kMaxScreenshotsFileBytes, "{\"folder\":null,\"limit\":9}", ' ',
         [](const DataFolder& f) {
             return screenshots::load_screenshot_settings(text_reader(f)).limit == 9;
         },
         AfterSave::SideFile},
        {"templates.json", templates::kMaxFileBytes,
         "[{\"favorite\":false,\"name\":\"A\",\"text\":\"B\"}]", ' ',
         [](const DataFolder& f) {
             templates::TemplateStore store;
             store.load(template_files(f));
             return !store.load_failed && store.templates.size() == 1;
         },
         AfterSave::Untouched},
        {kLyricsFile, kMaxCacheFileBytes, "#plain\n", 'x',
         [](const DataFolder& f) { return read_cache(f.root(), "Song", "Artist", 0).has_value(); },
         AfterSave::Replaced},
    };
}

class DataFileBounds : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() /
                ("halvane-bounds-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(base_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(base_, ec);
    }

    static std::string sized(const Row& row, uint64_t size) {
        std::string bytes = row.head;
        bytes.resize(size, row.pad);
        return bytes;
    }
    static void put(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string bytes_of(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path base_;
};

TEST_F(DataFileBounds, AFileOverItsBoundLoadsAsAnUnreadableOne) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.file);
        {
            // Exactly at the bound: read as usual.
            fs::remove_all(base_);
            const DataFolder folder{base_};
            put(*folder.path(row.file), sized(row, row.bound));
            EXPECT_TRUE(row.loads(folder));
        }
        fs::remove_all(base_);
        const DataFolder folder{base_};
        const fs::path file = *folder.path(row.file);
        const std::string big = sized(row, row.bound + 1);
        put(file, big);
        EXPECT_FALSE(row.loads(folder));

        switch (row.after_save) {
        case AfterSave::SideFile: {
            ASSERT_TRUE(folder.write(row.file, "new\n"));
            EXPECT_EQ(bytes_of(file), "new\n");
            const fs::path side = *folder.path(DataFolder::side_file_name(row.file, 1));
            EXPECT_TRUE(bytes_of(side) == big) << "the user's bytes are kept";
            break;
        }
        case AfterSave::Untouched: {
            templates::TemplateStore store;
            const templates::TemplateFileAccess files = template_files(folder);
            store.load(files);
            auto added = templates::make_template("C", "D", false);
            ASSERT_TRUE(added);
            EXPECT_FALSE(store.add(files, std::move(*added)));
            EXPECT_TRUE(bytes_of(file) == big) << "the file is not written over";
            break;
        }
        case AfterSave::Replaced:
            EXPECT_TRUE(write_cache(folder.root(), "Song", "Artist",
                                    LyricsState{LyricsKind::Instrumental, {}}, 0));
            EXPECT_TRUE(row.loads(folder));
            break;
        }
    }
}

}  // namespace
}  // namespace halvane
