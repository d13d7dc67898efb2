// The portable share of one whole frame at 100 % and 150 %: clearing the
// frame, blending the coverage masks of every text run and icon the frame
// draws, making it opaque and cutting the silhouette. The runs and icons are
// those of the real open panel on the File Shelf page (and of the collapsed
// notch), recorded from the notch's own paint; their masks have the device
// size the Windows renderer would give them, filled with text-like coverage.
// GDI+ shapes and GDI rasterising are the platform's share and are timed on
// Windows by tools/frame_timer_win.cpp.

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/notch_app.h"
#include "base/clock.h"
#include "notch/geometry.h"
#include "render/coverage_mask.h"
#include "render/frame_surface.h"
#include "render/recording_canvas.h"
#include "render/silhouette.h"
#include "render/text_cache.h"
#include "shelf/shelf.h"
#include "support/fake_host.h"

namespace {

using namespace halvane;
using namespace halvane::render;

std::vector<uint8_t> text_like_coverage(int32_t w, int32_t h, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> c(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (auto& u : c) {
        const uint32_t r = rng() % 100;
        if (r < 15) u = 255;
        else if (r < 30) u = static_cast<uint8_t>(1 + rng() % 254);
    }
    return c;
}

struct RecordedFrame {
    int32_t width = 0;   // device pixels
    int32_t height = 0;
    double open = 0;
    std::vector<CoverageMask> masks;
};

// Paints one settled frame of the notch's logic through the recording canvas
// and turns its text runs and icons into masks of their device size.
RecordedFrame record_frame(double scale, bool open) {
    testing::FakeHost host;
    ManualClock clock;
    clock.set(1000);
    AppConfig config;
    config.dpi_scale = scale;
    config.tabs.visible = 0x1FF;
    config.tabs.selected = Tab::FileShelf;
    NotchApp app(host, clock, config);
    host.app = &app;
    const shelf::MetadataFn meta = [](std::string_view p) -> std::optional<shelf::FileMeta> {
        shelf::FileMeta m;
        m.is_directory = p.find('.') == std::string_view::npos;
        m.size = 1536 + p.size() * 40000;
        return m;
    };
    for (const char* p : {"C:\\Users\\me\\Documents\\Quarterly report 2024.docx",
                          "C:\\Users\\me\\Pictures\\Holiday\\IMG_2041.jpg",
                          "C:\\Users\\me\\Music\\Demo track.flac",
                          "C:\\Users\\me\\Projects\\notch\\src\\main.cpp",
                          "C:\\Users\\me\\Downloads\\archive-final.zip",
                          "C:\\Users\\me\\Desktop\\Screens"}) {
        app.state().shelf.items.push_back(shelf::make_item(p, meta));
    }
    if (open) app.open_panel();
    for (int i = 0; i < 180; ++i) {
        clock.advance(1.0 / 60.0);
        app.on_tick();
    }
    RecordingCanvas canvas;
    app.paint(canvas);

    RecordedFrame f;
    const notch::Placement p = notch::compute_placement(
        notch::notch_size(app.state().anim.fractions()), scale, 1920);
    f.width = p.width;
    f.height = p.height;
    f.open = app.state().anim.open.value;
    uint32_t seed = 1;
    for (const DrawOp& op : canvas.ops) {
        RectI r{};
        if (op.kind == OpKind::Text) {
            r = text_box_pixels(op.rect, float(scale));
        } else if (op.kind == OpKind::Icon) {
            // The icon's ink lies inside its 18 x 18 box.
            r = text_box_pixels(RectF{op.rect.x + 1, op.rect.y + 1, 16, 16}, float(scale));
        } else {
            continue;
        }
        if (r.width() <= 0 || r.height() <= 0) continue;
        f.masks.push_back(CoverageMask{r, text_like_coverage(r.width(), r.height(), seed++)});
    }
    return f;
}

void run_frame(benchmark::State& state, bool open) {
    const double scale = double(state.range(0)) / 100.0;
    const RecordedFrame rec = record_frame(scale, open);
    const SizeI surface = frame_surface_size(float(scale));
    std::vector<uint32_t> pixels(static_cast<size_t>(surface.w) * static_cast<size_t>(surface.h));
    const PixelBuffer frame{pixels.data(), surface.w, surface.h, surface.w};
    const RectI clip{0, 0, rec.width, rec.height};
    int64_t mask_pixels = 0;
    for (const CoverageMask& m : rec.masks) mask_pixels += int64_t{m.rect.width()} * m.rect.height();
    for (auto _ : state) {
        fill_pixels(frame, rec.width, rec.height, 0xFF000000u);
        for (const CoverageMask& m : rec.masks) blend_mask(frame, m, clip, hex(0xF5F5F7));
        make_opaque(frame, rec.width, rec.height);
        apply_silhouette(frame.pixels, rec.width, rec.height, frame.stride, rec.open, 0.0, scale);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["masks"] = double(rec.masks.size());
    state.counters["mask_px"] = double(mask_pixels);
    state.counters["frame_px"] = double(rec.width) * rec.height;
}

// The open panel on the File Shelf page at 100 % and 150 %.
void BM_PortableShareOpenFrame(benchmark::State& state) { run_frame(state, true); }
BENCHMARK(BM_PortableShareOpenFrame)->Arg(100)->Arg(150)->Unit(benchmark::kMicrosecond);

// The collapsed notch (clock only) at 100 % and 150 %.
void BM_PortableShareCollapsedFrame(benchmark::State& state) { run_frame(state, false); }
BENCHMARK(BM_PortableShareCollapsedFrame)->Arg(100)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace
