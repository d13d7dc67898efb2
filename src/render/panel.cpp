#include "render/panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/translate.h"

namespace halvane::render {

namespace {

// Clamp to 0..1 with a value that is not a number counting as 0.
float unit(double v) {
    if (!(v > 0)) return 0;
    return v >= 1 ? 1.0f : static_cast<float>(v);
}

int order_index(const std::array<int, 9>& order, int tab) {
    for (int i = 0; i < 9; ++i) {
        if (order[i] == tab) return i;
    }
    return 9;
}

}  // namespace

float smoothstep(float t) { return t * t * (3 - 2 * t); }

float content_ease(double open_progress) { return smoothstep(unit((open_progress - 0.12) / 0.88)); }

float content_slide(float ease) { return 18.0f * (ease - 1.0f); }

float collapsed_ease(double minimal, double banner, double open_progress) {
    const float m = unit(1.0 - 2.5 * unit(minimal));
    const float b = 1.0f - smoothstep(unit(banner / 0.55));
    const float o = smoothstep(unit(1.0 - open_progress / 0.55));
    return m * b * o;
}

float clock_opacity(double minimal, double banner, double open_progress, double lyrics_shown) {
    const float m = unit(1.0 - 2.5 * unit(minimal));
    const float b = 1.0f - smoothstep(unit(banner / 0.55));
    const float o = unit((1.0 - 2.0 * open_progress) * (1.0 - lyrics_shown));
    return m * b * o;
}

float panel_width(const notch::NotchFractions& f) {
    return static_cast<float>(notch::notch_size(f).width);
}

float page_width(int tab) {
    switch (tab) {
        case 1:
        case 2:
        case 3:
        case 5:
            return 440;
        default:
            return 540;
    }
}

PageMotion page_motion(int tab, int from, int to, double progress,
                       const std::array<int, 9>& order) {
    PageMotion m;
    m.opacity = page_opacity(tab, from, to, progress);
    const float g = order_index(order, to) < order_index(order, from) ? -1.0f : 1.0f;
    const float p = static_cast<float>(progress);
    if (tab == to) {
        m.offset = (1 - p) * 28 * g;
    } else if (tab == from) {
        m.offset = -28 * p * g;
    }
    return m;
}

float page_opacity(int tab, int from, int to, double progress) {
    if (tab == to) return smoothstep(unit((progress - 0.3) / 0.7));
    if (tab == from) return 1 - smoothstep(unit(progress / 0.35));
    return 0;
}

std::string clock_text(int hour, int minute, bool clock_24h, bool english) {
    const int h = ((hour % 24) + 24) % 24;
    const int m = ((minute % 60) + 60) % 60;
    char buf[8];
    if (clock_24h && !english) {
        std::snprintf(buf, sizeof buf, "%02d:%02d", h, m);
    } else {
        std::snprintf(buf, sizeof buf, "%d:%02d", clock_24h ? h : (h + 11) % 12 + 1, m);
    }
    return buf;
}

PanelFrame derive_frame(const notch::NotchFractions& f) {
    PanelFrame fr;
    fr.panel_width = panel_width(f);
    fr.content_ease = content_ease(f.open);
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

    TabBarState tabs = state.tabs;
    tabs.panel_width = frame.panel_width;
    if (frame.content_ease > 0) draw_tab_bar(ctx, tabs, frame.content_ease);

    for (int tab = 0; tab < kTabCount; ++tab) {
        const PageMotion pm =
            page_motion(tab, tabs.switch_from, tabs.switch_to, tabs.switch_progress, tabs.order);
        const float opacity = pm.opacity * frame.content_ease;
        if (opacity <= kInvisible || !painters.pages[tab]) continue;
        const float dx = (frame.panel_width - page_width(tab)) / 2 + pm.offset;
        painters.pages[tab](ctx, opacity, dx);
    }

    if (painters.collapsed_media) painters.collapsed_media(ctx, frame);
    if (painters.collapsed_lyric) painters.collapsed_lyric(ctx, frame);
    if (painters.collapsed_timer) painters.collapsed_timer(ctx, frame);
    draw_clock(canvas, state, frame);
    if (painters.banner) painters.banner(ctx, frame);
    return frame;
}

}  // namespace halvane::render
