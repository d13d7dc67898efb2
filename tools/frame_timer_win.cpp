// Times whole frames of the notch on Windows: from clearing the frame surface
// to UpdateLayeredWindow, through the real renderer (GDI+ canvas, GDI text
// masks, the icon cache) and the real paint of the notch's logic. It opens
// its own layered window, builds the renderer at 100 % and at 150 %, and for
// each scale times the collapsed notch, the fully open panel on the File
// Shelf page, and the frames of the opening animation. Prints markdown.
//
//   halvane_frame_timer.exe [frames]     (default 300 frames per case)
//
// It also reports the working set as each part of the renderer comes up, so
// the memory of fonts, surfaces and caches can be told apart.
#include <windows.h>
#include <ole2.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/notch_app.h"
#include "base/clock.h"
#include "notch/geometry.h"
#include "render/fonts.h"
#include "render/frame_surface_win.h"
#include "render/gdi_canvas.h"
#include "render/renderer.h"
#include "render/silhouette.h"
#include "render/text_cache.h"
#include "shelf/shelf.h"

using namespace halvane;

namespace {

constexpr wchar_t kClassName[] = L"HalvaneTirrelEdition.FrameTimer";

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

// The working set in MB (Wine reports the process's resident size here).
double working_set_mb() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return 0;
    return double(pmc.WorkingSetSize) / (1024.0 * 1024.0);
}

// The window side of the notch's logic, reduced to what a timed frame needs:
// placements are remembered (the present sizes the window), everything else
// does nothing.
class TimerHost final : public Host {
public:
    explicit TimerHost(HWND hwnd) : hwnd_(hwnd) {}
    int32_t width = 0;
    int32_t height = 0;

    void invalidate() override {}
    void update_window() override {}
    bool place_window(int32_t x, int32_t y, int32_t w, int32_t h) override {
        width = w;
        height = h;
        return SetWindowPos(hwnd_, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE) != FALSE;
    }
    int32_t screen_width() override { return GetSystemMetrics(SM_CXSCREEN); }
    RectI window_rect() override { return RectI{0, 0, width, height}; }
    PointF cursor_in_window() override { return PointF{-1000, -1000}; }
    void set_capture() override {}
    void release_capture() override {}
    void track_mouse_leave() override {}
    int32_t drag_distance_x() override { return 4; }
    int32_t drag_distance_y() override { return 4; }
    void post_drag_out() override {}
    intptr_t send_to_self(uint32_t, const std::vector<std::string>*) override { return 0; }
    void open_path(std::string_view) override {}
    void reveal_path(std::string_view) override {}
    std::vector<std::string> choose_files() override { return {}; }
    void warning_box(std::string_view) override {}
    void trim_working_set() override {}
    void destroy_window() override {}
    void write_smoke_result(std::string_view) override {}

private:
    HWND hwnd_;
};

// Per-stage times of one frame, in milliseconds.
struct FrameTimes {
    double clear = 0, paint = 0, finish = 0, silhouette = 0, present = 0;
    double total() const { return clear + paint + finish + silhouette + present; }
};

// One frame exactly as the notch window draws it.
FrameTimes draw_frame(render::Renderer& r, NotchApp& app, HWND hwnd, const TimerHost& host) {
    FrameTimes t;
    const AppState& s = app.state();
    const int32_t w = host.width, h = host.height;
    double a = now_ms();
    r.set_tick(s.ticks);
    r.begin_frame(w, h);
    double b = now_ms();
    t.clear = b - a;
    app.paint(r.canvas());
    a = now_ms();
    t.paint = a - b;
    r.end_frame();
    b = now_ms();
    t.finish = b - a;
    const render::PixelBuffer& f = r.frame();
    render::apply_silhouette(f.pixels, std::min(w, f.width), std::min(h, f.height), f.stride,
                             s.anim.open.value, s.anim.banner.value, s.dpi_scale);
    // Each timed frame is handed over whole, as after a change of the
    // window's size; the comparison with the frame shown is part of it.
    r.forget_shown_frame();
    a = now_ms();
    t.silhouette = a - b;
    r.present(hwnd, w, h);
    b = now_ms();
    t.present = b - a;
    return t;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::lround(p * double(v.size() - 1))));
    return v[i];
}

struct Summary {
    std::string name;
    int width = 0, height = 0;
    size_t frames = 0;
    double median = 0, p95 = 0;
    FrameTimes median_stage;
    double first = 0;  // the first frame of the case (caches cold for new runs)
};

Summary summarise(const std::string& name, int w, int h, const std::vector<FrameTimes>& v) {
    Summary s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.frames = v.size();
    if (v.empty()) return s;
    std::vector<double> total, c, p, f, si, pr;
    for (const FrameTimes& t : v) {
        total.push_back(t.total());
        c.push_back(t.clear);
        p.push_back(t.paint);
        f.push_back(t.finish);
        si.push_back(t.silhouette);
        pr.push_back(t.present);
    }
    s.first = v.front().total();
    s.median = percentile(total, 0.5);
    s.p95 = percentile(total, 0.95);
    s.median_stage = FrameTimes{percentile(c, 0.5), percentile(p, 0.5), percentile(f, 0.5),
                                percentile(si, 0.5), percentile(pr, 0.5)};
    return s;
}

// Settles the animation by stepping the logic's ticks on a manual clock.
void settle(NotchApp& app, ManualClock& clock, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        clock.advance(1.0 / 60.0);
        app.on_tick();
    }
}

std::vector<shelf::ShelfItem> sample_shelf() {
    const shelf::MetadataFn meta = [](std::string_view p) -> std::optional<shelf::FileMeta> {
        shelf::FileMeta m;
        m.is_directory = p.find('.') == std::string_view::npos;
        m.size = 1536 + p.size() * 40000;
        return m;
    };
    const char* paths[] = {
        "C:\\Users\\me\\Documents\\Quarterly report 2024.docx",
        "C:\\Users\\me\\Pictures\\Holiday\\IMG_2041.jpg",
        "C:\\Users\\me\\Music\\Demo track.flac",
        "C:\\Users\\me\\Projects\\notch\\src\\main.cpp",
        "C:\\Users\\me\\Downloads\\archive-final.zip",
        "C:\\Users\\me\\Desktop\\Screens",
    };
    std::vector<shelf::ShelfItem> items;
    for (const char* p : paths) items.push_back(shelf::make_item(p, meta));
    return items;
}

struct ScaleReport {
    float scale = 1;
    std::vector<Summary> cases;
    std::vector<std::pair<std::string, double>> memory;
    size_t text_runs = 0;
};

ScaleReport run_scale(HWND hwnd, float scale, int frames) {
    ScaleReport rep;
    rep.scale = scale;
    rep.memory.emplace_back("before the renderer", working_set_mb());
    std::unique_ptr<render::Renderer> renderer = render::Renderer::create(scale);
    rep.memory.emplace_back("renderer made (GDI+, fonts, frame surface)", working_set_mb());

    ManualClock clock;
    clock.set(1000.0);
    LocalTime lt;
    lt.hour = 21;
    lt.minute = 5;
    clock.set_local(lt);
    TimerHost host(hwnd);
    AppConfig config;
    config.dpi_scale = scale;
    config.tabs.visible = 0x1FF;
    config.tabs.selected = Tab::FileShelf;
    NotchApp app(host, clock, config);
    app.state().shelf.items = sample_shelf();
    app.request_placement();
    settle(app, clock, 10);

    // Collapsed notch.
    std::vector<FrameTimes> v;
    for (int i = 0; i < frames; ++i) v.push_back(draw_frame(*renderer, app, hwnd, host));
    rep.cases.push_back(summarise("collapsed", host.width, host.height, v));

    // The opening animation: every frame differs (size, slide, fade).
    v.clear();
    app.open_panel();
    app.select_tab(Tab::FileShelf);
    for (int i = 0; i < 60; ++i) {
        clock.advance(1.0 / 60.0);
        app.on_tick();
        v.push_back(draw_frame(*renderer, app, hwnd, host));
    }
    rep.cases.push_back(summarise("opening (60 frames)", host.width, host.height, v));
    settle(app, clock, 120);
    rep.memory.emplace_back("after the first open frames (text and icon caches)", working_set_mb());

    // The open panel, settled.
    v.clear();
    for (int i = 0; i < frames; ++i) v.push_back(draw_frame(*renderer, app, hwnd, host));
    rep.cases.push_back(summarise("open, File Shelf", host.width, host.height, v));
    rep.text_runs = renderer->text_cache().size();

    app.close_panel();
    settle(app, clock, 120);
    app.on_destroy();
    return rep;
}

// The working set as the pieces of the notch come up one by one, at 100 %:
// what each costs on top of the window. Each piece stays alive for the
// following steps, as in the program; the font registration stays for the
// rest of the process.
std::vector<std::pair<std::string, double>> memory_ladder(HWND hwnd) {
    std::vector<std::pair<std::string, double>> steps;
    steps.emplace_back("layered window made and shown", working_set_mb());
    OleInitialize(nullptr);
    DragAcceptFiles(hwnd, TRUE);
    steps.emplace_back("OLE started, file drops accepted", working_set_mb());
    render::register_embedded_fonts();
    steps.emplace_back("Inter registered from memory (2 files, 829 KB)", working_set_mb());
    auto fonts = std::make_unique<render::Fonts>(1.0f);
    steps.emplace_back("eight font slots created", working_set_mb());
    auto surface = std::make_unique<render::FrameSurface>(1.0f);
    steps.emplace_back("frame surface (668 x 284 DIB section)", working_set_mb());
    auto canvas = std::make_unique<render::GdiCanvas>(
        surface->pixels().pixels, surface->pixels().width, surface->pixels().height, 1.0f);
    steps.emplace_back("GDI+ started, canvas over the frame", working_set_mb());
    render::TextCache cache;
    canvas->attach_text(render::TextServices{surface->dc(), fonts->all(), &cache});
    canvas->enable_icons(true);
    canvas->draw_text(render::FontSlot::Font15m, "21:05", render::TextPrimary,
                      RectF{0, 0, 200, 36}, render::TextAlign::Centre, render::TextMode::Line);
    steps.emplace_back("first text run drawn (GDI text rasteriser up)", working_set_mb());
    canvas->draw_icon(3, 0, 10, 10, render::TextPrimary);
    steps.emplace_back("first icon drawn (icon canvas up)", working_set_mb());
    canvas.reset();
    surface.reset();
    fonts.reset();
    steps.emplace_back("all of it released again", working_set_mb());
    return steps;
}

void print_report(const std::vector<ScaleReport>& reports) {
    std::printf("## Frame times on Windows (ms; median of each stage, then median, p95 and first of the whole frame)\n\n");
    std::printf("| scale | frame | px | frames | clear | paint | finish | silhouette | present | median | p95 | first |\n");
    std::printf("|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const ScaleReport& r : reports) {
        for (const Summary& s : r.cases) {
            std::printf("| %d %% | %s | %dx%d | %zu | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f |\n",
                        int(std::lround(r.scale * 100)), s.name.c_str(), s.width, s.height,
                        s.frames, s.median_stage.clear, s.median_stage.paint,
                        s.median_stage.finish, s.median_stage.silhouette,
                        s.median_stage.present, s.median, s.p95, s.first);
        }
    }
    std::printf("\n## Working set as the renderer comes up (MB)\n\n");
    std::printf("| scale | point | working set |\n|---|---|---:|\n");
    for (const ScaleReport& r : reports) {
        for (const auto& [name, mb] : r.memory) {
            std::printf("| %d %% | %s | %.1f |\n", int(std::lround(r.scale * 100)),
                        name.c_str(), mb);
        }
        std::printf("| %d %% | text runs cached (entries) | %zu |\n",
                    int(std::lround(r.scale * 100)), r.text_runs);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    SetProcessDPIAware();
    const double at_start = working_set_mb();

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) return 1;
    HWND hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName,
                                L"Halvane frame timer", WS_POPUP, 0, 0, 200, 36, nullptr,
                                nullptr, wc.hInstance, nullptr);
    if (hwnd == nullptr) return 1;
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);

    const std::vector<std::pair<std::string, double>> ladder = memory_ladder(hwnd);
    std::vector<ScaleReport> reports;
    for (float scale : {1.0f, 1.5f}) reports.push_back(run_scale(hwnd, scale, frames));
    std::printf("Working set at start: %.1f MB\n\n", at_start);
    print_report(reports);
    std::printf("\n## Working set as the pieces come up at 100 %% (MB)\n\n");
    std::printf("| step | working set | step's share |\n|---|---:|---:|\n");
    std::printf("| process started (runtime, static data) | %.1f | |\n", at_start);
    double previous = at_start;
    for (const auto& [name, mb] : ladder) {
        std::printf("| %s | %.1f | %+.1f |\n", name.c_str(), mb, mb - previous);
        previous = mb;
    }
    std::fflush(stdout);
    DestroyWindow(hwnd);
    return 0;
}
