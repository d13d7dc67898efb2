/*
 * Connects the lyrics model kept in the app state to the notch's window and animation. start
 * builds the worker through the configured starter; each media update stores the track and passes
 * it to request_lyrics_if_needed; on_tick applies the worker's results. Whenever a request helper
 * reports true, reset_scroll restarts the lyric scroll and drops the cached collapsed width. The
 * collapsed painter keeps a pointer back to the feature, so painting can measure the line picked
 * by after_step into line_width_, which fill_animation_inputs hands to the next animation step.
 */
#include "app/lyrics_feature.h"

#include <cmath>
#include <utility>

#include "app/app_state.h"
#include "lyrics/lrc.h"

namespace halvane {

LyricsFeature::LyricsFeature(AppState& state, Host& host, LyricsFeatureConfig config)
    : state_(state), window_(host), config_(std::move(config)) {
    // Copying is deleted, and so no move is declared either, which keeps this back pointer naming
    // this object for its whole life.
    collapsed_.feature = this;
    if (!config_.starter) {
        // The default starter captures copies of the services and the data folder, so it does not
        // read config_ again when it runs.
        config_.starter = [services = config_.services, data = config_.data_folder] {
            return start_lyrics_worker(LyricsWorkerConfig{services, data});
        };
    }
}

LyricsModel& LyricsFeature::model() { return state_.lyrics; }
const LyricsModel& LyricsFeature::model() const { return state_.lyrics; }

void LyricsFeature::reset_scroll() {
    // The spring goes back to {-1, 0} and the width cache is reset, so the next collapsed paint
    // measures the line again.
    state_.anim.lyric_scroll = notch::Spring{-1, 0};
    width_.reset();
    window_.invalidate();
}

void LyricsFeature::start() {
    // A second call, or a call while online lyrics are off, starts nothing; the request uses the
    // stored track, which is the placeholder until the first media update.
    if (!state_.tabs.online_lyrics || model().worker) return;
    model().worker = config_.starter();
    if (request_lyrics_if_needed(model(), track_, false, true)) reset_scroll();
}

void LyricsFeature::on_media_update(const LyricsTrackInfo& track) {
    // The track is kept so that retry and set_online can request lyrics for it later.
    track_ = track;
    if (request_lyrics_if_needed(model(), track_, false, state_.tabs.online_lyrics)) reset_scroll();
}

void LyricsFeature::on_tick() {
    if (apply_lyrics_results(model())) {
        width_.reset();
        window_.invalidate();
    }
}

void LyricsFeature::fill_animation_inputs(notch::AnimationInputs& in) const {
    in.lyrics_expanded = model().expanded;
    in.lyrics_loaded = model().synced();
    in.lyrics_view_on = model().expanded;
    in.lyric_line_width = line_width_;
}

void LyricsFeature::after_step(const notch::StepReport& report) { current_line_ = report.current_line; }

int LyricsFeature::current_line(double shown_position) const {
    // The index comes from current_line_index over the model's lines at the given position.
    if (!model().synced()) return -1;
    return static_cast<int>(current_line_index(model().lines(), shown_position));
}

std::optional<int> LyricsFeature::hit_button(PointF page) const {
    if (!state_.tabs.online_lyrics) return std::nullopt;
    // The button is a circle of radius 17 centred at page (40, 218): for example, (50, 230) gives
    // 100 + 144 = 244 ≤ 289, which is a hit.
    const double dx = page.x - 40.0;
    const double dy = page.y - 218.0;
    if (dx * dx + dy * dy <= 17.0 * 17.0) return kLyricsButtonId;
    return std::nullopt;
}

std::optional<int> LyricsFeature::hit_view(PointF page) const {
    return hit_lyrics_view(model(), state_.anim.lyrics_expand.value, page);
}

void LyricsFeature::retry() {
    if (request_lyrics_if_needed(model(), track_, true, state_.tabs.online_lyrics)) reset_scroll();
}

LyricsFeature::Click LyricsFeature::on_click(int id) {
    Click click;
    if (id == kLyricsMessageId) {
        retry();
        click.handled = true;
    } else if (id == kLyricsButtonId) {
        model().expanded = !model().expanded;
        // Opening the view after a network error retries at once.
        if (model().expanded && model().lyrics_state.kind == LyricsKind::NetworkError) retry();
        window_.invalidate();
        click.handled = true;
    } else if (id >= kLyricLineIdBase) {
        const auto n = static_cast<size_t>(id - kLyricLineIdBase);
        if (model().synced() && n < model().lines().size()) {
            click.seek_seconds = lyric_seek_seconds(model().lines()[n].time);
            click.handled = true;
        }
    }
    return click;
}

bool LyricsFeature::set_online(bool on) {
    state_.tabs.online_lyrics = on;
    // Always returns true.
    if (set_online_lyrics(model(), on, config_.starter, track_)) reset_scroll();
    return true;
}

void LyricsFeature::paint_view(render::PaintContext& ctx, float page_opacity, float dx, int hovered_id) {
    LyricsViewFrame frame;
    frame.lyric_scroll = state_.anim.lyric_scroll.value;
    frame.expand = state_.anim.lyrics_expand.value;
    frame.page_opacity = page_opacity;
    frame.dx = dx;
    frame.message_hovered = hovered_id == kLyricsMessageId;
    paint_lyrics_view(ctx, model(), frame);
}

void LyricsFeature::paint_button(render::PaintContext& ctx, float opacity, float dx, int hovered_id,
                                 int pressed_id) {
    if (!state_.tabs.online_lyrics) return;
    paint_lyrics_button(ctx,
                        lyrics_button_look(model().expanded, hovered_id == kLyricsButtonId,
                                           pressed_id == kLyricsButtonId, model().lyrics_state),
                        opacity, dx);
}

render::FrameStep LyricsFeature::collapsed_painter() { return render::FrameStep::of(collapsed_); }

void LyricsFeature::CollapsedPainter::operator()(render::PaintContext& ctx, const render::PanelFrame& frame) const {
    LyricsFeature& f = *feature;
    const AppState& s = f.state_;
    // The timer counts as shown once its spring passes 0.5; the width measurement takes this into
    // account.
    const bool timer = s.anim.timer.value > 0.5;
    const bool active = collapsed_lyric_active(s.settings.collapsed_lyrics, f.model(), s.media.playing,
                                               f.current_line_);
    // The width is measured only while a collapsed lyric is active; otherwise line_width_ keeps
    // its last value.
    if (active) {
        const double w = f.width_.width(ctx.canvas, f.model(), f.current_line_, timer);
        if (w != f.line_width_) {
            f.line_width_ = w;
            f.window_.invalidate();  // the next tick grows the notch to it
        }
    }
    paint_collapsed_lyric(ctx, frame, f.model(), s.anim.lyric_scroll.value, s.anim.lyrics_shown.value,
                          s.anim.timer.value);
}

}  // namespace halvane
