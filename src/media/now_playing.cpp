/*
 * Paints the expanded Now Playing page, hit-tests it and turns clicks into media commands. It also
 * places the cover art and playing bars while the notch is collapsed or opening. Painting reads
 * MediaState together with a NowPlayingView of hover, press and lyrics expansion. hit_now_playing
 * yields a control id that click_now_playing maps to a MediaCommand, and a progress-bar click also
 * moves shown_position at once. art_square interpolates the art between its collapsed spot and its
 * page spot by the open fraction.
 */
#include "media/now_playing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "notch/easing.h"
#include "render/panel.h"
#include "text/translate.h"

namespace halvane::media {

using render::Colour;
using render::fade;
using render::FontSlot;
using render::PaintContext;
using render::TextAlign;

namespace {

constexpr Colour kIconColour = render::hex(0xF5F5F7);
constexpr Colour kFillHovered = render::hex(0xF5F5F7);
constexpr Colour kFill = render::hex(0xE6E6EA);
constexpr int kIconSpeaker = 8;

float distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A filled polygon in page coordinates, slid and offset like every
// content-level primitive.
void fill_polygon(PaintContext& ctx, std::initializer_list<PointF> points, Colour c,
                  float opacity, float dx) {
    if (opacity <= 0) return;
    // Holds up to six points; every call here passes three.
    std::array<PointF, 6> moved{};
    size_t n = 0;
    // dx shifts horizontally, and the context's content slide shifts vertically.
    for (const PointF& p : points) moved[n++] = PointF{p.x + dx, p.y + ctx.content_slide};
    ctx.canvas.fill_polygon(std::span<const PointF>(moved.data(), n), fade(c, opacity));
}

void paint_transport(PaintContext& ctx, const MediaState& media, const NowPlayingView& view,
                     float opacity, float dx) {
    // Ids previous and next get skip glyphs; any id between them gets the play/pause glyph.
    for (int id = kIdPrevious; id <= kIdNext; ++id) {
        const float cx = transport_centre_x(id);
        const float cy = kTransportY;
        // A pressed button takes the active fill even while hovered.
        if (view.pressed == id || view.hovered == id) {
            const Colour fill = view.pressed == id ? render::ControlFillActive : render::ControlFill;
            render::fill_round_rect(ctx, cx - kTransportRadius, cy - kTransportRadius,
                                    2 * kTransportRadius, 2 * kTransportRadius, kTransportRadius,
                                    fill, opacity, dx);
        }
        // Previous is two left-pointing triangles side by side; next mirrors it.
        if (id == kIdPrevious) {
            fill_polygon(ctx, {{cx, cy - 6.5f}, {cx, cy + 6.5f}, {cx - 10, cy}}, kIconColour,
                         opacity, dx);
            fill_polygon(ctx, {{cx + 10, cy - 6.5f}, {cx + 10, cy + 6.5f}, {cx, cy}},
                         kIconColour, opacity, dx);
        } else if (id == kIdNext) {
            fill_polygon(ctx, {{cx - 10, cy - 6.5f}, {cx - 10, cy + 6.5f}, {cx, cy}},
                         kIconColour, opacity, dx);
            fill_polygon(ctx, {{cx, cy - 6.5f}, {cx, cy + 6.5f}, {cx + 10, cy}}, kIconColour,
                         opacity, dx);
        } else if (media.playing) {
            render::fill_round_rect(ctx, cx - 6, cy - 8, 4, 16, 1.2f, kIconColour, opacity, dx);
            render::fill_round_rect(ctx, cx + 2, cy - 8, 4, 16, 1.2f, kIconColour, opacity, dx);
        } else {
            fill_polygon(ctx, {{cx - 5, cy - 8.5f}, {cx - 5, cy + 8.5f}, {cx + 9, cy}},
                         kIconColour, opacity, dx);
        }
    }
}

// Muted gives 4 and a level up to 0.001 gives 0. Otherwise thirds choose 1..3, so 0.5 gives 2.
int speaker_variant(const MediaState& media) {
    if (media.muted) return 4;
    if (media.volume_level <= 0.001f) return 0;
    if (media.volume_level < 0.34f) return 1;
    if (media.volume_level < 0.67f) return 2;
    return 3;
}

void paint_volume(PaintContext& ctx, const MediaState& media, const NowPlayingView& view,
                  float opacity, float dx) {
    // Written as !(>= 0) so that both -1 (unknown) and NaN hide the volume controls.
    if (!(media.volume_level >= 0)) return;
    if (view.hovered == kIdSpeaker) {
        render::fill_round_rect(ctx, 396, 204, 28, 28, 14, render::ControlFill, opacity, dx);
        render::draw_icon(ctx, kIconSpeaker, 401, 209, kIconColour, opacity, dx,
                          speaker_variant(media));
    } else {
        render::draw_icon(ctx, kIconSpeaker, 401, 209, render::TextSecondary, opacity, dx,
                          speaker_variant(media));
    }
    const bool hot = view.hovered == kIdVolumeBar || media.volume_dragging;
    // Hovering or dragging thickens the track from 4 to 6 px.
    const float h = hot ? 6.0f : 4.0f;
    render::fill_round_rect(ctx, kVolumeX, kTransportY - h / 2, kVolumeWidth, h, h / 2,
                            render::FieldBorder, opacity, dx);
    const float level = media.muted ? 0.0f : std::min(media.volume_level, 1.0f);
    if (level > 0.005f) {
        // The fill is never narrower than its height, so a tiny level still shows as a round dot.
        // Levels up to 0.005 draw no fill at all.
        render::fill_round_rect(ctx, kVolumeX, kTransportY - h / 2,
                                std::max(h, kVolumeWidth * level), h, h / 2,
                                hot ? kFillHovered : kFill, opacity, dx);
    }
}

}  // namespace

std::string format_track_time(int64_t seconds) {
    // Minutes are not split into hours: 125 gives "2:05" and 3725 gives "62:05".
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02d", static_cast<long long>(seconds / 60),
                  static_cast<int>(seconds % 60));
    return buf;
}

TimeLabels time_labels(double shown_position, int64_t duration) {
    if (duration < 1) return TimeLabels{"0:00", "0:00"};
    const double d = double(duration);
    const double p = std::min(std::max(shown_position, 0.0), d);  // NaN gives 0
    // Elapsed is truncated and the remainder counted from it: duration 200 and position 59.7 give
    // "0:59" and "-2:21".
    const int64_t elapsed = static_cast<int64_t>(p);
    int64_t remaining = duration - elapsed;
    if (remaining < 1) remaining = 0;
    return TimeLabels{format_track_time(elapsed), "-" + format_track_time(remaining)};
}

TrackTexts track_texts(const MediaState& media) {
    // Only the placeholder is translated; real track texts are shown as the player sent them.
    if (is_placeholder(media.title, media.artist, media.player)) {
        return TrackTexts{translate(kPlaceholderTitle), translate(kPlaceholderArtist)};
    }
    return TrackTexts{media.title, media.artist};
}

void paint_now_playing(PaintContext& ctx, const MediaState& media, const NowPlayingView& view,
                       float opacity, float dx) {
    if (opacity <= render::kInvisible) return;
    const float e = view.lyrics_expand;
    // As lyrics expand (e from 0 to 1) the text's left edge moves from 112 to 82, and title and
    // artist rise by 1 and 3 px.
    const float left = 112 - 30 * e;
    // b keeps 26 px free for the playing bars at the right. The title always loses it, while the
    // artist loses it only as e grows.
    const float b = media.playing ? 26.0f : 0.0f;
    const TrackTexts texts = track_texts(media);

    render::draw_text_line(ctx, FontSlot::Font15m, texts.title, render::TextPrimary, left, 46 - e,
                           516 - left - b, 22, TextAlign::Left, opacity, dx);
    render::draw_text_line(ctx, FontSlot::Font14, texts.artist, render::TextSecondary, left,
                           67 - 3 * e, 516 - left - b * e, 20, TextAlign::Left, opacity, dx);
    if (!media.album.empty()) {
        // The album fades out as the lyrics expand.
        render::draw_text_line(ctx, FontSlot::Font12, media.album, render::TextTertiary, left, 87,
                               516 - left, 18, TextAlign::Left, opacity * std::max(1 - e, 0.0f),
                               dx);
    }
    if (media.playing) {
        render::draw_playing_bars(ctx, 500 + dx, 57 + ctx.content_slide, 13,
                                  media.accent_colour(), opacity, 1);
    }

    // Progress bar.
    const bool bar_hot = view.hovered == kIdProgressBar;
    const float h = bar_hot ? 6.0f : 4.0f;
    render::fill_round_rect(ctx, kProgressX, kProgressY - h / 2, kProgressWidth, h, h / 2,
                            render::FieldBorder, opacity, dx);
    if (media.duration >= 1) {
        const double d = double(media.duration);
        const double p = std::min(std::max(media.shown_position, 0.0), d);
        // The fill is proportional to position over duration, at least h wide; a quarter of the
        // way through fills a quarter of the bar.
        const float fill = std::max(h, float(kProgressWidth * p / d));
        render::fill_round_rect(ctx, kProgressX, kProgressY - h / 2, fill, h, h / 2,
                                bar_hot ? kFillHovered : kFill, opacity, dx);
    }
    const TimeLabels labels = time_labels(media.shown_position, media.duration);
    render::draw_text_line(ctx, FontSlot::Font11m, labels.elapsed, render::TextTertiary, 24, 183,
                           60, 16, TextAlign::Left, opacity, dx);
    render::draw_text_line(ctx, FontSlot::Font11m, labels.remaining, render::TextTertiary, 456,
                           183, 60, 16, TextAlign::Right, opacity, dx);

    paint_transport(ctx, media, view, opacity, dx);
    paint_volume(ctx, media, view, opacity, dx);
}

std::optional<int> hit_now_playing(const MediaState& media, PointF page) {
    for (int id = kIdPrevious; id <= kIdNext; ++id) {
        // Transport buttons are circles of kTransportRadius and are tried first, so they win any
        // overlap.
        if (distance(page, PointF{transport_centre_x(id), kTransportY}) <= kTransportRadius)
            return id;
    }
    // Volume targets exist only while the volume is known: a 26 px square around the speaker and a
    // band 420..522 px wide, 22 px tall.
    if (media.volume_level >= 0) {
        const float dy = std::abs(page.y - kTransportY);
        if (dy <= 13 && std::abs(page.x - kSpeakerX) <= 13) return kIdSpeaker;
        if (dy <= 11 && page.x >= 420 && page.x < 522) return kIdVolumeBar;
    }
    if (page.y >= kProgressHitTop && page.y < kProgressHitBottom && page.x >= kProgressX &&
        page.x < kProgressX + kProgressWidth)
        return kIdProgressBar;
    // The lyrics view's status message and lines are hit-tested by the view.
    return std::nullopt;
}

NowPlayingClick click_now_playing(MediaState& media, float page_x, int id) {
    NowPlayingClick click;
    switch (id) {
        case kIdPrevious:
            click.command = MediaCommand{MediaCommand::Kind::Previous};
            break;
        case kIdPlayPause:
            click.command = MediaCommand{MediaCommand::Kind::PlayPause};
            break;
        case kIdNext:
            click.command = MediaCommand{MediaCommand::Kind::Next};
            break;
        case kIdProgressBar: {
            // Without a known duration the click yields no command and no repaint.
            if (media.duration < 1) break;
            // For example, a click at the bar's middle with duration 200 gives r = 0.5 and SeekTo
            // 100.
            double r = (double(page_x) - kProgressX) / kProgressWidth;
            if (!(r > 0)) r = 0;  // NaN too
            if (r > 1) r = 1;
            // Within 0 ... duration before any conversion to an integer.
            const double target = std::clamp(double(media.duration) * r, 0.0, double(media.duration));
            const int64_t seconds = static_cast<int64_t>(target);
            click.command = MediaCommand{MediaCommand::Kind::SeekTo, seconds};
            // The bar jumps at once instead of waiting for the worker's next report.
            media.shown_position = double(seconds);
            click.repaint = true;
            break;
        }
        default:
            break;
    }
    return click;
}

std::optional<ArtSquare> art_square(const CollapsedMediaView& v) {
    using notch::clamp_to_unit;
    using notch::smoothstep;
    const auto& f = v.fractions;
    const double t = f.open;
    const float c = v.content_ease;
    // On other pages, q fades the collapsed art out as the open fraction goes from 0 to 0.12; on
    // this page it fades in as content_ease falls.
    const float q = v.now_playing_selected ? 1 - c : smoothstep(clamp_to_unit(1 - t / 0.12));
    // The collapsed art is scaled by the media fraction. It vanishes once the minimal fraction
    // reaches 0.4 and fades away as the banner fraction nears 0.55.
    const float k = float(f.media) * clamp_to_unit(1 - 2.5 * clamp_to_unit(f.minimal)) *
                    (1 - smoothstep(clamp_to_unit(f.banner / 0.55))) * q;
    const float a = clamp_to_unit(c * v.page_opacity + k);
    if (a <= render::kInvisible) return std::nullopt;

    // m is how far the art has moved toward its page spot. When another page is selected and no
    // content is eased in, it stays at the collapsed spot.
    const float m = v.now_playing_selected ? float(t) : (c > 0 ? float(t) : 0.0f);
    const float e = v.lyrics_expand;
    // At m = 1 the side grows from 22 to 72 (44 with lyrics fully expanded) and the radius from 6
    // to 14 (10).
    const float side = 22 + m * (72 - 28 * e - 22);
    const float radius = 6 + m * (8 - 4 * e);
    // While moving, the square shrinks toward 85% as opacity falls, and o keeps it centred.
    const float drawn = m < 1 ? side * (0.85f + 0.15f * a) : side;
    const float o = (side - drawn) / 2;

    // The start spot is 12 px inside the collapsed panel, measured with open forced to 0. The end
    // spot is 24 px into the 540 px page, plus the page offset; y runs from 7 to 44.
    notch::NotchFractions collapsed = f;
    collapsed.open = 0;
    const float w = render::panel_width(collapsed);
    const float x0 = (v.panel_width - w) / 2 + 12;
    const float x1 = (v.panel_width - 540) / 2 + 24 + v.page_offset;
    return ArtSquare{x0 + m * (x1 - x0) + o, 7 + 37 * m + o, drawn, radius, a};
}

void paint_collapsed_media(PaintContext& ctx, const MediaState& media,
                           const CollapsedMediaView& view) {
    if (const auto sq = art_square(view)) {
        ctx.canvas.draw_cover_art(sq->x, sq->y, sq->size, sq->radius, sq->opacity);
    }
    const auto& f = view.fractions;
    // The bars fade as the timer fraction rises and scale from 0.6 to 1.0 with the media fraction.
    const float bars = float((1 - f.timer) * f.media) * view.collapsed_ease;
    render::draw_playing_bars(ctx, view.panel_width - 30, 18, 12, media.accent_colour(), bars,
                              float(0.4 * f.media + 0.6));
}

}  // namespace halvane::media
