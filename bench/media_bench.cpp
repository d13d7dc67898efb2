// The album-art pipeline (decode, trim, fill to 136 x 136) on a large JPEG
// made at run time, and one media-worker poll that finds nothing new.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "base/image_decode.h"
#include "media/album_art.h"
#include "media/fake_broker.h"
#include "media/media_worker.h"

namespace {

using namespace halvane;

// Write callback for stb_image_write: context is the output vector and each chunk is appended in
// order, so the vector ends as the whole JPEG file.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A 1000 x 1000 photo-like JPEG of about 300 KB: gradients with fine texture.
std::vector<uint8_t> large_jpeg() {
    constexpr int kSide = 1000;
    std::vector<uint8_t> rgb(size_t{kSide} * kSide * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Advances the noise state per pixel; its top five bits give 0 to 31, minus 16, so
            // each channel is shifted by -16 to 15.
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 27) - 16;
            uint8_t* p = &rgb[(size_t(y) * kSide + x) * 3];
            // Red follows x, green y and blue the diagonal: at x = 400, y = 200 before noise that
            // gives 100, 50 and 60 + 75 = 135; clamp keeps noisy values inside 0 to 255.
            p[0] = uint8_t(std::clamp(x / 4 + n, 0, 255));
            p[1] = uint8_t(std::clamp(y / 4 + n, 0, 255));
            p[2] = uint8_t(std::clamp((x + y) / 8 + 60 + n, 0, 255));
        }
    std::vector<uint8_t> jpeg;
    // Three channels at quality 88; the writer's return value is not checked, so a failed write
    // leaves the vector empty and the benchmarks report a decode error.
    stbi_write_jpg_to_func(append, &jpeg, kSide, kSide, 3, rgb.data(), 88);
    return jpeg;
}

// Goal: within 40 ms per image.
void BM_AlbumArtFromJpeg(benchmark::State& state) {
    const std::vector<uint8_t> jpeg = large_jpeg();
    for (auto _ : state) {
        auto art = media::decode_album_art(jpeg);
        if (!art) state.SkipWithError("the JPEG did not decode");
        benchmark::DoNotOptimize(art);
    }
    state.counters["jpeg_kb"] = double(jpeg.size()) / 1024.0;
}
BENCHMARK(BM_AlbumArtFromJpeg)->Unit(benchmark::kMillisecond);

// The decoder's share of the above.
void BM_AlbumArtDecodeOnly(benchmark::State& state) {
    const std::vector<uint8_t> jpeg = large_jpeg();
    for (auto _ : state) {
        size_t bytes = 0;
        // Allows up to 64 MiB (64 << 20 bytes) and asks for 3 channels; the callback keeps the
        // span's size so the decoded pixels count as used.
        if (!decode_image_pixels(jpeg, size_t{64} << 20, 3, 0, 0,
                                 [&](std::span<const uint8_t> px) { bytes = px.size(); }))
            state.SkipWithError("the JPEG did not decode");
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_AlbumArtDecodeOnly)->Unit(benchmark::kMillisecond);

// Goal: within 20 microseconds; the art is read once, before timing.
void BM_WorkerPollNoChange(benchmark::State& state) {
    auto broker = std::make_shared<media::testing::FakeBroker>();
    for (const char* aumid : {"chrome", "Spotify.exe", "Microsoft.Edge_8wekyb3d8bbwe!App"}) {
        media::testing::FakeSession s;
        s.aumid = aumid;
        s.status = 5;
        s.title = "A Title";
        s.artist = "An Artist";
        s.album = "An Album";
        s.thumbnail = std::vector<uint8_t>{'B', 'M'};
        broker->sessions.push_back(s);
    }
    // Session 1 alone is set to kPlaybackPlaying; the other two keep status 5.
    broker->sessions[1].status = media::kPlaybackPlaying;
    media::StickySessionId sticky;
    media::MediaPoller poller(*broker, sticky);
    // This untimed first poll takes in the sessions and reads their art; its read count is the
    // baseline, and any timed poll that reads art again reports an error.
    benchmark::DoNotOptimize(poller.poll());
    const int reads = broker->thumbnail_read_count();
    for (auto _ : state) benchmark::DoNotOptimize(poller.poll());
    if (broker->thumbnail_read_count() != reads) state.SkipWithError("art was read again");
}
BENCHMARK(BM_WorkerPollNoChange)->Unit(benchmark::kMicrosecond);

}  // namespace
