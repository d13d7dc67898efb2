// Media reached the way a user reaches it: a worker over a scripted broker
// feeds the notch through NotchApp's tick, the notch widens, the page paints
// the track and a click on "next" reaches the shown session.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/notch_app.h"
#include "media/art_images.h"
#include "media/fake_broker.h"
#include "render/recording_canvas.h"
#include "support/app_rig.h"

namespace halvane {
namespace {

using media::testing::FakeBroker;
using media::testing::FakeSession;

struct MediaRig : halvane::testing::AppRig {
    std::shared_ptr<FakeBroker> broker = std::make_shared<FakeBroker>();

    explicit MediaRig(bool smoke = false) : AppRig(kDeferred) {
        FakeSession s;
        s.aumid = "Spotify.exe";
        s.title = "First Song";
        s.artist = "Artist";
        s.album = "Album";
        s.timeline = media::Timeline{61 * 10'000'000LL, 3725 * 10'000'000LL, 0};
        s.thumbnail = media::testing::solid_bmp(40, 40, {255, 0, 0});
        broker->sessions = {s};
        AppConfig c;
        c.smoke_mode = smoke;
        c.media_broker = broker;
        start(c);
    }
};

// The notch is hidden for a fullscreen window: a new track is taken in,
// nothing is painted for it.
TEST(MediaFeature, UpdatesDoNotRepaintWhileHiddenForAFullscreenWindow) {
    MediaRig rig;
    auto& s = rig.app->state();
    ASSERT_TRUE(rig.tick_until([&] { return s.media.title == "First Song"; }));
    rig.settle();
    s.hidden_by_fullscreen = true;
    const int before = rig.host.invalidations;
    rig.broker->edit([](FakeBroker& b) { b.sessions[0].title = "Second Song"; });
    ASSERT_TRUE(rig.tick_until([&] { return s.media.title == "Second Song"; }));
    EXPECT_EQ(rig.host.invalidations, before);
}

TEST(MediaFeature, TrackArtWideningAndNextReachTheShownSession) {
    MediaRig rig;
    auto& s = rig.app->state();
    ASSERT_TRUE(rig.tick_until([&] { return s.media.title == "First Song"; }));
    EXPECT_TRUE(s.media.playing);
    EXPECT_EQ(s.media.player, "spotify");
    ASSERT_EQ(rig.host.cover_arts.size(), 1u);
    EXPECT_EQ(rig.host.cover_arts[0].size(), 136u * 136u);
    EXPECT_EQ(s.media.accent_colour(), render::rgb(230, 46, 46));

    rig.settle();
    EXPECT_EQ(rig.host.rect.width(), 320) << "the notch widens while music plays";

    // Collapsed: the art square and the playing bars.
    render::RecordingCanvas canvas;
    rig.app->paint(canvas);
    EXPECT_EQ(canvas.of_kind(render::OpKind::CoverArt).size(), 1u);

    // Open on Now Playing, then click "next".
    rig.app->on_left_up(rig.px(160, 20));
    rig.settle();
    ASSERT_TRUE(rig.app->input_gated());
    canvas.clear();
    rig.app->paint(canvas);
    EXPECT_NE(canvas.find_text("First Song"), nullptr);
    EXPECT_NE(canvas.find_text(media::time_labels(s.media.shown_position, 3725).elapsed), nullptr);

    rig.broker->edit([](FakeBroker& b) {
        b.on_command = [](FakeBroker& w, const media::testing::LoggedCommand& c) {
            if (c.command.kind == media::MediaCommand::Kind::Next) w.sessions[0].title = "Second Song";
        };
    });
    rig.app->on_mouse_move(rig.px(318, 218));
    EXPECT_EQ(s.hover_element, media::kIdNext);
    rig.app->on_left_down(rig.px(318, 218));
    EXPECT_EQ(s.pressed_element, media::kIdNext);
    rig.app->on_left_up(rig.px(318, 218));
    ASSERT_TRUE(rig.tick_until([&] { return s.media.title == "Second Song"; }));
    const auto log = rig.broker->logged();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].aumid, "Spotify.exe");
    EXPECT_EQ(log[0].command.kind, media::MediaCommand::Kind::Next);
    canvas.clear();
    rig.app->paint(canvas);
    EXPECT_NE(canvas.find_text("Second Song"), nullptr);

    // The progress bar seeks at once on screen, and the command follows.
    rig.app->on_left_down(rig.px(515, 178));
    rig.app->on_left_up(rig.px(515, 178));
    EXPECT_EQ(s.media.shown_position, double(int64_t(3725.0 * 491 / 492)));
    ASSERT_TRUE(rig.tick_until([&] { return rig.broker->logged().size() == 2; }));
    EXPECT_EQ(rig.broker->logged()[1].command.kind, media::MediaCommand::Kind::SeekTo);
}

TEST(MediaFeature, ShownPositionMovesWithTheFramesWhilePlaying) {
    MediaRig rig;
    auto& s = rig.app->state();
    ASSERT_TRUE(rig.tick_until([&] { return s.media.title == "First Song"; }));
    rig.broker->edit([](FakeBroker& b) { b.request_fails = true; });  // no more updates with news
    const double before = s.media.shown_position;
    for (int i = 0; i < 30; ++i) rig.tick(0.01);
    EXPECT_NEAR(s.media.shown_position - before, 0.3, 0.05);
}

TEST(MediaFeature, NoWorkerInSmokeTestMode) {
    MediaRig rig(true);
    for (int i = 0; i < 20; ++i) {
        rig.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(rig.broker->requests, 0);
    EXPECT_TRUE(rig.app->state().media.title.empty());
}

}  // namespace
}  // namespace halvane
