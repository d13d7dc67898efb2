// The volume reached the way a user reaches it: the Now Playing page of the
// notch polls the shown player's sessions on the tick; the bar is dragged
// with the capture held, the wheel turns it, the speaker mutes, and leaving
// the page forgets it.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

#include "app/notch_app.h"
#include "media/fake_audio.h"
#include "media/fake_broker.h"
#include "media/now_playing.h"
#include "support/app_rig.h"

namespace halvane {
namespace {

using media::testing::FakeAudio;
using media::testing::FakeBroker;
using media::testing::FakeSession;

// The companion program's stand-in: answers the state query with `percent`
// and records the other runs.
struct CompanionScript : media::CompanionRunner {
    std::mutex mutex;
    int percent = 40;
    std::vector<std::string> commands;
    std::optional<std::string> run(const std::vector<std::string>& args) override {
        std::lock_guard lock(mutex);
        if (args[0] == "now-playing") return "t\ta\tb\tc\td\te\t" + std::to_string(percent) + "\n";
        commands.push_back(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
        if (args[0] == "mute") percent = 0;
        if (args[0] == "volume") percent = std::stoi(args[1]);
        return std::string();
    }
    std::vector<std::string> log() {
        std::lock_guard lock(mutex);
        return commands;
    }
};

struct VolumeRig : halvane::testing::AppRig {
    std::shared_ptr<FakeBroker> broker = std::make_shared<FakeBroker>();
    std::shared_ptr<FakeAudio> audio = std::make_shared<FakeAudio>();
    std::shared_ptr<media::testing::FakeSessionVolume> session;

    std::shared_ptr<CompanionScript> companion = std::make_shared<CompanionScript>();

    explicit VolumeRig(const char* aumid = "Spotify.exe") : AppRig(kDeferred) {
        FakeSession s;
        s.aumid = aumid;
        s.title = "Song";
        s.artist = "Artist";
        broker->sessions = {s};
        session = audio->add("spotify.exe", 0.5f);
        AppConfig c;
        c.media_broker = broker;
        c.volume.audio = audio;
        c.volume.companion = companion;
        start(c);
    }
    void wheel(float x, float y, int delta) {
        app->on_wheel({x + float(host.rect.left), y + float(host.rect.top)}, delta, false);
    }
    void click(float x, float y) {
        app->on_left_down({x, y});
        app->on_left_up({x, y});
    }
};

TEST(VolumeFeature, BarDragWheelAndSpeakerOnTheNowPlayingPage) {
    VolumeRig rig;
    auto& s = rig.s();
    ASSERT_TRUE(rig.tick_until([&] { return s.media.player == "spotify"; }));
    rig.settle();
    EXPECT_FLOAT_EQ(s.media.volume_level, -1.0f) << "no poll while the panel is closed";
    EXPECT_TRUE(rig.audio->walks.empty());

    rig.app->on_left_up({160, 20});  // opens on Now Playing
    rig.settle();
    ASSERT_TRUE(rig.app->input_gated());
    EXPECT_FLOAT_EQ(s.media.volume_level, 0.5f);

    // Press on the bar: the capture, the level from x; moves follow it, even
    // outside the bar; polls wait; the notch stays open and ignores the
    // screenshot shortcut while the bar is held.
    const int captures = rig.host.captures;
    rig.app->on_left_down({426 + 0.25f * 90, 218});
    EXPECT_TRUE(s.media.volume_dragging);
    EXPECT_EQ(rig.host.captures, captures + 1);
    EXPECT_FLOAT_EQ(s.media.volume_level, 0.25f);
    EXPECT_FLOAT_EQ(rig.session->volume, 0.25f);
    rig.app->on_mouse_move({600, 300});
    EXPECT_FLOAT_EQ(rig.session->volume, 1.0f);
    rig.session->volume = 0.8f;  // changed elsewhere; not read while held
    rig.settle(0.5);
    EXPECT_FLOAT_EQ(s.media.volume_level, 1.0f);
    EXPECT_TRUE(rig.app->modes().suspends(Duty::ScreenshotShortcut));
    rig.app->on_mouse_leave();
    EXPECT_TRUE(s.panel_open);
    rig.app->on_mouse_move({426, 218});
    EXPECT_FLOAT_EQ(rig.session->volume, 0.0f);
    EXPECT_FALSE(s.media.muted);
    rig.host.cursor = {426, 218};
    const int releases = rig.host.releases;
    rig.app->on_left_up({426, 218});
    EXPECT_FALSE(s.media.volume_dragging);
    EXPECT_EQ(rig.host.releases, releases + 1);
    EXPECT_TRUE(s.panel_open);

    // The wheel over the controls: 4 % a notch.
    rig.session->volume = 0.5f;
    rig.settle(0.5);
    ASSERT_FLOAT_EQ(s.media.volume_level, 0.5f);
    rig.wheel(470, 220, 3 * 120);
    EXPECT_FLOAT_EQ(rig.session->volume, 0.62f);
    rig.wheel(300, 220, 120);  // over the transport buttons: nothing
    EXPECT_FLOAT_EQ(rig.session->volume, 0.62f);

    // The speaker mutes and unmutes the session.
    rig.click(410, 218);
    EXPECT_TRUE(s.media.muted);
    EXPECT_TRUE(rig.session->muted);
    rig.settle(0.5);
    EXPECT_TRUE(s.media.muted);
    rig.click(410, 218);
    EXPECT_FALSE(rig.session->muted);

    // Another tab: unbound and unknown.
    rig.app->select_tab(Tab::Calendar);
    rig.settle(0.5);
    EXPECT_FLOAT_EQ(s.media.volume_level, -1.0f);
}

TEST(VolumeFeature, CompanionPlayerThroughItsWorker) {
    VolumeRig rig("Tunevoy.Player");
    auto& s = rig.s();
    ASSERT_TRUE(rig.tick_until([&] { return s.media.player == "tunevoy"; }));
    rig.app->on_left_up({160, 20});
    rig.settle();
    ASSERT_TRUE(rig.tick_until([&] { return s.media.volume_level >= 0; }));
    EXPECT_FLOAT_EQ(s.media.volume_level, 0.4f);

    rig.wheel(470, 218, 120);
    EXPECT_FLOAT_EQ(s.media.volume_level, 0.44f);
    ASSERT_TRUE(rig.tick_until([&] { return !rig.companion->log().empty(); }));
    EXPECT_EQ(rig.companion->log(), std::vector<std::string>{"volume 44"});

    rig.click(410, 218);
    EXPECT_TRUE(s.media.muted);
    ASSERT_TRUE(rig.tick_until([&] { return rig.companion->log().size() == 2; }));
    EXPECT_EQ(rig.companion->log()[1], "mute");
    // Later state queries read 0: still muted, the bar keeps the level.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        rig.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(s.media.muted);
    EXPECT_FLOAT_EQ(s.media.volume_level, 0.44f);
}

TEST(VolumeFeature, UnknownVolumeHasNoSpeakerOrBar) {
    VolumeRig rig;
    rig.audio->sessions.clear();
    auto& s = rig.s();
    ASSERT_TRUE(rig.tick_until([&] { return s.media.player == "spotify"; }));
    rig.app->on_left_up({160, 20});
    rig.settle();
    EXPECT_FLOAT_EQ(s.media.volume_level, -1.0f);
    rig.click(410, 218);
    rig.app->on_left_down({470, 218});
    EXPECT_FALSE(s.media.volume_dragging);
    rig.app->on_left_up({470, 218});
    rig.wheel(470, 218, 120);
    EXPECT_FALSE(s.media.muted);
    EXPECT_EQ(rig.host.captures, 0);
}

TEST(VolumeFeature, CaptureLostEndsTheDrag) {
    VolumeRig rig;
    auto& s = rig.s();
    ASSERT_TRUE(rig.tick_until([&] { return s.media.player == "spotify"; }));
    rig.app->on_left_up({160, 20});
    rig.settle();
    rig.app->on_left_down({470, 218});
    ASSERT_TRUE(s.media.volume_dragging);
    rig.app->on_capture_changed();
    EXPECT_FALSE(s.media.volume_dragging);
    rig.app->on_mouse_move({516, 218});
    EXPECT_FLOAT_EQ(rig.session->volume, media::bar_level(470));
}

}  // namespace
}  // namespace halvane
