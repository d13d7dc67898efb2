#pragma once
// The lyrics view inside the Now Playing page, the lyrics button, and the
// collapsed lyric line of the closed notch. Painters draw through the
// content-level helpers; the hit regions they record are read by the page's
// hit test.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lyrics/lyrics_model.h"
#include "render/panel.h"

namespace halvane {

// Hit-test ids of the Now Playing page that belong to lyrics.
inline constexpr int kLyricsMessageId = 4;
inline constexpr int kLyricsButtonId = 5;
inline constexpr int kLyricLineIdBase = 9000;

// A lyric line is measured and drawn from this many UTF-16 units at most.
inline constexpr size_t kLyricLineMaxUnits = 400;
// The longest prefix of `text` that fits in `max_units` UTF-16 units
// without splitting a code point.
std::string_view cut_to_utf16_units(std::string_view text, size_t max_units);

// smoothstep(t) = t²(3 − 2t), with t clamped to 0..1.
double smoothstep01(double t);

// What the expanded view reads besides the model.
struct LyricsViewFrame {
    double lyric_scroll = -1;   // line index, fractional while moving
    double expand = 0;          // lyrics_expand (e)
    float page_opacity = 1;     // of the Now Playing page
    float dx = 0;               // the page's horizontal offset
    bool message_hovered = false;  // the pointer is over the retry message (id 4)
};

// The view's opacity E = smoothstep(min(e, 1)) × page opacity.
float lyrics_view_opacity(double expand, float page_opacity);

// The status message for the model's state, translated; empty for synced
// lyrics (which draw lines instead).
std::string_view lyrics_message(const LyricsModel& model);

// Paints the status message or the lines around the current one, clipped to
// the band. A line is measured when it first comes near the band and its
// height kept in model.layout, so a frame measures a handful of lines at
// most whatever the list's length. Records this frame's hit regions in
// model.hit_regions.
void paint_lyrics_view(render::PaintContext& ctx, LyricsModel& model, const LyricsViewFrame& frame);

// The lyric line under a page point (rule 5 of the page's hit test, after
// the message): 9000 + line index, or nullopt.
std::optional<int> lyric_hit_regions(const std::vector<LyricHitRegion>& regions, PointF page);

// The full lyrics hit rule: the retry message (id 4) when it is shown, then
// the line regions. Only while the view is fully expanded.
std::optional<int> hit_lyrics_view(const LyricsModel& model, double expand, PointF page);

// The seek target of a lyric line: ceil(time) in whole seconds, clamped to
// 0 .. 922,337,203,685 (what a 64-bit count of 100-ns ticks can hold).
int64_t lyric_seek_seconds(double line_time);
inline constexpr int64_t kMaxSeekSeconds = 922'337'203'685;

// The lyrics button (id 5): a circle of diameter 30 at (25, 203) and icon 9
// at (31, 209). Nothing when online lyrics are off.
struct LyricsButtonLook {
    std::optional<render::Colour> fill;
    render::Colour icon = 0;
};
LyricsButtonLook lyrics_button_look(bool expanded, bool hovered, bool pressed, const LyricsState& state);
void paint_lyrics_button(render::PaintContext& ctx, const LyricsButtonLook& look, float opacity, float dx);

// Collapsed lyric line.
// True when the closed notch is to show the current line: the setting, the
// lyrics button's flag, playing, synced lines and a current line.
bool collapsed_lyric_active(bool collapsed_lyrics, const LyricsModel& model, bool playing, int current_line);

// The notch width asked for while the line is active: the line's width in
// font13m (30 when empty) plus 100 (200 beside the focus-timer indicator),
// clamped to 320..620. Measured again only when the line or the indicator
// changes.
class CollapsedLyricWidth {
public:
    double width(render::Canvas& canvas, const LyricsModel& model, int current_line, bool timer_shown);
    void reset() { line_ = -2; }

private:
    int line_ = -2;
    bool timer_ = false;
    double width_ = 320;
};
double collapsed_lyric_width(render::Canvas& canvas, std::string_view line_text, bool timer_shown);

// The collapsed line: the current line fading up and out as the next one
// slides in. `lyrics_shown` is LyricsShown, `timer_shown` TimerShown.
void paint_collapsed_lyric(render::PaintContext& ctx, const render::PanelFrame& frame, const LyricsModel& model,
                           double lyric_scroll, double lyrics_shown, double timer_shown);

}  // namespace halvane
