#pragma once
// The media fields the UI thread keeps (what the Now Playing page, the
// collapsed notch and the lyrics read), how a MediaUpdate is applied to them
// and how the shown position moves between updates.

#include <cstdint>
#include <optional>
#include <string>

#include "media/media_types.h"
#include "render/colour.h"

namespace halvane::media {

// The colour taken from the cover art.
struct Accent {
    bool has_accent = false;
    render::Colour colour = 0;  // red in the low byte
    friend bool operator==(const Accent&, const Accent&) = default;
};

// Playing bars and indicator without an accent.
inline constexpr render::Colour kDefaultAccent = render::hex(0xD2D2D7);

struct MediaState {
    std::string title;
    std::string album;
    std::string artist;
    std::string player;
    std::optional<ArtPixels> art;
    int64_t duration = 0;
    bool playing = false;
    Accent accent;
    double reported_position = 0;
    double shown_position = 0;

    // Volume of the shown player: -1 while unknown, else 0..1.
    float volume_level = -1;
    bool muted = false;
    bool volume_dragging = false;

    // The accent colour to draw with: the art's when there is one.
    render::Colour accent_colour() const {
        return art && accent.has_accent ? accent.colour : kDefaultAccent;
    }
};

// The accent colour of 136 x 136 art: saturated pixels weigh most, lifted so
// the brightest channel is about 230 and none is below 46.
render::Colour accent_of(const ArtPixels& art);

struct ApplyResult {
    bool changed = false;           // something the notch draws changed
    bool position_changed = false;  // shown_position moved
    // The cover art to hand to the renderer: new pixels, or an empty list to
    // remove the old ones. Nothing when the bitmap stays as it is.
    std::optional<const ArtPixels*> new_art;
    bool new_song = false;
};

// Applies one update from the worker (in arrival order).
ApplyResult apply_media_update(MediaState& state, MediaUpdate&& update);

// Moves the shown position by the frame time while playing, capped at the
// duration when it is known. True when it moved.
bool advance_playback(MediaState& state, double dt);

}  // namespace halvane::media
