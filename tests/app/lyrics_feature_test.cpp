#include "app/lyrics_feature.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app_state.h"
#include "app/notch_app.h"
#include "media/fake_broker.h"
#include "render/recording_canvas.h"
#include "support/app_rig.h"
#include "support/fake_host.h"
#include "support/refused_threads.h"

namespace halvane {
namespace {

// The worker's ends, held by the test instead of a thread.
struct FakeWorker {
    Receiver<LyricsRequest> requests;
    Sender<LyricsResult> results;
    std::shared_ptr<std::atomic<bool>> online;

    LyricsWorkerStarter starter() {
        return [this] {
            auto [tx, rx] = make_channel<LyricsRequest>();
            auto [rtx, rrx] = make_channel<LyricsResult>();
            requests = std::move(rx);
            results = std::move(rtx);
            online = std::make_shared<std::atomic<bool>>(true);
            return LyricsWorkerHandle{std::move(tx), std::move(rrx), online};
        };
    }
};

const LyricsTrackInfo kTrack{"Song", "Someone", "Album", 200};

class LyricsFeatureTest : public ::testing::Test {
protected:
    LyricsFeatureTest() : feature_(state_, host_, LyricsFeatureConfig{{}, std::nullopt, worker_.starter()}) {
        state_.tabs.online_lyrics = true;
        state_.settings.collapsed_lyrics = true;
    }

    // A track whose lyrics have arrived.
    void load(std::vector<LyricLine> lines) {
        feature_.start();
        feature_.on_media_update(kTrack);
        worker_.results.send(LyricsResult{lyrics_key("Song", "Someone"), LyricsState::synced(std::move(lines))});
        feature_.on_tick();
    }

    // Ticks the animation as the notch does, the media side reporting line 0.
    notch::StepReport step(double dt) {
        notch::AnimationInputs in;
        in.playing = state_.media.playing;
        in.collapsed_lyrics = state_.settings.collapsed_lyrics;
        in.current_line = 0;
        feature_.fill_animation_inputs(in);
        const auto report = notch::animation_step(state_.anim, in, dt);
        feature_.after_step(report);
        return report;
    }
    void paint_collapsed() {
        render::PaintContext ctx{canvas_};
        render::PanelFrame frame;
        frame.panel_width = static_cast<float>(state_.anim.lyrics_width.value);
        frame.collapsed_ease = 1;
        feature_.collapsed_painter()(ctx, frame);
    }

    FakeWorker worker_;
    AppState state_;
    testing::FakeHost host_;
    LyricsFeature feature_;
    render::RecordingCanvas canvas_;
};

TEST_F(LyricsFeatureTest, TrackChangesRequestAndResultsArriveOnTheTick) {
    feature_.start();
    feature_.on_media_update(kTrack);
    EXPECT_EQ(state_.lyrics.lyrics_state.kind, LyricsKind::Loading);
    EXPECT_EQ(worker_.requests.try_recv()->title, "Song");
    EXPECT_EQ(state_.anim.lyric_scroll.value, -1);

    const int before = host_.invalidations;
    worker_.results.send(LyricsResult{lyrics_key("Song", "Someone"), LyricsState::synced({{1, "One"}, {2, "Two"}})});
    feature_.on_tick();
    EXPECT_TRUE(state_.lyrics.synced());
    EXPECT_GT(host_.invalidations, before);
    EXPECT_EQ(feature_.current_line(1.5), 0);
    EXPECT_EQ(feature_.current_line(1.8), 1);  // 0.25 s ahead
    EXPECT_EQ(feature_.current_line(0.1), -1);

    // The same track again sends nothing.
    feature_.on_media_update(kTrack);
    EXPECT_FALSE(worker_.requests.try_recv());
}

TEST_F(LyricsFeatureTest, ClicksRetryToggleAndSeek) {
    load({{0.2, "One"}, {1e30, "Far"}});
    worker_.requests.try_recv();

    // The lyrics button opens the view; a network error is retried then.
    EXPECT_TRUE(feature_.on_click(kLyricsButtonId).handled);
    EXPECT_TRUE(state_.lyrics.expanded);
    EXPECT_FALSE(worker_.requests.try_recv());
    feature_.on_click(kLyricsButtonId);
    EXPECT_FALSE(state_.lyrics.expanded);
    state_.lyrics.lyrics_state = LyricsState{LyricsKind::NetworkError, {}};
    feature_.on_click(kLyricsButtonId);
    auto retried = worker_.requests.try_recv();
    ASSERT_TRUE(retried);
    EXPECT_TRUE(retried->force);

    // The retry message re-queries, forced, even for the same track.
    state_.lyrics.lyrics_state = LyricsState{LyricsKind::NotFound, {}};
    EXPECT_TRUE(feature_.on_click(kLyricsMessageId).handled);
    EXPECT_TRUE(worker_.requests.try_recv()->force);
    EXPECT_EQ(state_.lyrics.lyrics_state.kind, LyricsKind::Loading);

    // Lines seek to the start of the line, in whole seconds, clamped.
    worker_.results.send(LyricsResult{lyrics_key("Song", "Someone"), LyricsState::synced({{0.2, "One"}, {1e30, "Far"}})});
    feature_.on_tick();
    EXPECT_EQ(feature_.on_click(kLyricLineIdBase + 0).seek_seconds, 1);
    EXPECT_EQ(feature_.on_click(kLyricLineIdBase + 1).seek_seconds, kMaxSeekSeconds);
    EXPECT_FALSE(feature_.on_click(kLyricLineIdBase + 2).handled);
}

TEST_F(LyricsFeatureTest, HitsFollowTheSettingAndTheExpandedView) {
    load({{1, "One"}});
    EXPECT_EQ(feature_.hit_button(PointF{40, 218}), kLyricsButtonId);
    EXPECT_EQ(feature_.hit_button(PointF{40, 235}), kLyricsButtonId);
    EXPECT_EQ(feature_.hit_button(PointF{40, 235.5f}), std::nullopt);

    state_.lyrics.expanded = true;
    state_.anim.lyrics_expand.value = 1;
    render::PaintContext ctx{canvas_};
    feature_.paint_view(ctx, 1, 0, -1);
    EXPECT_EQ(feature_.hit_view(PointF{100, 120}), kLyricLineIdBase);
    state_.anim.lyrics_expand.value = 0.9;
    EXPECT_EQ(feature_.hit_view(PointF{100, 120}), std::nullopt);

    // Online lyrics off: no button, no worker, view collapsed.
    const auto flag = worker_.online;
    EXPECT_TRUE(feature_.set_online(false));
    EXPECT_FALSE(state_.tabs.online_lyrics);
    EXPECT_FALSE(flag->load());
    EXPECT_FALSE(state_.lyrics.worker);
    EXPECT_FALSE(state_.lyrics.expanded);
    EXPECT_EQ(feature_.hit_button(PointF{40, 218}), std::nullopt);
    canvas_.clear();
    feature_.paint_button(ctx, 1, 0, -1, -1);
    EXPECT_TRUE(canvas_.ops.empty());

    // And on again: a new worker asks for the current track.
    EXPECT_TRUE(feature_.set_online(true));
    EXPECT_TRUE(worker_.online->load());
    EXPECT_EQ(worker_.requests.try_recv()->key, lyrics_key("Song", "Someone"));
}

TEST_F(LyricsFeatureTest, LyricsButtonWidensTheClosedNotchToTheCurrentLine) {
    state_.media.playing = true;
    load({{0, std::string(300, 'w')}, {10, "Next"}});

    // Without the lyrics button's flag nothing shows.
    for (int i = 0; i < 5; ++i) {
        step(1.0 / 60);
        paint_collapsed();
    }
    EXPECT_EQ(state_.anim.lyrics_shown.value, 0);
    EXPECT_TRUE(canvas_.ops.empty());

    feature_.on_click(kLyricsButtonId);
    for (int i = 0; i < 120; ++i) {
        step(1.0 / 60);
        paint_collapsed();
    }
    EXPECT_EQ(feature_.line_width(), 620);
    EXPECT_NEAR(state_.anim.lyrics_width.value, 620, 1);
    EXPECT_NEAR(state_.anim.lyrics_shown.value, 1, 0.01);
    const auto texts = canvas_.of_kind(render::OpKind::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rect.w, 520);  // cut with an ellipsis at 620 - 2 x 50
}

// Reached the way a user reaches it: the media worker reports a track through
// NotchApp's tick, a lookup goes out to the scripted lyrics side, its answer
// is applied on a later tick, the lyrics button and a line are clicked on the
// Now Playing page, and the closed notch widens to the current line.
TEST(LyricsThroughNotchApp, TrackRequestResultButtonSeekAndCollapsedWidth) {
    FakeWorker worker;
    auto broker = std::make_shared<media::testing::FakeBroker>();
    media::testing::FakeSession session;
    session.aumid = "Spotify.exe";
    session.title = "Song";
    session.artist = "Someone";
    session.album = "Album";
    session.timeline = media::Timeline{0, 200 * 10'000'000LL, 0};
    broker->sessions = {session};
    AppConfig c;
    c.media_broker = broker;
    c.tabs.online_lyrics = true;
    c.start_lyrics_worker = worker.starter();
    testing::AppRig rig(c);
    NotchApp& app = *rig.app;
    auto& s = app.state();
    ASSERT_TRUE(s.lyrics.worker) << "online lyrics on: the worker starts with the notch";

    const auto tick = [&] {
        rig.tick();
        render::RecordingCanvas canvas;
        app.paint(canvas);
    };
    std::optional<LyricsRequest> request;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request && std::chrono::steady_clock::now() < end) {
        tick();
        while (auto r = worker.requests.try_recv()) {
            if (r->title == "Song") request = std::move(r);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(request) << "a media update with a title asks for its lyrics";
    EXPECT_EQ(request->artist, "Someone");
    EXPECT_EQ(request->album, "Album");
    EXPECT_EQ(request->duration, 200);
    EXPECT_EQ(s.lyrics.lyrics_state.kind, LyricsKind::Loading);

    worker.results.send(LyricsResult{request->key, LyricsState::synced({{0, "Start"}, {1, std::string(300, 'w')}, {150, "Later"}})});
    tick();
    ASSERT_TRUE(s.lyrics.synced());

    // Open the panel on Now Playing and click the lyrics button.
    app.open_panel();
    app.select_tab(Tab::NowPlaying);
    for (int i = 0; i < 120; ++i) tick();
    const PointF origin = app.to_page(PointF{0, 0});
    const auto window = [&](PointF page) { return PointF{page.x - origin.x, page.y - origin.y}; };
    app.on_left_down(window(PointF{40, 218}));
    app.on_left_up(window(PointF{40, 218}));
    EXPECT_TRUE(s.lyrics.expanded);
    for (int i = 0; i < 120; ++i) tick();

    // A click on the second line seeks there, on screen and in the session.
    std::optional<PointF> line;
    for (float y = 60; y < 400 && !line; y += 2) {
        if (app.lyrics().hit_view(PointF{100, y}) == kLyricLineIdBase + 1) line = PointF{100, y};
    }
    ASSERT_TRUE(line);
    app.on_left_down(window(*line));
    app.on_left_up(window(*line));
    EXPECT_EQ(s.media.shown_position, 1);
    bool seeked = false;
    for (int i = 0; i < 400 && !seeked; ++i) {
        const auto log = broker->logged();
        seeked = !log.empty() && log.back().command.kind == media::MediaCommand::Kind::SeekTo &&
                 log.back().command.seconds == 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(seeked);

    // Closed, the notch grows to the current line, the long one.
    broker->edit([](media::testing::FakeBroker& b) {
        b.sessions[0].timeline = media::Timeline{5 * 10'000'000LL, 200 * 10'000'000LL, 0};
    });
    app.close_panel();
    for (int i = 0; i < 240; ++i) tick();
    EXPECT_EQ(app.lyrics().line_width(), 620);
    EXPECT_NEAR(s.anim.lyrics_width.value, 620, 1);
    EXPECT_NEAR(s.anim.lyrics_shown.value, 1, 0.01);

    // The tray's "Online lyrics" stops the worker, and starts a new one that
    // asks for the current track.
    const auto flag = worker.online;
    app.tray().run_command(tray::kCmdOnlineLyrics);
    EXPECT_FALSE(s.tabs.online_lyrics);
    EXPECT_FALSE(flag->load());
    EXPECT_FALSE(s.lyrics.worker);
    app.tray().run_command(tray::kCmdOnlineLyrics);
    EXPECT_TRUE(s.tabs.online_lyrics);
    ASSERT_TRUE(s.lyrics.worker);
    EXPECT_EQ(worker.requests.try_recv()->key, lyrics_key("Song", "Someone"));
}

// No thread can be started (the system is out of them): the notch still comes
// up, and at start-up and from the tray's "Online lyrics" the lyrics stay
// NotFound, as with no worker running.
TEST(LyricsThroughNotchApp, RefusedWorkerThreadLeavesTheLyricsNotFound) {
    testing::RefusedThreadStarts refused;
    testing::FakeHost host;
    ManualClock clock;
    AppConfig c;
    c.tabs.online_lyrics = true;  // no starter given: the real worker
    clock.set(1000);
    NotchApp app(host, clock, c);
    host.app = &app;
    auto& s = app.state();
    const int at_start_up = refused.refused();
    EXPECT_GE(at_start_up, 1);
    EXPECT_FALSE(s.lyrics.worker);

    app.tray().run_command(tray::kCmdOnlineLyrics);
    app.tray().run_command(tray::kCmdOnlineLyrics);
    EXPECT_TRUE(s.tabs.online_lyrics);
    EXPECT_EQ(refused.refused(), at_start_up + 1) << "turning it on tries again";
    EXPECT_FALSE(s.lyrics.worker);
    app.lyrics().on_media_update(kTrack);
    clock.advance(1.0 / 60);
    app.on_tick();
    EXPECT_EQ(s.lyrics.lyrics_state.kind, LyricsKind::NotFound);
}

}  // namespace
}  // namespace halvane
