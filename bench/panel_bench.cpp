// One frame of the open panel through the recording canvas, and the
// silhouette pass over an open frame at DpiScale 1.5.

#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "render/panel.h"
#include "render/recording_canvas.h"
#include "render/silhouette.h"

namespace {

using namespace halvane::render;

void BM_PaintOpenPanelFrame(benchmark::State& state) {
    RecordingCanvas canvas;
    canvas.ops.reserve(256);
    PanelState st;
    st.fractions.open = 1;
    st.fractions.media = 1;
    st.tabs.visible = 0x1FF;
    st.tabs.current_tab = halvane::Tab::FileShelf;
    st.tabs.switch_from = halvane::Tab::NowPlaying;
    st.tabs.switch_to = halvane::Tab::FileShelf;
    st.tabs.switch_progress = 0.6;  // both pages and the indicator in motion
    st.tabs.shelf_file_count = 12;
    st.tabs.timer_running = true;
    st.tabs.hover_target = 7;
    // One page painter for every slot: a rounded rectangle and one text line, both faded by
    // opacity and shifted by dx, as a sliding page would be.
    auto page = [](PaintContext& ctx, float opacity, float dx) {
        fill_round_rect(ctx, 24, 44, 72, 72, 14, ControlFill, opacity, dx);
        draw_text_line(ctx, FontSlot::Font14, "Title", TextPrimary, 112, 50, 300, 20,
                       TextAlign::Left, opacity, dx);
    };
    PanelPainters painters;
    // Each page slot gets a painter, so whichever pages the switch shows have something to draw.
    for (auto& painter : painters.pages) painter = PagePainter::of(page);
    for (auto _ : state) {
        // Cleared each iteration, so the ops counter read after the loop reflects one frame.
        canvas.clear();
        const PanelFrame f = paint_panel_frame(canvas, st, painters);
        benchmark::DoNotOptimize(f);
        benchmark::DoNotOptimize(canvas.ops.data());
    }
    state.counters["ops"] = static_cast<double>(canvas.ops.size());
}
BENCHMARK(BM_PaintOpenPanelFrame);

void BM_SilhouetteOpenAt150(benchmark::State& state) {
    // At 1.5 the frame is 810 x 366 pixels while the stride is 1002, so each row has 192 pixels
    // past the width.
    const int w = static_cast<int>(std::lround(540 * 1.5));
    const int h = static_cast<int>(std::lround(244 * 1.5));
    const int stride = static_cast<int>(std::ceil(668 * 1.5));
    // Filled once before timing, so after the first iteration the pass runs over pixels it has
    // already shaped.
    std::vector<uint32_t> px(static_cast<size_t>(stride) * static_cast<size_t>(h), 0xFF202020u);
    for (auto _ : state) {
        apply_silhouette(px.data(), w, h, stride, 1.0, 0.0, 1.5);
        benchmark::DoNotOptimize(px.data());
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = h;
}
BENCHMARK(BM_SilhouetteOpenAt150);

}  // namespace
