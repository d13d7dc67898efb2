// Player families, the choice of the shown session and where commands go.
#include <gtest/gtest.h>

#include "media/fake_broker.h"
#include "media/media_worker.h"
#include "media/session_choice.h"

namespace halvane::media {
namespace {

using testing::FakeBroker;
using testing::FakeSession;

// Each case checks classify_player and is_music_app on the same string, so browsers must give an
// id but no music flag. Mixed strings show that the tests run in a fixed order: "tunevoy spotify"
// gives tunevoy, and "chrome-msedge-bridge" gives chrome. Capital letters outside ASCII, such as
// U+0130 or a Cyrillic Es, must not turn into a match for "spotify".
TEST(ClassifyPlayer, OrderAndLetterCase) {
    struct Case {
        const char* aumid;
        const char* id;  // nullptr: not recognised
        bool music;
    } cases[] = {
        {"Spotify.exe", "spotify", true},
        {"SpotifyAB.SpotifyMusic_zpdnekdrzrea0!Spotify", "spotify", true},
        {"AppleInc.AppleMusicWin_nzyj5cx40ttqa!App", "applemusic", true},
        {"SoundCloud.Desktop", "soundcloud", true},
        {"Tunevoy.Player", "tunevoy", true},
        {"tunevoy spotify", "tunevoy", true},  // first test wins
        {"Chrome", "chrome", false},
        {"MSEdge", "msedge", false},
        {"Microsoft.Edge_8wekyb3d8bbwe!App", "msedge", false},
        {"MICROSOFT.EDGE.Stable", "msedge", false},
        {"C:\\Program Files\\Edge\\Application\\MSEDGE.EXE", "msedge", false},
        {"oldedge.exe", "msedge", false},
        {"chrome-msedge-bridge", "chrome", false},  // chrome is tested before msedge
        {"VLC.exe", nullptr, false},
        {"", nullptr, false},
        // Unicode lower-casing: U+0130 lowers to "i" + U+0307, which breaks the word.
        {"SPOT\xC4\xB0" "FY", nullptr, false},
        {"\xD0\xA1potify", nullptr, false},  // Cyrillic capital Es
    };
    // An ASSERT_TRUE failing inside this loop returns from the whole test, so any later cases are
    // not checked in that run.
    for (const Case& c : cases) {
        const auto id = classify_player(c.aumid);
        if (c.id == nullptr) {
            EXPECT_FALSE(id.has_value()) << c.aumid;
        } else {
            ASSERT_TRUE(id.has_value()) << c.aumid;
            EXPECT_EQ(*id, c.id) << c.aumid;
        }
        // This runs for every case, including unrecognised players, which must report false.
        EXPECT_EQ(is_music_app(c.aumid), c.music) << c.aumid;
    }
}

// SessionInfo reads here as {aumid, playing, current}, and expected is an index into sessions, or
// -1 when nothing is chosen. The cases rank the sessions as follows. A playing recognised session
// beats a paused one, even a paused music app. Among playing sessions the current one beats the
// sticky one, and the sticky one beats broker order. When all are paused, a current music app
// comes first, then a sticky music app, then a current browser, then a sticky browser.
// Unrecognised players are never picked.
TEST(PickSession, TenPassesInOrder) {
    struct Case {
        const char* what;
        std::vector<SessionInfo> sessions;
        std::string sticky;
        int expected;
    } cases[] = {
        {"nothing published", {}, "", -1},
        {"only an unrecognised player plays", {{"VLC.exe", true, true}}, "", -1},
        {"paused music app vs playing browser",
         {{"Spotify.exe", false, true}, {"chrome", true, false}}, "", 1},
        {"two playing music apps: the sticky one holds",
         {{"Spotify.exe", true, false}, {"AppleMusic", true, false}}, "AppleMusic", 1},
        {"two playing music apps, no sticky: broker order",
         {{"Spotify.exe", true, false}, {"AppleMusic", true, false}}, "", 0},
        {"current and playing beats sticky and playing",
         {{"Spotify.exe", true, false}, {"chrome", true, true}}, "Spotify.exe", 1},
        {"all paused: music app that is current",
         {{"chrome", false, true}, {"Spotify.exe", false, false}, {"Tunevoy", false, true}},
         "Spotify.exe", 2},
        {"all paused: sticky music app", {{"AppleMusic", false, false}, {"Spotify.exe", false, false}},
         "Spotify.exe", 1},
        {"all paused browsers: current wins", {{"chrome", false, false}, {"msedge", false, true}}, "", 1},
        {"all paused browsers: sticky", {{"chrome", false, false}, {"msedge", false, false}}, "msedge", 1},
        {"sticky compares byte for byte", {{"chrome", false, false}, {"msedge", false, false}}, "MSEDGE", 0},
    };
    // The what text labels a failing case, since several cases share the same sessions.
    for (const Case& c : cases) EXPECT_EQ(pick_session(c.sessions, c.sticky), c.expected) << c.what;
}

// Any status other than kPlaybackPlaying makes the session count as not playing. Only the aumid
// and the play state vary between the sessions the tests build.
FakeSession session(const char* aumid, bool playing, const char* title = "Song") {
    FakeSession s;
    s.aumid = aumid;
    s.status = playing ? kPlaybackPlaying : 5;
    s.title = title;
    s.artist = "Artist";
    s.album = "Album";
    return s;
}

// The manager is requested once and reused, yet each choose_session sees the edited
// broker->sessions, so the fake's manager reads the broker's state at call time.
TEST(ChooseSession, StickyFollowsTheChoiceAndClearsWithoutSessions) {
    auto broker = std::make_shared<FakeBroker>();
    StickySessionId sticky;
    broker->sessions = {session("Spotify.exe", true), session("AppleMusic", true)};
    auto manager = broker->request_manager();

    // The sticky id is empty and both sessions play, so broker order picks Spotify.exe, and the
    // sticky id takes that value.
    auto choice = choose_session(*manager, sticky);
    ASSERT_TRUE(choice.session);
    EXPECT_EQ(sticky.get(), "Spotify.exe");

    // The broker now lists the other one first: the sticky choice holds.
    broker->sessions = {session("AppleMusic", true), session("Spotify.exe", true)};
    choice = choose_session(*manager, sticky);
    ASSERT_TRUE(choice.session);
    EXPECT_EQ(choice.session->aumid(), "Spotify.exe");

    // With only unrecognised sessions the result is no session and no error, and the sticky id is
    // cleared to "".
    broker->sessions = {session("VLC.exe", true)};
    choice = choose_session(*manager, sticky);
    EXPECT_FALSE(choice.error);
    EXPECT_FALSE(choice.session);
    EXPECT_EQ(sticky.get(), "");

    // A failing session list gives an error and leaves the sticky id as it was, so a passing
    // broker failure does not lose the user's player.
    broker->sessions_fail = true;
    sticky.set("Spotify.exe");
    choice = choose_session(*manager, sticky);
    EXPECT_TRUE(choice.error);
    EXPECT_EQ(sticky.get(), "Spotify.exe") << "an error leaves the choice alone";
}

// The first session has no readable aumid and the current index points at it, so no session counts
// as current. The second has no readable status, so it counts as paused. The paused music app
// still wins over paused chrome and becomes sticky.
TEST(ChooseSession, UnreadableFieldsDegrade) {
    auto broker = std::make_shared<FakeBroker>();
    StickySessionId sticky;
    FakeSession no_id = session("Spotify.exe", true);
    no_id.aumid.reset();
    FakeSession no_status = session("AppleMusic", true);
    no_status.status.reset();
    broker->sessions = {no_id, no_status, session("chrome", false)};
    broker->current = 0;  // its AUMID cannot be read: no current AUMID
    auto manager = broker->request_manager();
    auto choice = choose_session(*manager, sticky);
    ASSERT_TRUE(choice.session);
    EXPECT_EQ(sticky.get(), "AppleMusic") << "not playing, but a music app";
}

// Each call to perform_media_command gets its own choice from the broker. A sticky id that matches
// a session gets the command even while that session is paused and chrome plays. An empty sticky
// id, or one no session has, falls back to choose_session.
TEST(SessionForCommand, ReachesTheStickySessionWhateverItsState) {
    auto broker = std::make_shared<FakeBroker>();
    StickySessionId sticky;
    broker->sessions = {session("chrome", true), session("Spotify.exe", false)};
    sticky.set("Spotify.exe");
    EXPECT_TRUE(perform_media_command(*broker, sticky, {MediaCommand::Kind::Next}));
    // No sticky id: the choice picks the playing browser.
    sticky.clear();
    EXPECT_TRUE(perform_media_command(*broker, sticky, {MediaCommand::Kind::SeekTo, 42}));
    // A sticky id no session has: the choice again.
    sticky.set("AppleMusic");
    EXPECT_TRUE(perform_media_command(*broker, sticky, {MediaCommand::Kind::Previous}));
    // The log keeps the target aumid and the whole command. The second entry also checks the seek
    // argument 42.
    const auto log = broker->logged();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].aumid, "Spotify.exe");
    EXPECT_EQ(log[0].command.kind, MediaCommand::Kind::Next);
    EXPECT_EQ(log[1].aumid, "chrome");
    EXPECT_EQ(log[1].command, (MediaCommand{MediaCommand::Kind::SeekTo, 42}));
    EXPECT_EQ(log[2].aumid, "chrome");

    // Nothing recognised, or no manager: the command does nothing.
    broker->sessions = {session("VLC.exe", true)};
    sticky.clear();
    EXPECT_FALSE(perform_media_command(*broker, sticky, {MediaCommand::Kind::Next}));
    broker->request_fails = true;
    EXPECT_FALSE(perform_media_command(*broker, sticky, {MediaCommand::Kind::Next}));
    EXPECT_EQ(broker->logged().size(), 3u);
}

// seek_ticks multiplies seconds by ten million, so 61 gives 610,000,000. Negative input clamps to
// 0. INT64_MAX must saturate to a positive value rather than wrap below zero.
TEST(SeekTicks, SaturatesAndClampsBelowZero) {
    EXPECT_EQ(seek_ticks(-5), 0);
    EXPECT_EQ(seek_ticks(0), 0);
    EXPECT_EQ(seek_ticks(61), 610'000'000);
    EXPECT_GT(seek_ticks(INT64_MAX), 0);
    EXPECT_LE(seek_ticks(INT64_MAX), INT64_MAX);
}

}  // namespace
}  // namespace halvane::media
