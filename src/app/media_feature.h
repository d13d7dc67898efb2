#pragma once
// Media as the notch sees it: the worker's updates applied on the tick, the
// playback clock of the animation step, the Now Playing page's input and its
// painters (the page, and the art square with the collapsed playing bars).
// What media does is decided here and in src/media; NotchApp only routes.
//
// Points are window coordinates in layout units; the feature converts them
// to page coordinates itself.

#include <memory>

#include "app/host.h"
#include "app/page.h"
#include "base/channel.h"
#include "base/geometry.h"
#include "media/media_broker.h"
#include "media/media_state.h"
#include "media/now_playing.h"
#include "render/panel.h"

namespace halvane {

class NotchApp;
class LyricsFeature;

class MediaFeature final : public Page {
public:
    MediaFeature(NotchApp& app, Host& host, media::MediaState& media);
    MediaFeature(const MediaFeature&) = delete;
    MediaFeature& operator=(const MediaFeature&) = delete;

    // Starts the media worker over the broker (nothing without one); the
    // worker ends once this feature is gone.
    void start(std::shared_ptr<media::MediaBroker> broker);

    // The tick, before the springs: applies every update the worker left.
    void apply_updates();
    // The animation step's playback clock; the current lyrics line.
    int advance_playback(double dt);
    // The tick, after the springs: keeps the page's progress moving.
    void after_step();

    // Input while Now Playing is the current page (gated).
    int on_move(PointF dip, bool in_content) override;
    int on_press(PointF dip, KeyMods mods) override;
    void on_click(PointF dip) override;
    void on_wheel(PointF dip, int delta, bool horizontal) override;
    // The volume bar's drag holds the pointer.
    bool holds_pointer() const override;
    void on_held_move(PointF dip) override;
    bool on_release_held(PointF dip) override;
    void on_capture_changed() override;

    render::PagePainter painter(Tab tab, const render::TabBarState& tabs) override;
    render::FrameStep collapsed_painter();

private:
    media::NowPlayingView view() const;
    std::optional<int> hit(PointF dip) const;
    // The lyrics lookup checks whether the track changed.
    void request_lyrics_if_needed();

    struct PagePaint {
        const media::MediaState* media = nullptr;
        LyricsFeature* lyrics = nullptr;
        media::NowPlayingView view;
        void operator()(render::PaintContext& ctx, float opacity, float dx) const;
    };
    struct CollapsedPaint {
        const MediaFeature* feature = nullptr;
        void operator()(render::PaintContext& ctx, const render::PanelFrame& frame) const;
    };

    NotchApp& app_;
    Host& window_;
    media::MediaState& media_;
    std::shared_ptr<media::MediaBroker> broker_;
    Receiver<media::MediaUpdate> updates_;
    int64_t shown_second_ = -1;
    PagePaint page_paint_;
    CollapsedPaint collapsed_paint_;
};

}  // namespace halvane
