// Speed goals: the toast scan at 100 MB/s or more, on an ordinary toast and on
// a hostile 1 MiB payload; the covering statistic over its five rectangles at
// DpiScale 2 within 50 microseconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fullscreen/fullscreen.h"
#include "notifications/toast.h"

namespace {

using namespace halvane;

std::string ordinary_toast() {
    std::string x = "<toast launch=\"app-defined\"><visual><binding template=\"ToastGeneric\">";
    x += "<text>Meeting moved to 3 pm &amp; room 4</text>";
    while (x.size() < 4000) x += "<text>Some longer body text of the message, with &quot;quotes&quot;</text>";
    x += "<image placement=\"appLogoOverride\" hint-crop=\"circle\" src=\"file:///C:/a%20b.png\"/>";
    x += "</binding></visual></toast>";
    return x;
}

std::string hostile_toast() {
    std::string x = "<binding>";
    // Each unit packs bare ampersands into an attribute and the text, a control-character
    // reference, and an image tag left open.
    const std::string unit = "<text a=\"&&&&&&&&&&&&\">&#x1;&amp;&&&&&&&&&&&&&&&&&&&&&&&&&</text><image ";
    while (x.size() + unit.size() < notify::kMaxPayloadBytes) x += unit;
    return x;
}

// The payload is taken by value: BENCHMARK_CAPTURE builds each string once, at registration, not
// per iteration.
void BM_ParseToast(benchmark::State& state, std::string payload) {
    for (auto _ : state) benchmark::DoNotOptimize(notify::parse_toast(payload));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size()));
}
BENCHMARK_CAPTURE(BM_ParseToast, ordinary_4k, ordinary_toast());
BENCHMARK_CAPTURE(BM_ParseToast, hostile_1mib, hostile_toast());

void BM_CoveringStatistic(benchmark::State& state) {
    const fullscreen::CoverArea area = fullscreen::cover_area(320, 2.0, 3840, true);
    std::vector<std::vector<uint32_t>> samples;
    uint32_t seed = 1;
    for (const RectI& r : area.samples) {
        // One buffer per sample rectangle, its height taken as bottom minus top.
        std::vector<uint32_t> px(size_t(r.width()) * size_t(r.bottom - r.top));
        for (uint32_t& p : px) {
            seed = seed * 1664525u + 1013904223u;
            // Masked to 24 bits, so every pixel gets a pseudo-random colour and a zero top byte.
            p = (seed >> 8) & 0xFFFFFF;
        }
        samples.push_back(std::move(px));
    }
    for (auto _ : state) {
        // The bitwise or does not short-circuit, so every sample is scanned even after one shows
        // content.
        bool any = false;
        for (const auto& px : samples) any |= fullscreen::shows_content(px);
        benchmark::DoNotOptimize(any);
    }
}
BENCHMARK(BM_CoveringStatistic);

// The same areas plain white (nothing decided early), and as white with one
// pixel in ten dark, as text would be.
void BM_CoveringStatisticPlainAndText(benchmark::State& state) {
    const fullscreen::CoverArea area = fullscreen::cover_area(320, 2.0, 3840, true);
    std::vector<std::vector<uint32_t>> samples;
    for (const RectI& r : area.samples) {
        std::vector<uint32_t> px(size_t(r.width()) * size_t(r.bottom - r.top), 0xFFFFFF);
        // Arg 1 darkens every tenth pixel starting at index 0; Arg 0 leaves the areas all white.
        if (state.range(0) == 1)
            for (size_t i = 0; i < px.size(); i += 10) px[i] = 0x202020;
        samples.push_back(std::move(px));
    }
    for (auto _ : state) {
        bool any = false;
        for (const auto& px : samples) any |= fullscreen::shows_content(px);
        benchmark::DoNotOptimize(any);
    }
}
BENCHMARK(BM_CoveringStatisticPlainAndText)->Arg(0)->Arg(1);

}  // namespace
