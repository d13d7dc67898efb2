/*
 * Times the screenshot feature's hot paths against the goals stated above each benchmark: encoding
 * a 4K RGB screen to PNG, making a thumbnail of that file, rescanning 200 unchanged files and
 * painting a 32-card gallery page. The encoder and the thumbnail each have baselines beside them:
 * stb_image_write and zlib level-1 compression for the encoder, and plain zlib inflation of the
 * same file's image data for the thumbnail. Every 4K benchmark reads the one fixture screen from
 * screen(), scans run against a FakeScanFs, and painting records into a RecordingCanvas.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "render/recording_canvas.h"
#include "screenshots/fake_scan_fs.h"
#include "screenshots/gallery.h"
#include "screenshots/gallery_paint.h"
#include "screenshots/png_encoder.h"
#include "screenshots/scan.h"
#include "screenshots/screen_fixture.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace halvane;
using namespace halvane::screenshots;

// The 3840 x 2160 fixture is built on the first call as a function-local static, so its cost stays
// outside every timed loop and all 4K benchmarks work on the same bytes.
const std::vector<uint8_t>& screen() {
    static const std::vector<uint8_t> px = fixture::screen_rgb(3840, 2160);
    return px;
}

// The saver's encoder on a 4K screen (goal: at most 150 ms).
void BM_EncodeScreen4K(benchmark::State& state) {
    // Holds only the last encoding's size, reported as a counter so a change in compression shows
    // next to the time.
    size_t bytes = 0;
    for (auto _ : state) {
        const auto png = encode_png(screen(), 3840, 2160);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodeScreen4K)->Unit(benchmark::kMillisecond);

// For comparison: stb_image_write at its default level, and zlib level 1 alone.
void BM_StbWriteScreen4K(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        int len = 0;
        // A stride of 3840 * 3 and 3 components describe the same tightly packed RGB rows the
        // encoder gets; stb allocates the result, so it is released with STBIW_FREE.
        unsigned char* png = stbi_write_png_to_mem(screen().data(), 3840 * 3, 3840, 2160, 3, &len);
        bytes = size_t(len);
        STBIW_FREE(png);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_StbWriteScreen4K)->Unit(benchmark::kMillisecond);

void BM_ZlibLevel1Screen4K(benchmark::State& state) {
    // Sized to compressBound once so compress2 always has room and no allocation falls inside the
    // timed loop.
    std::vector<uint8_t> out(compressBound(uLong(screen().size())));
    for (auto _ : state) {
        // Reset each pass because compress2 writes the compressed length back into n.
        uLongf n = uLongf(out.size());
        compress2(out.data(), &n, screen().data(), uLong(screen().size()), 1);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ZlibLevel1Screen4K)->Unit(benchmark::kMillisecond);

// The thumbnail of the 4K screenshot file.
void BM_ThumbnailScreen4K(benchmark::State& state) {
    // Encoded once outside the loop, so only make_thumbnail is timed.
    const auto png = encode_png(screen(), 3840, 2160);
    for (auto _ : state) benchmark::DoNotOptimize(make_thumbnail(png));
}
BENCHMARK(BM_ThumbnailScreen4K)->Unit(benchmark::kMillisecond);

// For comparison with the thumbnail: zlib inflating the same file's image
// data (goal: the thumbnail within twice this plus 25 ms of scaling).
void BM_ZlibInflateScreen4K(benchmark::State& state) {
    const auto png = encode_png(screen(), 3840, 2160);
    std::vector<uint8_t> idat;
    // Walks the chunks after the 8-byte signature: each has a 4-byte big-endian length, a 4-byte
    // type, the data and a 4-byte CRC, hence the 12 bytes in the bound and the step. All IDAT data
    // is joined into one zlib stream. Example: IHDR at 8 with length 13 moves at to 8 + 13 + 12 =
    // 33.
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t n = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 |
                         size_t(png[at + 2]) << 8 | size_t(png[at + 3]);
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            idat.insert(idat.end(), png.begin() + long(at + 8), png.begin() + long(at + 8 + n));
        at += n + 12;
    }
    // Sized for 8-bit RGB rows with a leading filter byte: (3840 * 3 + 1) * 2160 = 24,885,360
    // bytes.
    std::vector<uint8_t> raw((3840 * 3 + 1) * 2160);
    for (auto _ : state) {
        uLongf n = uLongf(raw.size());
        if (uncompress(raw.data(), &n, idat.data(), uLong(idat.size())) != Z_OK)
            state.SkipWithError("the image data did not inflate");
        benchmark::DoNotOptimize(raw.data());
    }
}
BENCHMARK(BM_ZlibInflateScreen4K)->Unit(benchmark::kMillisecond);

// A rescan of 200 unchanged files (goal: at most 10 ms).
void BM_RescanTwoHundredUnchanged(benchmark::State& state) {
    testing::FakeScanFs fs;
    const std::vector<uint8_t> rgb(64 * 64 * 3, 0x55);
    const auto png = encode_png(rgb, 64, 64);
    for (int i = 0; i < 200; ++i) fs.add("C:/Shots", "shot" + std::to_string(i) + ".png", i, png);
    ScanRequest req;
    // A first scan outside the loop supplies req.previous, so every timed scan meets the same 200
    // files unchanged.
    req.previous = run_scan(fs, req).items;
    for (auto _ : state) benchmark::DoNotOptimize(run_scan(fs, req));
}
BENCHMARK(BM_RescanTwoHundredUnchanged)->Unit(benchmark::kMicrosecond);

// One frame of the page with 32 cards (goal: at most 5 us).
void BM_GalleryPaint32(benchmark::State& state) {
    testing::FakeScanFs fs;
    for (int i = 0; i < 32; ++i) fs.add("C:/Shots", "shot" + std::to_string(i) + ".png", i, {});
    ScreenshotGallery g;
    ScanRequest req;
    req.limit = 32;
    g.items = run_scan(fs, req).items;
    // All cards selected and one hovered, so the frame paints both states.
    g.on_select_all();
    g.hover_index = 1;
    render::RecordingCanvas canvas;
    render::PaintContext ctx{canvas};
    for (auto _ : state) {
        // Cleared before each paint so ops hold one frame and do not grow across iterations.
        canvas.clear();
        paint_gallery(ctx, g, 1, 0);
        benchmark::DoNotOptimize(canvas.ops.data());
    }
}
BENCHMARK(BM_GalleryPaint32);

}  // namespace
