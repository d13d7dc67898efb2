// Times the lyrics view's line layout on Windows through the real GDI
// canvas: a frame of a 200-line song with an empty layout cache (the view
// measures, word-wrapped in font20m, only the lines near the band) against
// a frame that reuses the cache. Builds the renderer at 100 % and at 150 %
// and prints markdown.
//
//   halvane_lyrics_layout_timer.exe [rounds]     (default 50 rounds per scale)
//
// Each round clears the layout and paints one frame (layout and drawing),
// then paints a second frame (drawing only); the layout's cost is the
// difference. For comparison all 200 lines are also measured directly (what
// laying the whole list out at once costs), and their one-line widths alone.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lyrics/lyrics_view.h"
#include "render/renderer.h"

using namespace halvane;

namespace {

double now_ms() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double p95(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::lround(0.95 * double(v.size() - 1))))];
}

// A song of 200 lines as lyrics come: mostly one row, every fourth line long
// enough to wrap onto a second row, one in ten an instrumental gap, and some
// lines in Cyrillic.
std::vector<LyricLine> song() {
    static const char* const kShort[] = {
        "I walked along the river in the rain",
        "And every light was calling out your name",
        ("\xD0\x9C\xD1\x8B \xD0\xB8\xD0\xB4\xD1\x91\xD0\xBC \xD0\xBF\xD0\xBE \xD0\xBD\xD0\xBE\xD1\x87\xD0\xBD\xD0\xBE\xD0\xBC\xD1\x83 "
         "\xD0\xB3\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB4\xD1\x83"),
        "Hold on, hold on",
    };
    static const char* const kLong =
        "And if the morning finds us standing where the old road meets the sea, we will sing it once again";
    std::vector<LyricLine> lines;
    lines.reserve(200);
    for (int i = 0; i < 200; ++i) {
        std::string text;
        if (i % 10 == 9) {
            text.clear();
        } else if (i % 4 == 3) {
            text = kLong;
        } else {
            text = std::string(kShort[i % 4]) + " " + std::to_string(i);
        }
        lines.push_back(LyricLine{i * 3.1, std::move(text)});
    }
    return lines;
}

struct Figures {
    float scale = 1;
    double first = 0;        // the very first layout frame (fonts and caches cold)
    double layout_frame = 0; // median frame that lays out the lines it shows
    double steady_frame = 0; // median frame that reuses the layout
    double layout_p95 = 0;
    double measured = 0;     // median of the 200 lines measured directly
    double widths = 0;       // median of their one-line widths only, for comparison
};

Figures run_scale(float scale, int rounds) {
    Figures fig;
    fig.scale = scale;
    std::unique_ptr<render::Renderer> r = render::Renderer::create(scale);
    LyricsModel model;
    model.lyrics_key = lyrics_key("Song", "Someone");
    model.lyrics_state = LyricsState::synced(song());
    render::PaintContext ctx{r->canvas()};
    const LyricsViewFrame frame{100.4, 1, 1, 0, false};

    std::vector<double> layout, steady, direct, widths;
    for (int i = 0; i < rounds; ++i) {
        r->set_tick(uint64_t(i));
        r->begin_frame(540, 284);
        model.clear_layout();
        double a = now_ms();
        paint_lyrics_view(ctx, model, frame);
        double b = now_ms();
        if (i == 0) fig.first = b - a;
        layout.push_back(b - a);
        a = now_ms();
        paint_lyrics_view(ctx, model, frame);
        b = now_ms();
        steady.push_back(b - a);

        a = now_ms();
        for (const LyricLine& line : model.lines()) {
            if (!line.text.empty()) {
                (void)r->canvas().wrapped_text_height(render::FontSlot::Font20m,
                                                         cut_to_utf16_units(line.text, kLyricLineMaxUnits), 492);
            }
        }
        b = now_ms();
        direct.push_back(b - a);

        a = now_ms();
        for (const LyricLine& line : model.lines()) {
            if (!line.text.empty()) {
                (void)r->canvas().text_width(render::FontSlot::Font20m,
                                             cut_to_utf16_units(line.text, kLyricLineMaxUnits));
            }
        }
        b = now_ms();
        widths.push_back(b - a);
        r->end_frame();
    }
    fig.layout_frame = median(layout);
    fig.layout_p95 = p95(layout);
    fig.steady_frame = median(steady);
    fig.measured = median(direct);
    fig.widths = median(widths);
    return fig;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 50;
    SetProcessDPIAware();
    std::vector<Figures> all;
    for (float scale : {1.0f, 1.5f}) all.push_back(run_scale(scale, rounds));
    std::printf("## Lyrics view layout of a 200-line song on Windows (ms, %d rounds)\n\n", rounds);
    std::printf("| scale | first layout frame | layout frame (median) | p95 | frame reusing it (median) "
                "| layout = difference | 200 lines measured directly (median) "
                "| their one-line widths only (median) |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Figures& f : all) {
        std::printf("| %d %% | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f |\n",
                    int(std::lround(f.scale * 100)), f.first, f.layout_frame, f.layout_p95, f.steady_frame,
                    f.layout_frame - f.steady_frame, f.measured, f.widths);
    }
    std::fflush(stdout);
    return 0;
}
