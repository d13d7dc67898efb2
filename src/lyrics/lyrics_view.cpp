#include "lyrics/lyrics_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/text.h"
#include "notch/animation.h"
#include "render/icons.h"
#include "text/translate.h"

namespace halvane {

namespace {

using render::Colour;
using render::FontSlot;

constexpr float kLeft = 24;
constexpr float kTextWidth = 492;
constexpr float kBandTop = 100;
constexpr float kBandBottom = 160;
constexpr float kFirstLineY = 118;
constexpr float kLineGap = 12;
constexpr double kMinLineHeight = 24;
constexpr double kGapLineHeight = 22;
// The size of lines too long for two rows of font20m.
constexpr FontSlot kSmallFont = FontSlot::Font15m;

// Lines wholly above this or starting below this are not drawn.
constexpr double kDrawTop = 60;
constexpr double kDrawBottom = 200;

constexpr double kBandHeight = kBandBottom - kBandTop;
// Black from the band's edge inwards to clear over this height: lines that
// cross an edge fade into it instead of being sliced by it.
constexpr float kEdgeFade = 14;
constexpr uint32_t kEdgeSteps = 16;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest start of `text` (cut on a code point, trailing spaces dropped)
// that with "…" after it wraps into `max_height` in `font`.
std::string shortened_to_fit(render::Canvas& canvas, FontSlot font, std::string_view text, double max_height) {
    std::vector<size_t> ends;
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || !is_continuation(text[i])) ends.push_back(i);
    }
    const auto candidate = [&](size_t end) {
        std::string_view head = text.substr(0, end);
        while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
        return std::string(head) + std::string(kEllipsis);
    };
    // Heights only grow with the text, so the longest fitting start is found
    // by bisecting the code point ends.
    size_t lo = 0;
    size_t hi = ends.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (canvas.wrapped_text_height(font, candidate(ends[mid - 1]), kTextWidth) <= max_height) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo == 0 ? std::string(kEllipsis) : candidate(ends[lo - 1]);
}

// The height of line i, measured on first use and kept in the layout. A
// line that wraps past the band's height at the view's size (more than two
// rows) is laid out in the smaller size, and cut with "…" when even that is
// too tall, so that the current line always shows whole.
double line_height(render::Canvas& canvas, LyricsModel& model, size_t i) {
    double& h = model.layout.heights[i];
    if (h > 0) return h;
    const std::string& text = model.lines()[i].text;
    if (text.empty()) {
        h = kGapLineHeight;
        return h;
    }
    const std::string_view cut = cut_to_utf16_units(text, kLyricLineMaxUnits);
    const double large = canvas.wrapped_text_height(FontSlot::Font20m, cut, kTextWidth);
    if (large <= kBandHeight) {
        h = std::max(large, kMinLineHeight);
        return h;
    }
    std::string small(cut);
    double small_height = canvas.wrapped_text_height(kSmallFont, small, kTextWidth);
    if (!(small_height <= kBandHeight)) {
        small = shortened_to_fit(canvas, kSmallFont, cut, kBandHeight);
        small_height = canvas.wrapped_text_height(kSmallFont, small, kTextWidth);
    }
    model.layout.small_lines[i] = std::move(small);
    h = std::clamp(small_height, kMinLineHeight, kBandHeight);
    return h;
}

// Where a line of height h rests while it is the current line: at 118, or
// higher when it would reach below the band.
double rest_y(double h) {
    return kFirstLineY + h > kBandBottom ? std::max(double(kBandTop), kBandBottom - h) : double(kFirstLineY);
}

// The black edge of the band: opaque at the edge, clear `height` inwards.
void draw_edge_fade(render::PaintContext& ctx, float top, float height, bool at_top, float dx) {
    if (!(height > 0.5f)) return;
    std::array<uint32_t, kEdgeSteps> column{};
    for (uint32_t j = 0; j < kEdgeSteps; ++j) {
        const double t = (j + 0.5) / kEdgeSteps;  // 0 at the column's top
        // The outer quarter is wholly black: nothing of a line shows where the
        // band's clip cuts it.
        const double clear = std::max(0.0, ((at_top ? t : 1 - t) - 0.25) / 0.75);
        const auto a = static_cast<uint32_t>(std::lround(255 * (1 - smoothstep01(clear))));
        column[j] = a << 24;
    }
    ctx.canvas.draw_argb_image(column, 1, kEdgeSteps, RectF{dx, top + ctx.content_slide, 540, height}, 1);
}

}  // namespace

std::string_view cut_to_utf16_units(std::string_view text, size_t max_units) {
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i;
        const char32_t cp = next_code_point(text, next);
        const size_t need = cp >= 0x10000 ? 2 : 1;
        if (units + need > max_units) break;
        units += need;
        i = next;
    }
    return text.substr(0, i);
}

double smoothstep01(double t) {
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return t * t * (3 - 2 * t);
}

float lyrics_view_opacity(double expand, float page_opacity) {
    return static_cast<float>(smoothstep01(std::min(expand, 1.0)) * page_opacity);
}

std::string_view lyrics_message(const LyricsModel& model) {
    if (model.lyrics_key.empty()) return translate("Play a song on Spotify to see lyrics");
    switch (model.lyrics_state.kind) {
        case LyricsKind::Loading: return translate("Loading lyrics…");
        case LyricsKind::Busy: return translate("LRCLIB is busy · Retrying…");
        case LyricsKind::Plain: return translate("Lyrics for this song aren't time-synced");
        case LyricsKind::Instrumental: return translate("Instrumental");
        case LyricsKind::NotFound: return translate("No lyrics found on LRCLIB · Click to retry");
        case LyricsKind::NetworkError: return translate("Couldn't reach LRCLIB · Click to retry");
        case LyricsKind::Synced: break;
    }
    // Synced without a single line cannot arrive; shown as nothing found.
    return model.lyrics_state.lines.empty() ? translate("No lyrics found on LRCLIB · Click to retry")
                                            : std::string_view();
}

namespace {

bool retry_message_shown(const LyricsModel& model) {
    return !model.lyrics_key.empty() &&
           (model.lyrics_state.kind == LyricsKind::NotFound || model.lyrics_state.kind == LyricsKind::NetworkError);
}

}  // namespace

void paint_lyrics_view(render::PaintContext& ctx, LyricsModel& model, const LyricsViewFrame& frame) {
    model.hit_regions.clear();
    const float view = lyrics_view_opacity(frame.expand, frame.page_opacity);
    if (!(view > notch::kInvisible)) return;

    if (model.lyrics_key.empty() || !model.synced()) {
        const Colour colour =
            retry_message_shown(model) && frame.message_hovered ? render::TextSecondary : render::TextTertiary;
        render::draw_text_line(ctx, FontSlot::Font14, lyrics_message(model), colour, kLeft, kBandTop, kTextWidth,
                               kBandBottom - kBandTop, render::TextAlign::Centre, view, frame.dx);
        return;
    }

    const auto& lines = model.lines();
    const size_t n = lines.size();
    if (!model.layout.valid || model.layout.heights.size() != n) {
        model.layout.heights.assign(n, 0);
        model.layout.valid = true;
    }

    // Line i sits at offset(i) + 118 - scroll, where offset(i) is the sum of
    // the heights (plus gaps) of the lines before it and scroll lies between
    // offset(k) and offset(k + 1). Only differences of offsets matter, so the
    // lines are placed from line k outwards, measuring only those that can
    // be seen (and the first one beyond, above the band).
    const double s = std::max(frame.lyric_scroll, 0.0);
    const size_t k = std::isfinite(s) ? static_cast<size_t>(std::min(std::floor(s), static_cast<double>(n - 1))) : 0;
    const double f = std::isfinite(s) ? s - static_cast<double>(k) : 0;
    // The current line rests whole in the band; between two lines the
    // resting place moves from the one's to the other's.
    const double h_k = line_height(ctx.canvas, model, k);
    const double step_k = k + 1 < n ? h_k + kLineGap : 0;
    const double h_next = k + 1 < n ? line_height(ctx.canvas, model, k + 1) : h_k;
    const double rest = rest_y(h_k) + (rest_y(h_next) - rest_y(h_k)) * f;
    const double y_k = rest - step_k * f;
    // The first line drawn: walk up while the line above still reaches the
    // drawn area (its bottom at or below 60).
    size_t first = k;
    double y_first = y_k;
    while (first > 0) {
        const double h = line_height(ctx.canvas, model, first - 1);
        const double y = y_first - (h + kLineGap);
        if (y + h < kDrawTop) break;
        --first;
        y_first = y;
    }

    const RectF band{frame.dx, kBandTop + ctx.content_slide, 540, kBandBottom - kBandTop};
    ctx.canvas.set_text_clip(band);
    ctx.canvas.set_shape_clip(band);
    // The increment reads the height the body has just measured.
    double y = y_first;
    for (size_t i = first; i < n; y += model.layout.heights[i] + kLineGap, ++i) {
        if (y > kDrawBottom) break;  // every later line lies lower still
        const double h = line_height(ctx.canvas, model, i);
        if (y < kBandBottom && y + h > kBandTop) {
            model.hit_regions.push_back(LyricHitRegion{static_cast<float>(std::max(y, 100.0)) + ctx.content_slide,
                                                       static_cast<float>(std::min(y + h + 6, 160.0)) +
                                                           ctx.content_slide,
                                                       static_cast<int>(i)});
        }
        const double nearness = std::clamp(1 - std::fabs(static_cast<double>(i) - frame.lyric_scroll), 0.0, 1.0);
        const double top_fade = smoothstep01((y + h - kBandTop) / 20);
        const double bottom_fade = smoothstep01((kBandBottom - y) / 20);
        const double alpha = (0.7 * nearness + 0.3) * view * top_fade * bottom_fade;
        if (!(alpha > 0.004)) continue;
        const auto& line = lines[i];
        if (!line.text.empty()) {
            const auto small = model.layout.small_lines.find(i);
            const bool is_small = small != model.layout.small_lines.end();
            render::draw_text_wrapped(ctx, is_small ? kSmallFont : FontSlot::Font20m,
                                      is_small ? std::string_view(small->second)
                                               : cut_to_utf16_units(line.text, kLyricLineMaxUnits),
                                      render::TextPrimary, kLeft, static_cast<float>(y), kTextWidth,
                                      static_cast<float>(h + 4), render::TextAlign::Left,
                                      static_cast<float>(alpha), frame.dx);
        } else {
            const double t = ctx.anim_seconds;
            for (int j = 0; j < 3; ++j) {
                const double p = (std::sin(3 * t - 0.6 * j) * 0.5 + 0.5) * 0.55 + 0.45;
                render::fill_round_rect(ctx, kLeft + 13.0f * static_cast<float>(j), static_cast<float>(y + 7), 8, 8,
                                        4, render::TextPrimary, static_cast<float>(alpha * p), frame.dx);
            }
        }
    }
    ctx.canvas.reset_shape_clip();
    ctx.canvas.reset_text_clip();
    // The edges fade to black as far as the resting current line leaves room.
    const auto room = [](double space) { return static_cast<float>(std::clamp(space, 0.0, double(kEdgeFade))); };
    const float top = room(rest_y(h_k) - kBandTop) + (room(rest_y(h_next) - kBandTop) - room(rest_y(h_k) - kBandTop)) * float(f);
    const float bottom = room(kBandBottom - rest_y(h_k) - h_k) +
                         (room(kBandBottom - rest_y(h_next) - h_next) - room(kBandBottom - rest_y(h_k) - h_k)) * float(f);
    draw_edge_fade(ctx, static_cast<float>(kBandTop), top, true, frame.dx);
    draw_edge_fade(ctx, static_cast<float>(kBandBottom) - bottom, bottom, false, frame.dx);
}

std::optional<int> lyric_hit_regions(const std::vector<LyricHitRegion>& regions, PointF page) {
    if (!(page.x >= 20 && page.x < 516)) return std::nullopt;
    for (const auto& r : regions) {
        if (page.y >= r.top && page.y < r.bottom) return kLyricLineIdBase + r.index;
    }
    return std::nullopt;
}

std::optional<int> hit_lyrics_view(const LyricsModel& model, double expand, PointF page) {
    if (expand != 1) return std::nullopt;
    if (retry_message_shown(model) && page.x >= 24 && page.x < 516 && page.y >= 100 && page.y < 160) {
        return kLyricsMessageId;
    }
    return lyric_hit_regions(model.hit_regions, page);
}

int64_t lyric_seek_seconds(double line_time) {
    const double t = std::ceil(line_time);
    if (!(t > 0)) return 0;
    if (t >= static_cast<double>(kMaxSeekSeconds)) return kMaxSeekSeconds;
    return static_cast<int64_t>(t);
}

LyricsButtonLook lyrics_button_look(bool expanded, bool hovered, bool pressed, const LyricsState& state) {
    if (expanded) return LyricsButtonLook{(hovered || pressed) ? render::hex(0xD6D6DA) : render::hex(0xF5F5F7), 0};
    if (hovered || pressed) return LyricsButtonLook{render::ControlFill, render::hex(0xF5F5F7)};
    const bool loaded = state.kind == LyricsKind::Synced || state.kind == LyricsKind::Plain;
    return LyricsButtonLook{std::nullopt, loaded ? render::TextSecondary : render::TextTertiary};
}

void paint_lyrics_button(render::PaintContext& ctx, const LyricsButtonLook& look, float opacity, float dx) {
    if (look.fill) render::fill_round_rect(ctx, 25, 203, 30, 30, 15, *look.fill, opacity, dx);
    render::draw_icon(ctx, render::IconLyrics, 31, 209, look.icon, opacity, dx);
}

bool collapsed_lyric_active(bool collapsed_lyrics, const LyricsModel& model, bool playing, int current_line) {
    notch::AnimationInputs in;
    in.lyrics_loaded = model.synced();
    in.lyrics_view_on = model.expanded;
    in.collapsed_lyrics = collapsed_lyrics;
    in.playing = playing;
    return notch::collapsed_lyric_wanted(in, current_line);
}

double collapsed_lyric_width(render::Canvas& canvas, std::string_view line_text, bool timer_shown) {
    const double text = line_text.empty()
                            ? 30.0
                            : canvas.text_width(FontSlot::Font13m, cut_to_utf16_units(line_text, kLyricLineMaxUnits));
    const double w = text + (timer_shown ? 200.0 : 100.0);
    if (!(w > 320)) return 320;
    return std::min(w, 620.0);
}

double CollapsedLyricWidth::width(render::Canvas& canvas, const LyricsModel& model, int current_line,
                                  bool timer_shown) {
    if (current_line == line_ && timer_shown == timer_) return width_;
    line_ = current_line;
    timer_ = timer_shown;
    const auto& lines = model.lines();
    if (current_line < 0 || static_cast<size_t>(current_line) >= lines.size()) {
        width_ = 320;
    } else {
        width_ = collapsed_lyric_width(canvas, lines[static_cast<size_t>(current_line)].text, timer_shown);
    }
    return width_;
}

void paint_collapsed_lyric(render::PaintContext& ctx, const render::PanelFrame& frame, const LyricsModel& model,
                           double lyric_scroll, double lyrics_shown, double timer_shown) {
    const double v = lyrics_shown * frame.collapsed_ease;
    const auto& lines = model.lines();
    if (!(v > notch::kInvisible) || model.lyrics_state.kind != LyricsKind::Synced || lines.empty()) return;
    const float m = timer_shown > 0.5 ? 100.0f : 50.0f;
    const float box_w = std::max(frame.panel_width - 2 * m, 20.0f);
    const double s = std::max(lyric_scroll, 0.0);
    if (!std::isfinite(s)) return;
    const double kf = std::floor(s);
    const double u = smoothstep01(std::clamp(lyric_scroll - kf, 0.0, 1.0));

    auto draw = [&](double index, double opacity, double shift) {
        if (index >= static_cast<double>(lines.size())) return;
        const auto& line = lines[static_cast<size_t>(index)];
        const float y = static_cast<float>(shift);
        if (!line.text.empty()) {
            render::draw_text_fixed(ctx, FontSlot::Font13m, line.text, render::TextPrimary, m, y, box_w, 36,
                                    render::TextAlign::Centre, static_cast<float>(opacity));
            return;
        }
        const float o = static_cast<float>(0.8 * opacity);
        if (!(o > 0)) return;
        const float c = m + box_w / 2;
        for (const float left : {c - 12, c - 3, c + 6}) {
            ctx.canvas.fill_round_rect(RectF{left, 15 + y, 6, 6}, 3, render::fade(render::TextPrimary, o));
        }
    };
    if (1 - u > 0.01) draw(kf, v * (1 - u), -12 * u);
    if (u > 0.01) draw(kf + 1, v * u, 12 * (1 - u));
}

}  // namespace halvane
