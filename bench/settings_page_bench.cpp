#include <benchmark/benchmark.h>

#include "render/recording_canvas.h"
#include "settings_page/settings_paint.h"

namespace {

using namespace halvane;

// One frame of the Settings page while a shortcut is being captured, one
// knob moving and a row hovered. The goal is at most 5 us a paint.
void BM_SettingsPagePaint(benchmark::State& state) {
    settings_page::SettingsView view;
    view.settings.shortcut_modifiers = 7;
    view.settings.shortcut_key = '0';
    view.knobs = {1, 0.5, 1, 1, 0, 1, 0};
    view.hover = settings_page::kElemClock24h;
    view.banners_unavailable = true;
    render::RecordingCanvas canvas;
    render::PaintContext ctx{canvas};
    for (auto _ : state) {
        canvas.clear();
        settings_page::paint_settings_page(ctx, view, 1, 0);
        benchmark::DoNotOptimize(canvas.ops.data());
    }
}
BENCHMARK(BM_SettingsPagePaint);

}  // namespace
