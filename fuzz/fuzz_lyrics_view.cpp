// LRC text on its way to the screen: parsed, then laid out and painted by
// the lyrics view through a recording canvas with its fake text metric, at
// a few scroll positions. The first byte repeats the rest of the input (up
// to about 100 KB) so that short inputs reach the list's bounds too (a line
// of 64 tags and 2,000 bytes already passes the text bound). The
// list keeps within its bounds; a frame measures only a handful of lines
// and draws only inside the band; hit regions lie in the band.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lyrics/lrc.h"
#include "lyrics/lyrics_model.h"
#include "lyrics/lyrics_view.h"
#include "render/recording_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace halvane;
    if (size < 2) return 0;
    const std::string_view unit(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t repeats = std::min<size_t>(1 + size_t{data[0]} * 8, 100'000 / unit.size() + 1);
    std::string text;
    text.reserve(unit.size() * repeats);
    for (size_t i = 0; i < repeats; ++i) text += unit;

    std::vector<LyricLine> lines = parse_lrc(text);
    if (lines.size() > kMaxLyricLines) std::abort();
    size_t bytes = 0;
    for (const auto& line : lines) {
        if (line.text.size() > kMaxLyricLineBytes) std::abort();
        bytes += line.text.size();
    }
    if (bytes > kMaxLyricTextBytes) std::abort();
    if (lines.empty()) return 0;

    LyricsModel model;
    model.lyrics_key = lyrics_key("Song", "Someone");
    model.lyrics_state = LyricsState::synced(std::move(lines));
    model.expanded = true;
    const double n = static_cast<double>(model.lines().size());
    render::RecordingCanvas canvas;
    const double position = static_cast<double>(data[0]) / 255.0;
    for (const double scroll : {-1.0, 0.0, position * n, n / 2 + position, n - 1, n + 5}) {
        canvas.clear();
        canvas.measure_calls = 0;
        render::PaintContext ctx{canvas};
        ctx.anim_seconds = position;
        paint_lyrics_view(ctx, model, LyricsViewFrame{scroll, 1, 1, 0, false});
        // Lines are at least 34 apart, the drawn area 140 high: a few lines,
        // and the one above it, are all a frame may measure.
        if (canvas.measure_calls > 8) std::abort();
        if (canvas.ops.empty()) std::abort();  // the current line is always in the band
        const RectF band{0, 100, 540, 60};
        for (const auto& op : canvas.ops) {
            if (op.clip != band) std::abort();
        }
        for (const auto& r : model.hit_regions) {
            // A line starting a hair above 160 may leave an empty region
            // once placed in float; it never takes a click.
            if (!(r.top >= 100 && r.bottom <= 160 && r.top <= r.bottom)) std::abort();
            if (r.index < 0 || static_cast<double>(r.index) >= n) std::abort();
        }
        if (canvas.text_clipped || canvas.shape_clip) std::abort();
    }
    return 0;
}
