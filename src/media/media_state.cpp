/*
 * Folds each worker update into the UI thread's MediaState and moves the shown position between
 * updates. apply_media_update reports whether the notch must redraw, swaps or clears the cover art
 * and its accent together, and eases shown_position toward the reported position. advance_playback
 * then adds frame time on every frame while playing, and accent_of turns the art into its accent
 * colour.
 */
#include "media/media_state.h"

#include <algorithm>
#include <cmath>

namespace halvane::media {

render::Colour accent_of(const ArtPixels& art) {
    // 64-bit sums: one saturated pixel weighs 65,026, and 18,496 of them
    // overflow 32 bits times 255.
    uint64_t sum_r = 0, sum_g = 0, sum_b = 0, sum_w = 0;
    for (const uint32_t p : art) {
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        const uint32_t chroma = std::max({r, g, b}) - std::min({r, g, b});
        // Grey pixels still count with weight 1, so an all-grey cover still gives a mean colour.
        const uint64_t w = 1 + uint64_t{chroma} * chroma;
        sum_r += w * r;
        sum_g += w * g;
        sum_b += w * b;
        sum_w += w;
    }
    // Empty art leaves every sum at zero. The means become 0, m becomes 1.0, and each channel
    // comes out as round(45.9) = 46.
    if (sum_w == 0) sum_w = 1;
    const double mr = double(sum_r) / double(sum_w);
    const double mg = double(sum_g) / double(sum_w);
    const double mb = double(sum_b) / double(sum_w);
    const double m = std::max({mr, mg, mb, 1.0});
    const auto channel = [m](double mean) {
        // The brightest mean maps to round(225 × 0.82 + 45.9) = 230 and a zero mean to 46. Every
        // channel therefore lands in 46..230, and the clamp only guards the cast.
        const double v = std::round(mean * 225.0 / m * 0.82 + 45.9);
        return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    };
    return render::rgb(channel(mr), channel(mg), channel(mb));
}

ApplyResult apply_media_update(MediaState& s, MediaUpdate&& u) {
    ApplyResult result;
    // Only title and artist decide a new song. An album change alone keeps new_song false but
    // makes same_track false.
    const bool new_song = u.title != s.title || u.artist != s.artist;
    const bool same_track = !new_song && u.album == s.album;
    result.new_song = new_song;

    bool changed = true;
    // Nothing drawn changed only when the track, player and playing state match; a differing
    // duration still counts as a change.
    if (same_track && u.player == s.player && u.playing == s.playing) {
        changed = u.duration != s.duration;
    }

    // The worker sends art only when the track key changed. A missing bitmap on a different track
    // drops the old one and hands the renderer an empty list, and the update is marked changed
    // even if there was no old art.
    if (!u.art) {
        if (!same_track) {
            if (s.art) {
                s.art.reset();
                s.accent = Accent{};
                static const ArtPixels kNone;
                result.new_art = &kNone;
            }
            changed = true;
        }
    } else if (s.art && *s.art == *u.art) {
        // The bitmap stays.
    } else {
        // new_art points into s.art, so it stays valid only until s.art is next replaced or reset.
        s.art = std::move(u.art);
        s.accent = Accent{true, accent_of(*s.art)};
        result.new_art = &*s.art;
        changed = true;
    }

    s.title = std::move(u.title);
    s.album = std::move(u.album);
    s.artist = std::move(u.artist);
    s.player = std::move(u.player);
    s.duration = u.duration;
    s.playing = u.playing;

    const double before = s.shown_position;
    const double previous = s.reported_position;
    s.reported_position = u.position;
    if (!new_song && u.playing) {
        // A repeated report (within 0.01 s) leaves the shown position alone. Otherwise the stale
        // value would pull back the time advance_playback added since.
        if (std::abs(u.position - previous) > 0.01) {
            const double diff = u.position - s.shown_position;
            // Small drift is eased: shown 10.0 and reported 10.8 give 10.0 + 0.8 × 0.35 = 10.28. A
            // gap over 1.5 s, such as a seek, snaps.
            if (std::abs(diff) > 1.5) {
                s.shown_position = u.position;
            } else {
                s.shown_position += diff * 0.35;
            }
        }
    } else {
        // A new song or a paused player jumps straight to the reported position.
        s.shown_position = u.position;
    }

    result.changed = changed;
    result.position_changed = s.shown_position != before;
    return result;
}

bool advance_playback(MediaState& s, double dt) {
    // Rejects zero, negative, NaN and infinite frame times.
    if (!s.playing || !(dt > 0) || !std::isfinite(dt)) return false;
    const double before = s.shown_position;
    s.shown_position += dt;
    // A duration of 0 means unknown, so nothing caps the position.
    if (s.duration > 0) s.shown_position = std::min(s.shown_position, double(s.duration));
    return s.shown_position != before;
}

}  // namespace halvane::media
