/*
 * derive_frame turns the notch fractions into the per-frame values (panel width, content ease and
 * slide, collapsed ease), and paint_panel_frame passes them to every painter. paint_panel_frame
 * draws the tab bar, then each page at the opacity and offset from page_motion, then the
 * collapsed-notch steps, the clock and the banner. Each later step paints over the earlier ones.
 * Every painter is optional, and an empty PaintFn is simply skipped.
 */
#include "render/panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/translate.h"

namespace halvane::render {

using notch::clamp_to_unit;
using notch::smoothstep;

// Ease 0 gives -18 and ease 1 gives 0, so content rises into place as it eases in; ease 0.5 gives
// -9.
float content_slide(float ease) { return 18.0f * (ease - 1.0f); }

float collapsed_ease(double minimal, double banner, double open_progress) {
    // Three factors multiply. The minimal factor falls linearly to 0 by minimal = 0.4 (0.2 gives
    // 0.5), the banner factor fades out smoothly over banner 0..0.55, and the open factor fades
    // out smoothly over open 0..0.55.
    const float m = clamp_to_unit(1.0 - 2.5 * clamp_to_unit(minimal));
    const float b = 1.0f - smoothstep(clamp_to_unit(banner / 0.55));
    const float o = smoothstep(clamp_to_unit(1.0 - open_progress / 0.55));
    return m * b * o;
}

float clock_opacity(double minimal, double banner, double open_progress, double lyrics_shown) {
    const float m = clamp_to_unit(1.0 - 2.5 * clamp_to_unit(minimal));
    const float b = 1.0f - smoothstep(clamp_to_unit(banner / 0.55));
    // Unlike collapsed_ease, the open factor here is linear and reaches 0 at open = 0.5, and it
    // also fades as lyrics are shown. For example, open 0.25 with no lyrics gives 0.5.
    const float o = clamp_to_unit((1.0 - 2.0 * open_progress) * (1.0 - lyrics_shown));
    return m * b * o;
}

float panel_width(const notch::NotchFractions& f) {
    return static_cast<float>(notch::notch_size(f).width);
}

float page_width(Tab tab) { return tab_row(tab).page_width; }

std::string clock_text(int hour, int minute, bool clock_24h, bool english) {
    // Out-of-range values wrap into range before formatting: hour -1 becomes 23 and minute 61
    // becomes 1.
    const int h = ((hour % 24) + 24) % 24;
    const int m = ((minute % 60) + 60) % 60;
    char buf[8];
    if (clock_24h && !english) {
        std::snprintf(buf, sizeof buf, "%02d:%02d", h, m);
    } else {
        // (h + 11) % 12 + 1 maps 0 to 12, 12 to 12 and 13 to 1. Because h and m are already
        // normalised, the longest output "23:59" fits in buf with its terminator.
        std::snprintf(buf, sizeof buf, "%d:%02d", clock_24h ? h : (h + 11) % 12 + 1, m);
    }
    return buf;
}

PanelFrame derive_frame(const notch::NotchFractions& f) {
    PanelFrame fr;
    fr.panel_width = panel_width(f);
    fr.content_ease = notch::content_ease(f.open);
    fr.content_slide = content_slide(fr.content_ease);
    fr.collapsed_ease = collapsed_ease(f.minimal, f.banner, f.open);
    return fr;
}

void draw_clock(Canvas& canvas, const PanelState& state, const PanelFrame& frame) {
    const auto& f = state.fractions;
    const float c = clock_opacity(f.minimal, f.banner, f.open, f.lyrics_shown);
    if (c <= kInvisible) return;
    const std::string text =
        clock_text(state.clock_hour, state.clock_minute, state.clock_24h, ui_is_english());
    canvas.draw_text(FontSlot::Font15m, text, fade(hex(0xF5F5F7), c),
                     RectF{0, 0, frame.panel_width, 36}, TextAlign::Centre, TextMode::Line);
}

PanelFrame paint_panel_frame(Canvas& canvas, const PanelState& state,
                             const PanelPainters& painters) {
    const PanelFrame frame = derive_frame(state.fractions);
    PaintContext ctx{canvas, frame.content_slide, state.anim_seconds, state.reduced_motion};

    // The copy lets the paint fill in panel_width without touching the caller's state.
    TabBarState tabs = state.tabs;
    tabs.panel_width = frame.panel_width;
    if (frame.content_ease > 0) draw_tab_bar(ctx, tabs, frame.content_ease);

    for (int id = 0; id < kTabCount; ++id) {
        const Tab tab = static_cast<Tab>(id);
        const notch::PageMotion pm = notch::page_motion(tab, tabs.switch_from, tabs.switch_to,
                                                        tabs.switch_progress, tabs.order);
        // A page's own transition opacity is scaled by the content ease, so every page fades with
        // the panel as a whole.
        const float opacity = pm.opacity * frame.content_ease;
        if (opacity <= kInvisible || !painters.pages[id]) continue;
        // Centres the page inside the panel and then adds its transition offset. For example,
        // panel 600 and page 540 give dx = 30 + offset.
        const float dx = (frame.panel_width - page_width(tab)) / 2 + pm.offset;
        painters.pages[id](ctx, opacity, dx);
    }

    if (painters.collapsed_media) painters.collapsed_media(ctx, frame);
    if (painters.collapsed_lyric) painters.collapsed_lyric(ctx, frame);
    if (painters.collapsed_timer) painters.collapsed_timer(ctx, frame);
    // The clock draws straight onto the canvas rather than through ctx, so the content slide never
    // moves it.
    draw_clock(canvas, state, frame);
    if (painters.banner) painters.banner(ctx, frame);
    return frame;
}

}  // namespace halvane::render
