#include <benchmark/benchmark.h>

#include "render/recording_canvas.h"
#include "shelf/shelf_page.h"

namespace {

using namespace halvane;

shelf::MetadataFn every_file_exists() {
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

// The periodic save's serialisation of a large shelf, and a start-up load.
void BM_ShelfFormatAndParse(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += (i % 4 == 0) ? "G\tC:\\Users\\me\\Documents\\a" + std::to_string(i) + ".txt\tC:\\b.txt\n"
                             : "F\tC:\\Users\\me\\Downloads\\file-" + std::to_string(i) + ".pdf\n";
    }
    const auto meta = every_file_exists();
    for (auto _ : state) {
        const auto items = shelf::parse_shelf(text, meta);
        benchmark::DoNotOptimize(shelf::format_shelf(items));
    }
}
BENCHMARK(BM_ShelfFormatAndParse);

}  // namespace
