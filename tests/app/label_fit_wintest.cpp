// Every label of every page, laid out through the real GDI text measuring
// with the embedded fonts: the pages are painted through NotchApp in both
// languages at 100 % and 150 %, and every drawn text that is one of the
// interface's own texts (the translation table, either language) must fit
// its box, that is, be drawn without the end ellipsis.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "render/text_cache.h"
#include "support/app_rig.h"
#include "text/translate.h"
#include "update/update_page.h"

namespace halvane {
namespace {

using render::Canvas;
using render::Colour;
using render::FontSlot;
using render::TextAlign;
using render::TextMode;

// Draws through the real canvas and keeps every single-line text it drew.
class TextRecorder final : public Canvas {
public:
    // One single-line text the pages drew: the string, its font slot and the box it was given, in
    // the page's layout units before text_box_pixels turns it into device pixels.
    struct Run {
        std::string text;
        FontSlot font;
        RectF box;
    };
    // Holds a reference, so the recorder must not outlive the canvas it wraps; the test builds one
    // per scene around the renderer's canvas for that frame.
    explicit TextRecorder(Canvas& real) : real_(real) {}
    std::vector<Run> runs;

    // Every shape call is handed on unchanged, so the frame is painted exactly as the real canvas
    // would paint it; only draw_text also records.
    void fill_round_rect(const RectF& r, float radius, Colour c) override { real_.fill_round_rect(r, radius, c); }
    void stroke_round_rect(const RectF& r, float radius, float width, Colour c) override {
        real_.stroke_round_rect(r, radius, width, c);
    }
    void fill_ellipse(float cx, float cy, float rx, float ry, Colour c) override { real_.fill_ellipse(cx, cy, rx, ry, c); }
    void stroke_ellipse(float cx, float cy, float rx, float ry, float width, Colour c) override {
        real_.stroke_ellipse(cx, cy, rx, ry, width, c);
    }
    void stroke_bezier(PointF p0, PointF p1, PointF p2, PointF p3, float width, Colour c) override {
        real_.stroke_bezier(p0, p1, p2, p3, width, c);
    }
    void stroke_polyline(std::span<const PointF> points, bool closed, float width, Colour c) override {
        real_.stroke_polyline(points, closed, width, c);
    }
    void fill_polygon(std::span<const PointF> points, Colour c) override { real_.fill_polygon(points, c); }
    void fill_ring_arc(float cx, float cy, float radius, float thickness, float start, float sweep,
                       Colour c) override {
        real_.fill_ring_arc(cx, cy, radius, thickness, start, sweep, c);
    }
    // The real canvas's result is returned, so page code that branches on it takes the same path
    // as in the program.
    bool draw_image_rounded(float x, float y, float size, float radius, float opacity) override {
        return real_.draw_image_rounded(x, y, size, radius, opacity);
    }
    void draw_cover_art(float x, float y, float size, float radius, float opacity) override {
        real_.draw_cover_art(x, y, size, radius, opacity);
    }
    void draw_text(FontSlot font, std::string_view utf8, Colour c, const RectF& box, TextAlign align,
                   TextMode mode) override {
        // Only runs that are not Wrapped are kept: the check compares one line's width with one
        // box width, which says nothing about text broken over several lines. The run is recorded
        // before forwarding, but the order has no effect on the result.
        if (mode != TextMode::Wrapped) runs.push_back({std::string(utf8), font, box});
        real_.draw_text(font, utf8, c, box, align, mode);
    }
    void draw_icon(int icon, int variant, float x, float y, Colour c) override { real_.draw_icon(icon, variant, x, y, c); }
    // Measuring goes to the real canvas, so the pages lay themselves out with the same GDI widths
    // the check later compares against.
    float text_width(FontSlot font, std::string_view utf8) override { return real_.text_width(font, utf8); }
    float wrapped_text_height(FontSlot font, std::string_view utf8, float width) override {
        return real_.wrapped_text_height(font, utf8, width);
    }
    // Clips are forwarded so the real canvas clips exactly as it would without the recorder in
    // between.
    void set_text_clip(const RectF& r) override { real_.set_text_clip(r); }
    void reset_text_clip() override { real_.reset_text_clip(); }
    void set_shape_clip(const RectF& r) override { real_.set_shape_clip(r); }
    void reset_shape_clip() override { real_.reset_shape_clip(); }

private:
    Canvas& real_;
};

// Captures the language when the test starts and restores it on every way out, including an ASSERT
// that returns early.
struct LanguageGuard {
    bool was = ui_is_english();
    ~LanguageGuard() { set_ui_english(was); }
};

// The interface's own texts in the current language.
std::set<std::string, std::less<>> own_texts() {
    // Built from translate() of each table entry, so the set holds the current language only and
    // must be rebuilt after every set_ui_english call.
    std::set<std::string, std::less<>> out;
    for (const TextPair& p : translation_table()) out.insert(std::string(translate(p.english)));
    return out;
}

// One state of the panel to look at, set up on an open, settled rig.
struct Scene {
    // prepare runs after the rig is open on tab and before it settles, so its state edits show in
    // the settled frame.
    const char* name;
    Tab tab;
    void (*prepare)(testing::AppRig&);
};

// For scenes that need nothing beyond the tab itself.
void nothing(testing::AppRig&) {}

// Several scenes share a tab and differ only in state flags, because the form, shortcut and update
// views are reached by state rather than by tab.
const Scene kScenes[] = {
    {"Now Playing", Tab::NowPlaying, nothing},
    {"Calendar", Tab::Calendar, nothing},
    {"Calendar, event form", Tab::Calendar,
     [](testing::AppRig& rig) { rig.s().planner.calendar.form.open = true; }},
    {"Calendar, all-day event form", Tab::Calendar,
     [](testing::AppRig& rig) {
         rig.s().planner.calendar.form.open = true;
         rig.s().planner.calendar.form.timed = false;
     }},
    {"To-do", Tab::Todo, nothing},
    {"Focus Timer", Tab::FocusTimer, nothing},
    {"File Shelf", Tab::FileShelf, nothing},
    {"Screenshots", Tab::Screenshots, nothing},
    {"Clipboard", Tab::Clipboard, nothing},
    {"Templates", Tab::Templates, nothing},
    {"Settings", Tab::Settings, nothing},
    {"Settings, banners unavailable", Tab::Settings,
     [](testing::AppRig& rig) { rig.s().settings.notifications = true; }},
    {"Settings, capturing a shortcut", Tab::Settings,
     [](testing::AppRig& rig) { rig.s().shortcut_capturing = true; }},
    {"Settings, a refused shortcut", Tab::Settings,
     [](testing::AppRig& rig) {
         rig.s().shortcut_capturing = true;
         rig.s().shortcut_message = "Use Ctrl or Alt and a key";
     }},
    {"Update page, not checked", Tab::Settings,
     [](testing::AppRig& rig) { rig.s().update.update_page_shown = true; }},
    {"Update page, up to date", Tab::Settings,
     [](testing::AppRig& rig) {
         rig.s().update.update_page_shown = true;
         rig.s().update.update_view = update::view::UpToDate{};
     }},
    {"Update page, available", Tab::Settings,
     [](testing::AppRig& rig) {
         rig.s().update.update_page_shown = true;
         rig.s().update.update_view = update::view::Available{{"0.3.0", 1000, {}}};
     }},
    {"Update page, downloading", Tab::Settings,
     [](testing::AppRig& rig) {
         rig.s().update.update_page_shown = true;
         rig.s().update.update_view = update::view::Downloading{{"0.3.0", 1000, {}}, 40};
     }},
    {"Update page, failed", Tab::Settings,
     [](testing::AppRig& rig) {
         rig.s().update.update_page_shown = true;
         rig.s().update.update_view = update::view::Failed{update::UpdateError::BadSignature, {}};
     }},
};

TEST(LabelFit, EveryPageLabelFitsItsBoxInBothLanguagesAtBothScales) {
    LanguageGuard guard;
    std::vector<std::string> cut;
    size_t checked = 0;
    // A renderer is made per scale because its text measuring is created for that scale.
    for (const float scale : {1.0f, 1.5f}) {
        std::unique_ptr<render::Renderer> renderer = render::Renderer::create(scale);
        // Widths only mean something with the embedded font; if it is missing the test stops here,
        // and the guard still restores the language.
        ASSERT_TRUE(renderer->using_inter());
        for (const bool english : {true, false}) {
            set_ui_english(english);
            const auto texts = own_texts();
            for (const Scene& scene : kScenes) {
                AppConfig config;
                config.dpi_scale = scale;
                config.settings.notifications = false;
                // A fresh rig per scene keeps one scene's edits from leaking into the next.
                testing::AppRig rig(config);
                rig.open_on(scene.tab);
                scene.prepare(rig);
                rig.settle(0.5);
                // The frame size is scaled and rounded up, e.g. at 1.5 it is 1002 by 426 pixels.
                renderer->begin_frame(int32_t(std::ceil(668 * scale)), int32_t(std::ceil(284 * scale)));
                TextRecorder rec(renderer->canvas());
                rig.app->paint(rec);
                for (const TextRecorder::Run& run : rec.runs) {
                    // Texts outside the table, such as user content or labels joined with other
                    // words, match no entry and are not checked.
                    if (!texts.contains(run.text)) continue;
                    ++checked;
                    // The canvas draws into the box's device pixels and adds
                    // the ellipsis when the run is wider than they are.
                    const RectI px = render::text_box_pixels(run.box, scale);
                    // text_width gives layout units; multiplying by scale compares device pixels
                    // with device pixels, e.g. 100 units at 1.5 needs 150 px.
                    const float needed = renderer->canvas().text_width(run.font, run.text) * scale;
                    // The 0.01 slack lets a run that is exactly as wide as its box, give or take
                    // float rounding, count as fitting.
                    if (needed > float(px.right - px.left) + 0.01f) {
                        cut.push_back(std::string(english ? "en " : "ru ") + (scale > 1 ? "150% " : "100% ") +
                                      scene.name + ": \"" + run.text + "\" needs " +
                                      std::to_string(int(std::lround(needed))) + " px, box " +
                                      std::to_string(px.right - px.left) + " px");
                    }
                }
            }
        }
    }
    // Guards against a pass with nothing tested, e.g. if recording or matching against the table
    // stopped finding any labels.
    EXPECT_GT(checked, 100u);
    std::string report;
    for (const std::string& c : cut) report += c + "\n";
    // Every cut label is listed at once, with language, scale, scene, needed width and box width.
    EXPECT_TRUE(cut.empty()) << report;
}

}  // namespace
}  // namespace halvane
