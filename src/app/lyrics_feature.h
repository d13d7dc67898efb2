#pragma once
// Online lyrics as the notch sees them: the worker's start and stop, the
// track changes from the media side, the results on every tick, the lyrics
// view and button inside the Now Playing page, and the collapsed lyric line.
// What lyrics do is decided in src/lyrics; this only connects it to the
// notch's state, springs and window.
//
// The calls, in the order the notch makes them:
//   start()                      at start-up (starts the worker when online lyrics are on)
//   on_media_update(track)       after every media update
//   on_tick()                    every tick, with the other workers' results
//   fill_animation_inputs(in)    before the animation step
//   after_step(report)           after it (the current line)
//   current_line(position)       inside the media side's advance_playback
//   hit_button / hit_view        the Now Playing page's hit rules 2 and 5
//   on_click(id)                 clicks on ids 4, 5 and 9000 + n
//   paint_view / paint_button    from the Now Playing page's painter
//   collapsed_painter()          PanelPainters::collapsed_lyric
//   set_online(on)               the tray menu's "Online lyrics"

#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/host.h"
#include "base/geometry.h"
#include "lyrics/lyrics_model.h"
#include "lyrics/lyrics_view.h"
#include "notch/animation.h"
#include "render/panel.h"

namespace halvane {

struct AppState;

struct LyricsFeatureConfig {
    LyricsServices services = default_lyrics_services();
    std::optional<std::filesystem::path> data_folder;  // the data folder's root; none: no cache
    // Starts a worker; empty: start_lyrics_worker with the services and data
    // folder above.
    LyricsWorkerStarter starter;
};

class LyricsFeature {
public:
    LyricsFeature(AppState& state, Host& host, LyricsFeatureConfig config);
    LyricsFeature(const LyricsFeature&) = delete;
    LyricsFeature& operator=(const LyricsFeature&) = delete;

    LyricsModel& model();
    const LyricsModel& model() const;

    // Start-up: a worker when the online_lyrics setting is on.
    void start();

    // The track of a media update (title, artist, album, duration as the
    // media session reports them).
    void on_media_update(const LyricsTrackInfo& track);

    // Every tick: applies the worker's results; repaints when one applied.
    void on_tick();

    // The lyrics fields of the animation step's inputs.
    void fill_animation_inputs(notch::AnimationInputs& in) const;
    // The step's current line, for the collapsed line and its width.
    void after_step(const notch::StepReport& report);

    // The current line at a playback position (−1 without synced lyrics).
    int current_line(double shown_position) const;

    // Hit rule 2: the lyrics button (id 5) while online lyrics are on.
    std::optional<int> hit_button(PointF page) const;
    // Hit rule 5: the retry message (id 4) and the lines (9000 + n), only
    // while the view is fully expanded.
    std::optional<int> hit_view(PointF page) const;

    // Clicks on ids 4, 5 and 9000 + n. A line click asks the media side to
    // seek: the result carries the target in whole seconds.
    struct Click {
        bool handled = false;
        std::optional<int64_t> seek_seconds;
    };
    Click on_click(int id);

    // The tray menu's "Online lyrics". Stores the setting in the tab set and
    // returns true: the caller saves the tab file.
    bool set_online(bool on);

    // The Now Playing page's painter calls these (page coordinates).
    void paint_view(render::PaintContext& ctx, float page_opacity, float dx, int hovered_id);
    void paint_button(render::PaintContext& ctx, float opacity, float dx, int hovered_id, int pressed_id);

    // PanelPainters::collapsed_lyric; also measures the current line's width,
    // which the next tick asks the notch to grow to.
    render::FrameStep collapsed_painter();

    double line_width() const { return line_width_; }

private:
    struct CollapsedPainter {
        LyricsFeature* feature = nullptr;
        void operator()(render::PaintContext& ctx, const render::PanelFrame& frame) const;
    };

    void reset_scroll();
    void retry();

    AppState& state_;
    Host& window_;
    LyricsFeatureConfig config_;
    // The media session's placeholder until the first media update.
    LyricsTrackInfo track_{std::string(kPlaceholderTitle), std::string(kPlaceholderArtist), "", 0};
    int current_line_ = -1;
    double line_width_ = 320;
    CollapsedLyricWidth width_;
    CollapsedPainter collapsed_;
};

}  // namespace halvane
