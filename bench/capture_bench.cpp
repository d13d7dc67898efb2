// The area capture's pixel work at 3840 x 2160: the darkened copy made once
// when the selection window opens, and the cut-out of a full-screen
// selection handed to the saver. Goal: each at most 15 ms on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "capture/crop.h"

namespace {

using namespace halvane;

constexpr int32_t kWidth = 3840;
constexpr int32_t kHeight = 2160;

std::vector<uint32_t> noise_screen() {
    std::vector<uint32_t> px(size_t(kWidth) * size_t(kHeight));
    uint32_t x = 0x9E3779B9u;
    for (uint32_t& p : px) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        p = 0xFF000000u | (x & 0xFFFFFF);
    }
    return px;
}

void BM_CaptureDarken4K(benchmark::State& state) {
    const std::vector<uint32_t> src = noise_screen();
    std::vector<uint32_t> dst(src.size());
    for (auto _ : state) {
        capture::darken(src.data(), dst.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CaptureDarken4K)->Unit(benchmark::kMillisecond);

void BM_CaptureCropFullScreen4K(benchmark::State& state) {
    const std::vector<uint32_t> src = noise_screen();
    for (auto _ : state) {
        std::vector<uint8_t> rgb =
            capture::crop_rgb(src.data(), kWidth, kHeight, kWidth, RectI{0, 0, kWidth, kHeight});
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_CaptureCropFullScreen4K)->Unit(benchmark::kMillisecond);

}  // namespace
