#pragma once
// The panel frame: values derived from the animation each frame, the page
// transition, the clock and the paint routine that draws one whole frame
// through a Canvas, dispatching the pages and the collapsed-notch content to
// painters supplied by their features.

#include <array>
#include <cstdint>
#include <string>

#include "base/tabs.h"
#include "notch/easing.h"
#include "notch/geometry.h"
#include "render/paint.h"
#include "render/tab_bar.h"

namespace halvane::render {

// ContentSlide: vertical offset of all content-level drawing.
float content_slide(float ease);
// CollapsedEase: opacity of the collapsed-notch content (media line, lyrics
// line, focus timer).
float collapsed_ease(double minimal, double banner, double open_progress);
// Opacity of the clock in the collapsed notch.
float clock_opacity(double minimal, double banner, double open_progress, double lyrics_shown);
// Width of the panel in layout units (the notch width).
float panel_width(const notch::NotchFractions& f);

// Layout width of each page (440 or 540); 540 for an unknown id.
float page_width(Tab tab);

// The clock text: 24-hour "9:05" (English) or "09:05" (Russian); 12-hour
// "12:00" at midnight, no AM/PM mark.
std::string clock_text(int hour, int minute, bool clock_24h, bool english);

// What one frame reads.
struct PanelState {
    notch::NotchFractions fractions;
    bool reduced_motion = false;
    double anim_seconds = 0;  // media animation clock
    TabBarState tabs;          // panel_width is filled in by the paint
    int clock_hour = 0;
    int clock_minute = 0;
    bool clock_24h = true;
};

// Values derived once per frame and handed to every painter.
struct PanelFrame {
    float panel_width = 0;
    float content_ease = 0;
    float content_slide = 0;
    float collapsed_ease = 0;
};

// A function with a context pointer: setting up a frame's painters allocates
// nothing. `of` wraps a callable object that outlives the frame.
template <class... Args>
struct PaintFn {
    void (*fn)(void* context, Args... args) = nullptr;
    void* context = nullptr;

    explicit operator bool() const { return fn != nullptr; }
    void operator()(Args... args) const { fn(context, args...); }

    template <class F>
    static PaintFn of(F& callable) {
        return PaintFn{[](void* c, Args... args) { (*static_cast<F*>(c))(args...); },
                       static_cast<void*>(&callable)};
    }
};

// A page painter draws in page coordinates with content-level primitives,
// passing its opacity and dx to each.
using PagePainter = PaintFn<PaintContext&, float /*opacity*/, float /*dx*/>;
// The collapsed-notch steps (media line, lyrics line, focus timer, banner).
using FrameStep = PaintFn<PaintContext&, const PanelFrame&>;

struct PanelPainters {
    std::array<PagePainter, kTabCount> pages;
    FrameStep collapsed_media;
    FrameStep collapsed_lyric;
    FrameStep collapsed_timer;
    FrameStep banner;
};

PanelFrame derive_frame(const notch::NotchFractions& f);

// Draws one frame (after the frame was cleared to black; the silhouette and
// presentation follow): tab bar, pages, collapsed media line, lyrics line,
// focus timer, clock, banner.
PanelFrame paint_panel_frame(Canvas& canvas, const PanelState& state,
                             const PanelPainters& painters);

// The clock step alone: centred in (0, 0, panel width, 36), no slide.
void draw_clock(Canvas& canvas, const PanelState& state, const PanelFrame& frame);

}  // namespace halvane::render
