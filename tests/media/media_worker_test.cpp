// The media worker's polls over a scripted broker: timeline arithmetic,
// placeholders, when art is read, the manager's lifetime, pacing and the end
// of the loop.
#include <gtest/gtest.h>

#include "media/art_images.h"
#include "media/fake_broker.h"
#include "media/media_worker.h"
#include "support/refused_threads.h"

namespace halvane::media {
namespace {

using testing::FakeBroker;
using testing::FakeSession;

// Ten million ticks make one second, so 61 * kSecond reads as 61 s in the timelines below.
constexpr int64_t kSecond = 10'000'000;

// Timelines read as {position, end, last update}, all in ticks. Position comes back in seconds as
// a double, and duration as whole seconds truncated down. While playing, the time since a past
// update is added but capped at 30 s, so 10 s at 45 s stale gives 40. A paused session, an update
// time in the future, or an update time of 0 adds nothing. Position clamps to the end only when
// the end is at least 1 s.
TEST(TimelinePosition, StaleTimelinesAndTheEnd) {
    struct Case {
        const char* what;
        Timeline t;
        bool playing;
        int64_t now;
        double position;
        int64_t duration;
    } cases[] = {
        {"plain", {61 * kSecond + kSecond / 2, 200 * kSecond, 0}, true, 0, 61.5, 200},
        {"duration truncates", {0, 200 * kSecond + kSecond - 1, 0}, false, 0, 0, 200},
        {"fresh timeline moves on by the elapsed time",
         {10 * kSecond, 300 * kSecond, 1000 * kSecond}, true, 1002 * kSecond + kSecond / 2, 12.5, 300},
        {"45 s stale adds only 30 s", {10 * kSecond, 300 * kSecond, 1000 * kSecond}, true,
         1045 * kSecond, 40, 300},
        {"paused does not move", {10 * kSecond, 300 * kSecond, 1000 * kSecond}, false,
         1045 * kSecond, 10, 300},
        {"update in the future adds nothing", {10 * kSecond, 300 * kSecond, 2000 * kSecond}, true,
         1000 * kSecond, 10, 300},
        {"no update time", {10 * kSecond, 300 * kSecond, 0}, true, 1045 * kSecond, 10, 300},
        {"beyond the end clamps", {310 * kSecond, 300 * kSecond, 0}, true, 0, 300, 300},
        {"end below 1 s does not clamp", {5 * kSecond, kSecond / 2, 0}, true, 0, 5, 0},
        {"extreme ticks stay finite", {INT64_MAX, INT64_MAX, INT64_MIN + 1}, true, INT64_MAX,
         double(INT64_MAX / kSecond), INT64_MAX / kSecond},
    };
    for (const Case& c : cases) {
        const PlaybackPosition p = timeline_position(c.t, c.playing, c.now);
        EXPECT_DOUBLE_EQ(p.position, c.position) << c.what;
        EXPECT_EQ(p.duration, c.duration) << c.what;
    }
    // With no timeline at all, both values are zero.
    const PlaybackPosition none = timeline_position(std::nullopt, true, 0);
    EXPECT_EQ(none.position, 0);
    EXPECT_EQ(none.duration, 0);
}

// The thumbnail is a 20x20 BMP of one colour, so the worker must scale it up to its 136x136 art
// size.
FakeSession track(const char* title, const char* artist, const char* album = "Album") {
    FakeSession s;
    s.aumid = "Spotify.exe";
    s.title = title;
    s.artist = artist;
    s.album = album;
    s.timeline = Timeline{30 * kSecond, 180 * kSecond, 0};
    s.thumbnail = testing::solid_bmp(20, 20, {200, 40, 40});
    return s;
}

// broker and sticky are declared before poller, so they exist before the poller takes them by
// reference. Reordering the members would hand it objects that are not yet built.
struct WorkerFixture : ::testing::Test {
    std::shared_ptr<FakeBroker> broker = std::make_shared<FakeBroker>();
    StickySessionId sticky;
    MediaPoller poller{*broker, sticky};
};

// An empty session list is not a failure. The manager is kept, and the second poll reuses it, so
// requests stays at 1.
TEST_F(WorkerFixture, NoSessionGivesThePlaceholderAndKeepsTheManager) {
    const MediaUpdate u = poller.poll();
    EXPECT_EQ(u.title, "Not playing");
    EXPECT_EQ(u.artist, "Play music on Spotify, Apple Music or Tunevoy");
    EXPECT_EQ(u.album, "");
    EXPECT_EQ(u.player, "");
    EXPECT_FALSE(u.art);
    EXPECT_FALSE(u.playing);
    EXPECT_EQ(u.duration, 0);
    EXPECT_TRUE(poller.has_manager());
    poller.poll();
    EXPECT_EQ(broker->requests, 1);
}

// Request counts: the first poll fails on request 1, and the next one succeeds with request 2. The
// failing session list drops manager 2 without a new request. The failing properties read comes
// after request 3 and drops that manager too.
TEST_F(WorkerFixture, FailuresDropTheManagerAndPollingGoesOn) {
    broker->request_fails = true;
    EXPECT_EQ(poller.poll().title, "Not playing");
    EXPECT_FALSE(poller.has_manager());
    broker->request_fails = false;
    broker->sessions = {track("Song", "Artist")};
    EXPECT_EQ(poller.poll().title, "Song");
    EXPECT_EQ(broker->requests, 2);

    broker->sessions_fail = true;
    EXPECT_EQ(poller.poll().title, "Not playing");
    EXPECT_FALSE(poller.has_manager()) << "a failing GetSessions drops the manager";
    broker->sessions_fail = false;
    broker->sessions[0].properties_fail = true;
    EXPECT_EQ(poller.poll().title, "Not playing");
    EXPECT_FALSE(poller.has_manager());
    EXPECT_EQ(broker->requests, 3);
}

// The placeholder texts appear only when both the title and the artist are empty. The album and
// player are still reported from the session.
TEST_F(WorkerFixture, PlaceholderTextsOnlyWhenTitleAndArtistAreEmpty) {
    broker->sessions = {track("", "", "Kept Album")};
    MediaUpdate u = poller.poll();
    EXPECT_EQ(u.title, "Not playing");
    EXPECT_EQ(u.artist, "Play music on Spotify, Apple Music or Tunevoy");
    EXPECT_EQ(u.album, "Kept Album");
    EXPECT_EQ(u.player, "spotify");

    broker->sessions = {track("", "Artist")};
    u = poller.poll();
    EXPECT_EQ(u.title, "");
    EXPECT_EQ(u.artist, "Artist");

    // Unreadable fields read as empty.
    broker->sessions[0].title.reset();
    broker->sessions[0].artist.reset();
    broker->sessions[0].aumid = "Tunevoy";
    EXPECT_EQ(poller.poll().title, "Not playing");
}

// Art is read again only when the title, artist or album changes. A placeholder poll forgets that
// key, so the same track read again after it counts as new. The reads add up to 3: the first
// track, the album change, and the track after the placeholder. 0xC82828 is the BMP's {200, 40,
// 40} packed as RGB.
TEST_F(WorkerFixture, ArtOncePerTrackKeyAndAgainAfterAPlaceholder) {
    broker->sessions = {track("One", "Artist")};
    MediaUpdate u = poller.poll();
    ASSERT_TRUE(u.art);
    EXPECT_EQ(u.art->size(), 136u * 136u);
    EXPECT_EQ((*u.art)[0], 0xC82828u);
    EXPECT_FALSE(poller.poll().art) << "same key: not read again";
    EXPECT_EQ(broker->thumbnail_read_count(), 1);

    broker->sessions[0].album = "Other Album";
    EXPECT_TRUE(poller.poll().art) << "the album is part of the key";

    broker->sessions.clear();
    poller.poll();
    broker->sessions = {track("One", "Artist", "Other Album")};
    EXPECT_TRUE(poller.poll().art) << "the first track after a placeholder";
    EXPECT_EQ(broker->thumbnail_read_count(), 3);

    // A key change with unreadable art sends no art.
    broker->sessions[0].title = "Two";
    broker->sessions[0].thumbnail = std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a'};
    EXPECT_FALSE(poller.poll().art);
    broker->sessions[0].title = "Three";
    broker->sessions[0].thumbnail.reset();
    EXPECT_FALSE(poller.poll().art);
}

// A new title for each case forces an art read to be tried. A claimed size of 0, or above
// 10,000,000, is refused before any bytes are read. 1 and 10,000,000 are read. The fake's bytes
// never match the claim, so no case yields art.
TEST_F(WorkerFixture, ArtSizeBoundsAreCheckedBeforeReading) {
    const struct {
        uint64_t claimed;
        bool read;
    } cases[] = {{0, false}, {10'000'001, false}, {1, true}, {10'000'000, true}};
    int title = 0;
    for (const auto& c : cases) {
        FakeSession s = track(std::to_string(++title).c_str(), "Artist");
        s.claimed_size = c.claimed;
        broker->sessions = {s};
        const int before = broker->thumbnail_read_count();
        EXPECT_FALSE(poller.poll().art) << c.claimed;  // the bytes never match the claim
        EXPECT_EQ(broker->thumbnail_read_count() - before, c.read ? 1 : 0) << c.claimed;
    }
}

// The timeline is 45 s stale, so only 30 s is added: 20 + 30 gives position 50. The Edge package
// aumid maps to "msedge".
TEST_F(WorkerFixture, PlayerStateAndTimeline) {
    FakeSession s = track("Song", "Artist");
    s.aumid = "Microsoft.Edge_8wekyb3d8bbwe!App";
    s.timeline = Timeline{20 * kSecond, 180 * kSecond, 100 * kSecond};
    broker->now_ticks = 145 * kSecond;
    broker->sessions = {s};
    MediaUpdate u = poller.poll();
    EXPECT_EQ(u.player, "msedge");
    EXPECT_TRUE(u.playing);
    EXPECT_DOUBLE_EQ(u.position, 50);
    EXPECT_EQ(u.duration, 180);

    // Unreadable status, timeline and aumid give not playing, zero position and duration, and an
    // empty player.
    broker->sessions[0].status.reset();
    broker->sessions[0].timeline.reset();
    broker->sessions[0].aumid.reset();
    u = poller.poll();
    EXPECT_FALSE(u.playing);
    EXPECT_EQ(u.position, 0);
    EXPECT_EQ(u.duration, 0);
    EXPECT_EQ(u.player, "");
}

// The callback stands in for the wait between polls and gets its length in seconds. The first poll
// plays and waits 1.0; after the pause the waits are 1.5. Closing rx during the third wait makes
// the next send fail, which ends the loop, so exactly three waits are recorded.
TEST_F(WorkerFixture, LoopPacesAndEndsWhenTheReceiverIsGone) {
    auto [tx, rx] = make_channel<MediaUpdate>();
    broker->sessions = {track("Song", "Artist")};
    std::vector<double> waits;
    run_media_worker(*broker, sticky, tx, [&](double s) {
        waits.push_back(s);
        if (waits.size() == 1) broker->sessions[0].status = 5;  // paused
        if (waits.size() == 3) rx.close();
    });
    EXPECT_EQ(waits, (std::vector<double>{1.0, 1.5, 1.5}));
}

// A true return means a thread started. Its first update is the placeholder, because the broker
// has no sessions. The 10 s limit only keeps a broken worker from hanging the test.
TEST(MediaWorkerThread, StartsAndEndsWithTheChannel) {
    auto broker = std::make_shared<FakeBroker>();
    auto [tx, rx] = make_channel<MediaUpdate>();
    ASSERT_TRUE(start_media_worker(broker, std::move(tx)));
    const auto first = rx.recv_for(std::chrono::seconds(10));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, "Not playing");
    rx.close();  // the worker ends at its next send
}

// RefusedThreadStarts makes thread creation fail. start_media_worker must then return false and
// drop the sender it was given, so the receiver reads as closed.
TEST(MediaWorkerThread, RefusedThreadIsReportedAndReleasesTheChannel) {
    auto broker = std::make_shared<FakeBroker>();
    auto [tx, rx] = make_channel<MediaUpdate>();
    halvane::testing::RefusedThreadStarts refused;
    EXPECT_FALSE(start_media_worker(broker, std::move(tx)));
    EXPECT_EQ(refused.refused(), 1);
    EXPECT_TRUE(rx.closed()) << "no update will come: the notch keeps \"Not playing\"";
}

}  // namespace
}  // namespace halvane::media
