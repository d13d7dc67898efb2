// Clipboard capture work off the UI thread: accepting the largest bitmap and
// making its thumbnail, decoding the largest PNG into a CF_DIBV5; and, on the
// UI thread, inserting into a full history.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_page.h"
#include "clipboard/clipboard_payload.h"
#include "clipboard/clipboard_test_util.h"
#include "render/recording_canvas.h"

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

// The largest text the clipboard hands over: 65,535 units and the NUL.
void BM_TextConversion_131072(benchmark::State& state) {
    std::u16string units;
    for (size_t i = 0; i < 65'535; ++i) units.push_back(i % 61 == 60 ? u' ' : char16_t(u'a' + i % 26));
    units.push_back(0);
    const std::vector<uint8_t> block = testing::utf16_block(units);
    for (auto _ : state) {
        auto text = make_text_content(block);
        if (!text) state.SkipWithError("text refused");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TextConversion_131072)->Unit(benchmark::kMicrosecond);

// A screenshot as PNG: header checks, decode, CF_DIBV5 and thumbnail.
void BM_PngCapture_1920x1080(benchmark::State& state) {
    std::vector<uint8_t> rgba(size_t{1920} * 1080 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 7) / 4096);
    const std::vector<uint8_t> png = testing::make_png(1920, 1080, rgba);
    for (auto _ : state) {
        auto image = make_png_content(png);
        if (!image) state.SkipWithError("PNG refused");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_PngCapture_1920x1080)->Unit(benchmark::kMillisecond);

// Hands each started job a prepared result.
class ReadySystem final : public ClipboardSystem {
public:
    ClipboardFormats register_formats() override { return {1, 2, 3, 4}; }
    bool add_listener() override { return true; }
    void remove_listener() override {}
    uint32_t sequence_number() override { return ++sequence; }
    bool own_window_owns_clipboard() override { return false; }
    bool start_job(ClipboardJobStart start) override {
        if (result) start.link->deliver(*result);
        return true;
    }
    std::optional<ClipboardJobResult> result;
    uint32_t sequence = 0;
};

// A result that arrives into a full history whose newest entry is a 12 MB
// image differing only in its last byte: the duplicate test reads both
// buffers whole, then the memory limit evicts.
void BM_JobDoneIntoFullHistory_12MB(benchmark::State& state) {
    std::vector<uint8_t> bytes(kMaxImageBytes, 0x5A);
    const auto old_raw = std::make_shared<const std::vector<uint8_t>>(bytes);
    bytes.back() = 0x5B;
    const auto new_raw = std::make_shared<const std::vector<uint8_t>>(bytes);
    const auto image_of = [](std::shared_ptr<const std::vector<uint8_t>> raw) {
        ClipboardImage i;
        i.thumbnail.assign(64 * 48, 0xFF336699u);
        i.thumb_width = 64;
        i.thumb_height = 48;
        i.raw = std::move(raw);
        i.format = kFormatDib;
        return i;
    };
    ReadySystem system;
    ClipboardJobResult result;
    result.kind = ClipboardJobResult::Kind::Entry;
    result.content = image_of(new_raw);
    for (auto _ : state) {
        state.PauseTiming();
        ClipboardHistory history;
        history.set_mode(system, true, true);
        for (int i = 0; i < 19; ++i) {
            ClipboardText t;
            t.text = std::make_shared<const std::string>("text " + std::to_string(i));
            t.preview = *t.text;
            history.insert(std::move(t));
        }
        history.insert(image_of(old_raw));
        system.result = result;
        history.on_clipboard_update(system);
        state.ResumeTiming();
        benchmark::DoNotOptimize(history.on_job_done(system));
        state.PauseTiming();
        history = ClipboardHistory{};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JobDoneIntoFullHistory_12MB)->Unit(benchmark::kMillisecond);

// The Clipboard page with five text rows, one hovered, into the recording
// canvas.
void BM_ClipboardPagePaint_FiveRows(benchmark::State& state) {
    ReadySystem system;
    ClipboardHistory history;
    history.set_mode(system, true, false);
    for (int i = 0; i < 5; ++i)
        history.insert(*make_text_content_utf8("A copied line of text number " + std::to_string(i)));
    clipboard_hover(history, halvane::PointF{100, 90});
    halvane::render::RecordingCanvas canvas;
    for (auto _ : state) {
        canvas.clear();
        halvane::render::PaintContext ctx{canvas};
        clipboard_paint(ctx, history, 1.0f, 0.0f);
        benchmark::DoNotOptimize(canvas.ops.data());
    }
}
BENCHMARK(BM_ClipboardPagePaint_FiveRows)->Unit(benchmark::kMicrosecond);

}  // namespace
