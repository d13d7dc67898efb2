/*
 * Tests the lyrics model's request flow: how lyrics_key maps a title and artist, when
 * request_lyrics_if_needed sends a request and which state it leaves, how apply_lyrics_results
 * keeps only results for the current key, and how set_online_lyrics starts and stops the worker.
 * FakeWorker's starter gives the model a handle while keeping the far ends of both channels, so
 * each test reads requests and pushes results itself.
 */
#include "lyrics/lyrics_model.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

// A worker that is not running: the test holds its ends.
struct FakeWorker {
    Receiver<LyricsRequest> requests;
    Sender<LyricsResult> results;
    std::shared_ptr<std::atomic<bool>> online;
    int starts = 0;

    // Each call counts a start, makes fresh channels and replaces the held ends and online flag,
    // so a restart drops the previous ends. The lambda captures this, so the FakeWorker must
    // outlive any use of the starter.
    LyricsWorkerStarter starter() {
        return [this] {
            ++starts;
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
const LyricsTrackInfo kPlaceholder{std::string(kPlaceholderTitle), std::string(kPlaceholderArtist), "", 0};

TEST(LyricsModel, KeyAndRequests) {
    // Title and artist are joined by a NUL byte: 4 + 1 + 7 = 12 bytes. Only the full placeholder
    // pair gives an empty key; a placeholder title with another artist still gets 11 + 1 + 5 = 17
    // bytes.
    EXPECT_EQ(lyrics_key("Song", "Someone"), std::string("Song\0Someone", 12));
    EXPECT_EQ(lyrics_key(kPlaceholderTitle, kPlaceholderArtist), "");
    EXPECT_EQ(lyrics_key(kPlaceholderTitle, "Other"), std::string("Not playing\0Other", 17));

    FakeWorker w;
    LyricsModel m;
    // The worker starts even on the placeholder track, but nothing is sent: the key stays empty
    // and the state NotFound.
    set_online_lyrics(m, true, w.starter(), kPlaceholder);
    EXPECT_EQ(w.starts, 1);
    EXPECT_EQ(m.lyrics_key, "");
    EXPECT_EQ(m.lyrics_state.kind, LyricsKind::NotFound);  // the hint shows
    EXPECT_FALSE(w.requests.try_recv());

    EXPECT_TRUE(request_lyrics_if_needed(m, kTrack, false, true));
    EXPECT_EQ(m.lyrics_state.kind, LyricsKind::Loading);
    const auto sent = w.requests.try_recv();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->key, lyrics_key("Song", "Someone"));
    EXPECT_EQ(sent->album, "Album");
    EXPECT_EQ(sent->duration, 200);
    EXPECT_FALSE(sent->force);

    // The same track again: nothing; forced: always, with force.
    EXPECT_FALSE(request_lyrics_if_needed(m, kTrack, false, true));
    EXPECT_FALSE(w.requests.try_recv());
    // Forcing sends again for an unchanged key, marks the request with force and returns the state
    // to Loading.
    m.lyrics_state = LyricsState{LyricsKind::NotFound, {}};
    EXPECT_TRUE(request_lyrics_if_needed(m, kTrack, true, true));
    EXPECT_TRUE(w.requests.try_recv()->force);
    EXPECT_EQ(m.lyrics_state.kind, LyricsKind::Loading);

    // Off: nothing at all.
    EXPECT_FALSE(request_lyrics_if_needed(m, LyricsTrackInfo{"Other", "X", "", 0}, false, false));
    EXPECT_EQ(m.lyrics_key, lyrics_key("Song", "Someone"));

    // Back to the placeholder: empty key, no request.
    EXPECT_TRUE(request_lyrics_if_needed(m, kPlaceholder, false, true));
    EXPECT_EQ(m.lyrics_key, "");
    EXPECT_EQ(m.lyrics_state.kind, LyricsKind::NotFound);
    EXPECT_FALSE(w.requests.try_recv());
}

TEST(LyricsModel, ResultsForOtherKeysAreDropped) {
    FakeWorker w;
    LyricsModel m;
    set_online_lyrics(m, true, w.starter(), kTrack);
    m.layout.valid = true;
    m.hit_regions.push_back({100, 120, 0});
    // A result for another key is discarded: apply returns false, and state and layout are
    // untouched.
    w.results.send(LyricsResult{lyrics_key("Old", "Track"), LyricsState{LyricsKind::Plain, {}}});
    EXPECT_FALSE(apply_lyrics_results(m));
    EXPECT_EQ(m.lyrics_state.kind, LyricsKind::Loading);
    EXPECT_TRUE(m.layout.valid);

    // Both results match the key and the later one wins; applying any clears the layout and hit
    // regions, and a third call finds the queue empty.
    w.results.send(LyricsResult{lyrics_key("Song", "Someone"), LyricsState{LyricsKind::Busy, {}}});
    w.results.send(LyricsResult{lyrics_key("Song", "Someone"), LyricsState::synced({{1.0, "One"}})});
    EXPECT_TRUE(apply_lyrics_results(m));
    EXPECT_EQ(m.lyrics_state, LyricsState::synced({{1.0, "One"}}));
    EXPECT_FALSE(m.layout.valid);
    EXPECT_TRUE(m.hit_regions.empty());
    EXPECT_FALSE(apply_lyrics_results(m));
}

TEST(LyricsModel, TurningOnlineLyricsOffAndOn) {
    FakeWorker w;
    LyricsModel m;
    set_online_lyrics(m, true, w.starter(), kTrack);
    m.expanded = true;
    m.lyrics_state = LyricsState::synced({{1.0, "One"}});
    // The old flag and request end are taken now because the next start overwrites these fields of
    // w.
    auto old_flag = w.online;
    Receiver<LyricsRequest> old_requests = std::move(w.requests);
    ASSERT_TRUE(old_requests.try_recv());

    // Turning off clears the flag, drops both of the model's channel ends, collapses the view and
    // empties the key without calling the starter.
    set_online_lyrics(m, false, w.starter(), kTrack);
    EXPECT_FALSE(old_flag->load());
    EXPECT_FALSE(m.worker);
    EXPECT_TRUE(old_requests.closed());      // the worker sees the UI gone
    EXPECT_FALSE(w.results.send({}));        // and its sends fail
    EXPECT_FALSE(m.expanded);
    EXPECT_EQ(m.lyrics_key, "");
    EXPECT_EQ(m.lyrics_state.kind, LyricsKind::NotFound);
    EXPECT_EQ(w.starts, 1);

    set_online_lyrics(m, true, w.starter(), kTrack);
    EXPECT_EQ(w.starts, 2);
    EXPECT_TRUE(w.online->load());
    EXPECT_EQ(m.lyrics_state.kind, LyricsKind::Loading);
    EXPECT_EQ(w.requests.try_recv()->key, lyrics_key("Song", "Someone"));

    // A worker that is gone: the request cannot go, the state stays NotFound.
    w.requests.close();
    EXPECT_TRUE(request_lyrics_if_needed(m, LyricsTrackInfo{"Next", "X", "", 0}, false, true));
    EXPECT_EQ(m.lyrics_state.kind, LyricsKind::NotFound);
}

}  // namespace
}  // namespace halvane
