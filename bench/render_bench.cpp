// Hot paths of the renderer: blending text masks into the frame and finding
// a run in the text cache.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render/coverage_mask.h"
#include "render/text_cache.h"

using namespace halvane;
using namespace halvane::render;

namespace {

// Coverage that looks like text: mostly empty, stems at full coverage and
// anti-aliased edges between.
std::vector<uint8_t> text_like_coverage(int32_t w, int32_t h, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> c(static_cast<size_t>(w) * h, 0);
    for (auto& u : c) {
        const uint32_t r = rng() % 100;
        if (r < 15) u = 255;
        else if (r < 30) u = static_cast<uint8_t>(1 + rng() % 254);
    }
    return c;
}

// A panel at 150 %: a 1002 x 426 frame and 40 runs of text (tab labels,
// list rows, titles) of 24 to 36 pixels height.
void BM_BlendPanelText(benchmark::State& state) {
    const int32_t fw = 1002, fh = 426;
    std::vector<uint32_t> pixels(static_cast<size_t>(fw) * fh, 0xFF000000u);
    const PixelBuffer frame{pixels.data(), fw, fh, fw};
    std::vector<CoverageMask> runs;
    int64_t area = 0;
    for (int i = 0; i < 40; ++i) {
        const int32_t w = 120 + (i * 37) % 360;
        const int32_t h = 24 + (i % 3) * 6;
        const int32_t x = (i % 2) * 480 + 20;
        const int32_t y = (i / 2) * 20;
        runs.push_back(CoverageMask{RectI{x, y, x + w, y + h},
                                    text_like_coverage(w, h, static_cast<uint32_t>(i))});
        area += int64_t{w} * h;
    }
    const RectI clip = frame.bounds();
    for (auto _ : state) {
        for (const auto& m : runs) blend_mask(frame, m, clip, hex(0xF5F5F7));
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * area);
    state.counters["runs"] = static_cast<double>(runs.size());
}
BENCHMARK(BM_BlendPanelText);

// A steady frame: a run already in a cache of 150 entries, and in one of 384
// (just under the size that empties it), where every look-up of a tick used
// to walk the whole map for old entries.
void BM_TextCacheHit(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    TextCache cache;
    cache.set_tick(10);
    auto render = [](int32_t, int32_t, std::vector<uint8_t>&) {};
    for (int i = 0; i < entries; ++i) {
        std::u16string t = u"Track title number ";
        t += static_cast<char16_t>(u'A' + i % 26);
        t += static_cast<char16_t>(u'a' + i / 26);
        cache.get(0x1234, 0x8825, 300, 30, t, render);
    }
    cache.set_tick(11);  // the next frame
    const std::u16string probe = u"Track title number Mb";
    for (auto _ : state) {
        const auto& e = cache.get(0x1234, 0x8825, 300, 30, probe, render);
        benchmark::DoNotOptimize(&e);
    }
    if (cache.misses() != static_cast<uint64_t>(entries) || cache.size() != size_t(entries)) {
        state.SkipWithError("the probe was not a hit");
    }
}
BENCHMARK(BM_TextCacheHit)->Arg(150)->Arg(384);

}  // namespace
