/*
 * Times the shelf page: painting six cards with one hovered, dropping 2000 new paths onto a shelf
 * that already holds 2000, and a parse and format round trip of the saved text. Every item's
 * metadata comes from every_file_exists, so no benchmark touches the disk, and the drop uses a
 * host whose callbacks do nothing, so only add_paths's own work is measured.
 */
#include <benchmark/benchmark.h>

#include "render/recording_canvas.h"
#include "shelf/shelf_page.h"

namespace {

using namespace halvane;

shelf::MetadataFn every_file_exists() {
    // Answers every path with the same FileMeta, so item creation and parsing never ask the file
    // system.
    return [](std::string_view) { return std::optional<shelf::FileMeta>(shelf::FileMeta{false, false, 123456}); };
}

// One frame of the shelf page with six cards, one hovered.
void BM_ShelfPaintSixCards(benchmark::State& state) {
    shelf::ShelfPage page(every_file_exists());
    for (const char* p : {"C:\\a\\report.pdf", "C:\\a\\photo.png", "C:\\a\\song.mp3",
                          "C:\\a\\main.cpp", "C:\\a\\backup.zip", "C:\\a\\quarterly-report-final.xlsx"})
        page.items.push_back(shelf::make_item(p, every_file_exists()));
    page.hover_card = 2;
    render::RecordingCanvas canvas;
    render::PaintContext ctx{canvas};
    for (auto _ : state) {
        canvas.clear();
        shelf::paint_shelf(ctx, page, 1, 0);
        benchmark::DoNotOptimize(canvas.ops.data());
    }
}
BENCHMARK(BM_ShelfPaintSixCards);

// A drop of 2000 new paths onto a shelf that already holds 2000 items.
void BM_ShelfLargeDrop(benchmark::State& state) {
    // Each ShelfHost callback is a no-op or a fixed answer: the cursor is never outside, the shelf
    // tab is always current and no cursor position is given.
    struct NoWindow final : shelf::ShelfHost {
        void set_capture() override {}
        void release_capture() override {}
        bool cursor_outside_window() override { return false; }
        void close_panel() override {}
        void request_drag_out(std::vector<std::string>) override {}
        void open_path(const std::string&) override {}
        void reveal_path(const std::string&) override {}
        std::vector<std::string> choose_files() override { return {}; }
        void invalidate() override {}
        bool shelf_tab_current() override { return true; }
        std::optional<PointF> cursor_page_position() override { return std::nullopt; }
        void show_shelf_tab() override {}
    } host;
    std::vector<std::string> existing, dropped;
    for (int i = 0; i < 2000; ++i) {
        existing.push_back("C:\\Users\\me\\Downloads\\old-" + std::to_string(i) + ".pdf");
        dropped.push_back("C:\\Users\\me\\Downloads\\new-" + std::to_string(i) + ".pdf");
    }
    for (auto _ : state) {
        // add_paths changes the page, so each pass rebuilds a fresh page with the 2000 existing
        // items while the clock is paused; only the second drop is timed.
        state.PauseTiming();
        shelf::ShelfPage page(every_file_exists());
        page.add_paths(existing, host);
        state.ResumeTiming();
        benchmark::DoNotOptimize(page.add_paths(dropped, host));
    }
}
BENCHMARK(BM_ShelfLargeDrop)->Unit(benchmark::kMillisecond);

// The periodic save's serialisation of a large shelf, and a start-up load.
void BM_ShelfFormatAndParse(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        // Every fourth line is a G line with two tab-separated paths and the rest are F lines with
        // one: 50 G and 150 F lines in all.
        text += (i % 4 == 0) ? "G\tC:\\Users\\me\\Documents\\a" + std::to_string(i) + ".txt\tC:\\b.txt\n"
                             : "F\tC:\\Users\\me\\Downloads\\file-" + std::to_string(i) + ".pdf\n";
    }
    const auto meta = every_file_exists();
    for (auto _ : state) {
        // Parsed and formatted each pass, so the time covers both a load and a save.
        const auto items = shelf::parse_shelf(text, meta);
        benchmark::DoNotOptimize(shelf::format_shelf(items));
    }
}
BENCHMARK(BM_ShelfFormatAndParse);

}  // namespace
