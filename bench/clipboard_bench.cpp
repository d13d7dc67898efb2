// Clipboard capture work off the UI thread: accepting the largest bitmap and
// making its thumbnail, decoding the largest PNG into a CF_DIBV5; and, on the
// UI thread, inserting into a full history.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_payload.h"
#include "clipboard/clipboard_test_util.h"

namespace {

using namespace halvane::clipboard;

void BM_DibCapture_2_9MP(benchmark::State& state) {
    const std::vector<uint8_t> dib = testing::make_dib({124, 1000, -2900, 32, 3, 0xFF000000});
    for (auto _ : state) {
        auto image = make_dib_content(dib, kFormatDibV5);
        if (!image) state.SkipWithError("bitmap refused");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DibCapture_2_9MP)->Unit(benchmark::kMillisecond);

void BM_PngCapture_1000x1000(benchmark::State& state) {
    std::vector<uint8_t> rgba(1000 * 1000 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i / 4000);
    const std::vector<uint8_t> png = testing::make_png(1000, 1000, rgba);
    for (auto _ : state) {
        auto image = make_png_content(png);
        if (!image) state.SkipWithError("PNG refused");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_PngCapture_1000x1000)->Unit(benchmark::kMillisecond);

// A history of 20 texts, each new one evicting the oldest.
void BM_InsertIntoFullHistory(benchmark::State& state) {
    ClipboardHistory history;
    uint64_t n = 0;
    for (auto _ : state) {
        ClipboardText text;
        text.text = std::make_shared<const std::string>("entry " + std::to_string(++n));
        text.preview = *text.text;
        benchmark::DoNotOptimize(history.insert(std::move(text)));
    }
}
BENCHMARK(BM_InsertIntoFullHistory);

}  // namespace
