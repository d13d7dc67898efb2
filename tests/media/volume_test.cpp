// Per-player volume: session selection, the process backend's cache, the
// router's read table and binding, the tick's deadlines and the page's bar,
// wheel and speaker actions, over a scripted audio system.
#include <gtest/gtest.h>

#include <limits>

#include "media/fake_audio.h"
#include "media/volume.h"

namespace halvane::media {
namespace {

using testing::FakeAudio;
using testing::FakeSessionVolume;

// Only records whose path ends in the image name, compared without regard to case, are kept.
// Records with pid 0, an expired or missing state, or an unreadable path are dropped. Active
// sessions come first in record order, then inactive ones. A bare name without a folder still
// matches, while a longer name ending in the image does not.
TEST(SelectSessions, ImageMatchSkipsAndActiveFirst) {
    // Each call makes a distinct object, so comparing the lists checks which sessions were chosen
    // and in what order.
    auto v = [] { return std::make_shared<FakeSessionVolume>(); };
    const auto inactive = v(), active = v(), upper = v(), zero = v(), expired = v(),
               other = v(), unreadable = v(), no_state = v();
    const std::vector<SessionRecord> records = {
        {10, "C:\\Apps\\spotify.exe", SessionActivity::Inactive, inactive},
        {0, "C:\\Apps\\spotify.exe", SessionActivity::Active, zero},
        {11, "C:\\Apps\\Spotify.EXE", SessionActivity::Active, upper},
        {12, "C:\\Apps\\spotify.exe", SessionActivity::Expired, expired},
        {13, "C:\\Apps\\chrome.exe", SessionActivity::Active, other},
        {14, std::nullopt, SessionActivity::Active, unreadable},
        {15, "C:\\Apps\\spotify.exe", std::nullopt, no_state},
        {16, "C:\\x\\spotify.exe.bak\\notspotify.exe", SessionActivity::Active, other},
        {17, "spotify.exe", SessionActivity::Active, active},
    };
    const SessionList got = select_sessions(records, "spotify.exe");
    const SessionList want = {upper, active, inactive};
    EXPECT_EQ(got, want);
}

TEST(ProcessVolume, ActiveSessionIsReadAndASetChangesAll) {
    FakeAudio audio;
    ManualClock clock;
    const auto active = audio.add("spotify.exe", 0.3f);
    // The flagged second session is not the one read: the level comes from the first session.
    const auto inactive = audio.add("spotify.exe", 0.9f, true);
    ProcessVolume p("spotify.exe", &audio, clock);
    p.refresh(true);
    EXPECT_FLOAT_EQ(p.level(), 0.3f);
    EXPECT_EQ(p.mute_state(), kUnmuted);

    // A level above 0.005 unmutes every session, as the bar's rule says.
    EXPECT_TRUE(p.set_level(0.6f));
    EXPECT_FLOAT_EQ(active->volume, 0.6f);
    EXPECT_FLOAT_EQ(inactive->volume, 0.6f);
    EXPECT_FALSE(inactive->muted);

    // Level 0 does not touch the mute.
    inactive->muted = true;
    // NaN is taken as 0, and a level of 0 leaves each session's mute as it was.
    EXPECT_TRUE(p.set_level(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(active->volume, 0.0f);
    EXPECT_TRUE(inactive->muted);
    // Levels above 1 clamp to 1.
    EXPECT_TRUE(p.set_level(1.5f));
    EXPECT_FLOAT_EQ(active->volume, 1.0f);

    EXPECT_TRUE(p.set_mute(true));
    EXPECT_TRUE(active->muted);
    EXPECT_EQ(p.mute_state(), kMuted);
}

// The session list is cached for a quarter second. Ten sets 0.02 s apart stay within 0.2 s and
// reuse it, 0.1 s more makes it 0.3 s old so the next set walks again, and a forced refresh always
// walks.
TEST(ProcessVolume, WalksAtMostEveryQuarterSecond) {
    FakeAudio audio;
    ManualClock clock;
    audio.add("spotify.exe", 0.3f);
    ProcessVolume p("spotify.exe", &audio, clock);
    p.refresh(true);
    EXPECT_EQ(audio.walks["spotify.exe"], 1);
    // A drag: many sets within the quarter second reuse the list.
    for (int i = 0; i < 10; ++i) {
        clock.advance(0.02);
        p.set_level(0.1f * float(i));
        p.mute_state();
    }
    EXPECT_EQ(audio.walks["spotify.exe"], 1);
    clock.advance(0.1);
    p.set_level(0.4f);  // the list is 0.3 s old now
    EXPECT_EQ(audio.walks["spotify.exe"], 2);
    p.refresh(true);
    EXPECT_EQ(audio.walks["spotify.exe"], 3);
}

// With no session, the level is -1 and the mute state is unknown, and both setters return false.
TEST(ProcessVolume, NoSessionIsUnknownAndChangesNothing) {
    FakeAudio audio;
    ManualClock clock;
    ProcessVolume p("spotify.exe", &audio, clock);
    p.refresh(true);
    EXPECT_EQ(p.mute_state(), kMuteUnknown);
    EXPECT_FLOAT_EQ(p.level(), -1.0f);
    EXPECT_FALSE(p.set_level(0.5f));
    EXPECT_FALSE(p.set_mute(true));
    EXPECT_EQ(p.mute_state(), kMuteUnknown);

    // A session whose reads fail is added after the cache has expired. It still gives an unknown
    // state, as if there were none.
    const auto failing = audio.add("spotify.exe", 0.4f);
    failing->fails = true;
    clock.advance(1);
    p.refresh(true);
    EXPECT_EQ(p.mute_state(), kMuteUnknown);
}

TEST(VolumePlayers, TheSixIds) {
    // The ids are matched without regard to case. Image names such as spotify.exe are not ids.
    for (const char* id : {"spotify", "tunevoy", "applemusic", "soundcloud", "chrome", "msedge", "Spotify"}) {
        EXPECT_TRUE(is_volume_player(id)) << id;
    }
    for (const char* id : {"", "vlc", "spotify.exe"}) EXPECT_FALSE(is_volume_player(id)) << id;
}

// A companion bridge without a worker: the tests set its shared state.
CompanionBridge::Starter no_worker() {
    // Returns false so that no worker starts. The tests then write the companion's shared state
    // directly.
    return [](auto, auto, Receiver<CompanionCommand>) { return false; };
}

struct Router {
    std::shared_ptr<FakeAudio> audio = std::make_shared<FakeAudio>();
    ManualClock clock;
    // A null companion runner: the tunevoy cases are fed only through the shared state below.
    PlayerVolume volume{audio, nullptr, clock, no_worker()};
    CompanionState& companion() { return volume.companion().bridge().state(); }
};

// For tunevoy, the mute state is known only when the companion is available, and the level only
// once one has been stored. The Apple Music flag alone gives nothing readable. A player outside
// the six ids reads unknown even when it has a session.
TEST(PlayerVolume, ReadTable) {
    struct Case {
        const char* player;
        std::function<void(Router&)> setup;
        int mute_state;
        float level;
    };
    const Case cases[] = {
        {"spotify", [](Router& r) { r.audio->add("spotify.exe", 0.4f); }, kUnmuted, 0.4f},
        {"chrome", [](Router& r) { r.audio->add("chrome.exe", 0.7f, true); }, kMuted, 0.7f},
        {"msedge", [](Router&) {}, kMuteUnknown, -1},
        {"soundcloud", [](Router& r) { r.audio->add("soundcloud.exe", 0.1f); }, kUnmuted, 0.1f},
        {"tunevoy",
         [](Router& r) {
             r.companion().available = true;
             r.companion().level = 0.3f;
             r.companion().muted = true;
         },
         kMuted, 0.3f},
        {"tunevoy", [](Router& r) { r.companion().level = 0.3f; }, kMuteUnknown, 0.3f},
        {"tunevoy", [](Router& r) { r.companion().available = true; }, kMuteUnknown, -1},
        {"applemusic", [](Router& r) { r.audio->apple_music = true; }, kMuteUnknown, -1},
        {"vlc", [](Router& r) { r.audio->add("vlc.exe", 0.4f); }, kMuteUnknown, -1},
    };
    for (const Case& c : cases) {
        // A fresh router per case, so no binding or cache carries over.
        Router r;
        c.setup(r);
        r.volume.bind(c.player);
        const VolumeReading got = r.volume.read();
        EXPECT_EQ(got.mute_state, c.mute_state) << c.player;
        EXPECT_FLOAT_EQ(got.level, c.level) << c.player;
    }
}

TEST(PlayerVolume, SwitchingPlayersResetsTheOldBackendFirst) {
    Router r;
    r.audio->add("chrome.exe", 0.6f);
    r.audio->add("spotify.exe", 0.2f);
    r.volume.bind("chrome");
    EXPECT_FLOAT_EQ(r.volume.process_backend("chrome")->level(), 0.6f);
    // Starts at 99 so the check fails if the walk hook never runs.
    float chrome_when_spotify_read = 99;
    r.audio->on_walk = [&](std::string_view image) {
        if (image == "spotify.exe") chrome_when_spotify_read = r.volume.process_backend("chrome")->level();
    };
    // The hook reads chrome's level during spotify's walk, and it must already be -1. The bound id
    // is stored in lower case.
    r.volume.bind("Spotify");
    EXPECT_FLOAT_EQ(chrome_when_spotify_read, -1.0f);
    EXPECT_EQ(r.volume.bound_player(), "spotify");
    EXPECT_FLOAT_EQ(r.volume.read().level, 0.2f);

    // Apple Music's flag and the companion's queued commands go the same way.
    r.audio->apple_music = true;
    r.volume.bind("applemusic");
    EXPECT_EQ(r.audio->apple_music_checks, 1);
    // Binding tunevoy and then another player raises the companion's generation by exactly one.
    const uint64_t generation = r.companion().generation;
    r.volume.bind("tunevoy");
    r.volume.bind("spotify");
    EXPECT_EQ(r.companion().generation, generation + 1);
}

TEST(PlayerVolume, CompanionSetLevelAndMuteShowAtOnce) {
    Router r;
    r.companion().available = true;
    r.companion().level = 0.5f;
    r.volume.bind("tunevoy");
    // Companion sets show in the shared state at once, without waiting for the worker. A non-zero
    // level also becomes the last audible level.
    r.volume.set_level(0.3f);
    EXPECT_FLOAT_EQ(r.companion().level, 0.3f);
    EXPECT_FLOAT_EQ(r.companion().last_audible_level(), 0.3f);
    r.volume.set_mute(true);
    EXPECT_EQ(r.volume.read().mute_state, kMuted);
    // A non-zero level clears the mute in what read() reports.
    r.volume.set_level(0.4f);
    EXPECT_EQ(r.volume.read().mute_state, kUnmuted);
}

struct TickRig : Router {
    MediaState media;
    VolumeView view;
    std::shared_ptr<FakeSessionVolume> session;
    TickRig() {
        // The clock starts at 50 s so that deadlines differ from zero.
        clock.set(50);
        media.player = "spotify";
        session = audio->add("spotify.exe", 0.4f);
    }
    // Returns true when the tick changed the media state, as the cases below show.
    bool tick(bool shown = true) { return volume_tick(volume, view, media, clock.now(), shown); }
    int walks() { return audio->walks["spotify.exe"]; }
};

TEST(VolumeTick, PollEveryFifthSecondRebindEveryTwoSeconds) {
    TickRig rig;
    EXPECT_TRUE(rig.tick());
    EXPECT_FLOAT_EQ(rig.media.volume_level, 0.4f);
    EXPECT_EQ(rig.walks(), 1);
    // A poll schedules the next poll 0.2 s later and a rebind 2 s later.
    EXPECT_DOUBLE_EQ(rig.view.poll_at, 50.2);
    EXPECT_DOUBLE_EQ(rig.view.rebind_at, 52);

    rig.session->volume = 0.7f;
    rig.clock.advance(0.1);
    EXPECT_FALSE(rig.tick()) << "before the poll is due";
    rig.clock.advance(0.1);
    EXPECT_FALSE(rig.tick()) << "the walk of 0.2 s ago still stands";
    rig.clock.advance(0.2);
    EXPECT_TRUE(rig.tick()) << "the poll reads the new level";
    EXPECT_FLOAT_EQ(rig.media.volume_level, 0.7f);
    EXPECT_EQ(rig.walks(), 2);

    // Two more seconds: a walk at most every quarter second, plus the rebind.
    for (int i = 0; i < 10; ++i) {
        rig.clock.advance(0.2);
        rig.tick();
    }
    EXPECT_GE(rig.walks(), 6);
    EXPECT_LE(rig.walks(), 8);

    // No poll while the bar is held.
    rig.media.volume_dragging = true;
    rig.session->volume = 0.1f;
    rig.clock.advance(1);
    EXPECT_FALSE(rig.tick());
    EXPECT_FLOAT_EQ(rig.media.volume_level, 0.7f);
    rig.media.volume_dragging = false;

    // Off the page: unbound, unknown, both deadlines now.
    EXPECT_TRUE(rig.tick(false));
    EXPECT_EQ(rig.volume.bound_player(), "");
    EXPECT_FLOAT_EQ(rig.media.volume_level, -1.0f);
    EXPECT_DOUBLE_EQ(rig.view.poll_at, rig.clock.now());
    EXPECT_DOUBLE_EQ(rig.view.rebind_at, rig.clock.now());
    EXPECT_FALSE(rig.tick(false));
}

TEST(VolumeTick, UnknownLevelRebindsOnEveryPollAndAPlayerChangeAtOnce) {
    TickRig rig;
    // An unknown level rebinds on every poll, so four ticks make four walks.
    rig.media.player = "msedge";  // no sessions
    rig.tick();
    for (int i = 0; i < 3; ++i) {
        rig.clock.advance(0.2);
        rig.tick();
    }
    EXPECT_EQ(rig.audio->walks["msedge.exe"], 4);
    EXPECT_FLOAT_EQ(rig.media.volume_level, -1.0f);

    // A new player is bound on the next tick even though the two-second rebind is not yet due.
    rig.media.player = "spotify";
    rig.clock.advance(0.2);
    EXPECT_TRUE(rig.tick());
    EXPECT_EQ(rig.volume.bound_player(), "spotify");
    EXPECT_FLOAT_EQ(rig.media.volume_level, 0.4f);
}

TEST(VolumeActions, BarAndWheelLevels) {
    struct Bar {
        float x, level;
    };
    // The bar runs from x 426 to 516, so the level is (x − 426) / 90, clamped to [0, 1]. For
    // example, x 471 gives 0.5.
    for (const Bar& b : {Bar{426, 0}, Bar{400, 0}, Bar{471, 0.5f}, Bar{516, 1}, Bar{521, 1}}) {
        EXPECT_FLOAT_EQ(bar_level(b.x), b.level) << b.x;
    }
    struct Wheel {
        float level;
        int delta;
        float want;
    };
    // Each 120 of wheel delta is 4 %, scaled in proportion (−60 gives −2 %), and the result is
    // clamped to [0, 1].
    for (const Wheel& w : {Wheel{0.9f, 360, 1}, Wheel{0.02f, -120, 0}, Wheel{0.5f, 120, 0.54f},
                           Wheel{0.5f, -60, 0.48f}}) {
        EXPECT_FLOAT_EQ(wheel_level(w.level, w.delta), w.want) << w.level << " " << w.delta;
    }
    // The wheel area starts at x 394 and stops before y 235.
    EXPECT_TRUE(in_wheel_area({394, 218}));
    EXPECT_TRUE(in_wheel_area({539, 234}));
    EXPECT_FALSE(in_wheel_area({393, 218}));
    EXPECT_FALSE(in_wheel_area({450, 235}));
}

TEST(VolumeActions, BarToZeroKeepsTheMuteAndUnknownLevelDoesNothing) {
    TickRig rig;
    rig.tick();
    rig.session->muted = false;
    // Dragging the bar to 0 sets the level without any mute call.
    EXPECT_TRUE(apply_volume_level(rig.volume, rig.media, bar_level(426)));
    EXPECT_FLOAT_EQ(rig.session->volume, 0.0f);
    EXPECT_FALSE(rig.session->muted);
    EXPECT_FALSE(rig.media.muted);
    EXPECT_EQ(rig.session->mute_sets, 0);

    // A muted player: a level above 0 unmutes the session and the speaker.
    EXPECT_TRUE(toggle_mute(rig.volume, rig.media));
    EXPECT_TRUE(rig.session->muted);
    EXPECT_TRUE(rig.media.muted);
    // A level above 0 on a muted player unmutes both the session and the shown speaker.
    EXPECT_TRUE(apply_volume_level(rig.volume, rig.media, 0.3f));
    EXPECT_FALSE(rig.session->muted);
    EXPECT_FALSE(rig.media.muted);

    // With an unknown level, the toggle and set both return false and reach no session.
    rig.media.volume_level = -1;
    const int sets = rig.session->level_sets + rig.session->mute_sets;
    EXPECT_FALSE(toggle_mute(rig.volume, rig.media));
    EXPECT_FALSE(apply_volume_level(rig.volume, rig.media, 0.5f));
    EXPECT_EQ(rig.session->level_sets + rig.session->mute_sets, sets);
    EXPECT_FALSE(rig.media.muted);
}

}  // namespace
}  // namespace halvane::media
