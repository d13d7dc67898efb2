#pragma once
// The Now Playing page: track texts, playing indicator, progress bar and time
// labels, transport buttons, speaker and volume bar (the lyrics button and
// view are the lyrics feature's, drawn over this page); and
// the art square that travels between the collapsed notch and the page,
// drawn once per frame after the pages, with the collapsed playing bars.
//
// Coordinates are page coordinates (DIP from the page's left edge and the
// panel's top) unless said otherwise. Painting and hit-testing read the same
// geometry below.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry.h"
#include "base/tabs.h"
#include "media/media_state.h"
#include "notch/geometry.h"
#include "render/paint.h"

namespace halvane::media {

// Control ids of the page.
inline constexpr int kIdPrevious = 0;
inline constexpr int kIdPlayPause = 1;
inline constexpr int kIdNext = 2;
inline constexpr int kIdSpeaker = 6;
inline constexpr int kIdVolumeBar = 7;
inline constexpr int kIdProgressBar = 8;

// --- geometry shared by painting and hit-testing ---------------------------

inline constexpr float kTransportY = 218;
inline constexpr float kTransportRadius = 20;
// Centre x of the transport button with id 0, 1 or 2.
constexpr float transport_centre_x(int id) { return 222.0f + 48.0f * float(id); }
inline constexpr float kProgressX = 24;
inline constexpr float kProgressWidth = 492;
inline constexpr float kProgressY = 178;  // centre line
inline constexpr float kProgressHitTop = 168;
inline constexpr float kProgressHitBottom = 190;
inline constexpr float kSpeakerX = 410;  // centre
inline constexpr float kVolumeX = 426;
inline constexpr float kVolumeWidth = 90;

// What the page reads besides the media fields.
struct NowPlayingView {
    float lyrics_expand = 0;     // e: 0 header layout, 1 lyrics layout
    int hovered = -1;
    int pressed = -1;
};

// "m:ss" of whole seconds.
std::string format_track_time(int64_t seconds);

// The two time labels: elapsed and remaining ("-m:ss").
struct TimeLabels {
    std::string elapsed;
    std::string remaining;
};
TimeLabels time_labels(double shown_position, int64_t duration);

// The texts shown for the track: the placeholder translated, or as they are.
struct TrackTexts {
    std::string_view title;
    std::string_view artist;
};
TrackTexts track_texts(const MediaState& media);

void paint_now_playing(render::PaintContext& ctx, const MediaState& media,
                       const NowPlayingView& view, float opacity, float dx);

// The control at a page point, or nothing.
std::optional<int> hit_now_playing(const MediaState& media, PointF page);

// What a click asks for beyond the media fields it changes itself.
struct NowPlayingClick {
    std::optional<MediaCommand> command;
    bool mute_toggled = false;
    bool repaint = false;
};

// Performs a click on control `id` at page x.
NowPlayingClick click_now_playing(MediaState& media, float page_x, int id);

// Everything the art square and the collapsed playing bars read.
struct CollapsedMediaView {
    notch::NotchFractions fractions;
    float panel_width = 0;
    float content_ease = 0;
    float collapsed_ease = 0;
    bool now_playing_selected = false;  // the current tab is Now Playing
    float page_opacity = 0;  // page_motion opacity of Now Playing (P)
    float page_offset = 0;   // page_motion offset of Now Playing (g)
    float lyrics_expand = 0;
};

// Where the art square goes in a frame (panel coordinates, no slide), or
// nothing when it is not drawn.
struct ArtSquare {
    float x = 0;
    float y = 0;
    float size = 0;
    float radius = 0;
    float opacity = 0;
};
std::optional<ArtSquare> art_square(const CollapsedMediaView& view);

void paint_collapsed_media(render::PaintContext& ctx, const MediaState& media,
                           const CollapsedMediaView& view);

}  // namespace halvane::media
