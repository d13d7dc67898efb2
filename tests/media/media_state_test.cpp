// Applying updates on the UI thread: what repaints, when the bitmap changes,
// position smoothing, the accent colour and the playback clock.
#include <gtest/gtest.h>

#include "media/media_state.h"

namespace halvane::media {
namespace {

ArtPixels solid(uint32_t rgb) { return ArtPixels(136 * 136, rgb); }

MediaUpdate update(const char* title, double position = 10, bool playing = true) {
    MediaUpdate u;
    u.title = title;
    u.artist = "Artist";
    u.album = "Album";
    u.player = "spotify";
    u.duration = 200;
    u.position = position;
    u.playing = playing;
    return u;
}

TEST(Accent, WeightsSaturationAndLifts) {
    struct Case {
        const char* what;
        uint32_t pixel;
        render::Colour expected;
    } cases[] = {
        {"all red: 32-bit sums would overflow", 0xFF0000, render::rgb(230, 46, 46)},
        {"grey", 0x808080, render::rgb(230, 230, 230)},
        {"black", 0x000000, render::rgb(46, 46, 46)},
    };
    for (const Case& c : cases) EXPECT_EQ(accent_of(solid(c.pixel)), c.expected) << c.what;
    // Half saturated blue, half white: the blue dominates.
    ArtPixels mixed(136 * 136, 0xFFFFFF);
    std::fill(mixed.begin(), mixed.begin() + mixed.size() / 2, 0x0000FF);
    const render::Colour c = accent_of(mixed);
    EXPECT_EQ(render::blue(c), 230);
    EXPECT_LT(render::red(c), 50);
}

TEST(ApplyMediaUpdate, ArtAndRepaint) {
    MediaState s;
    MediaUpdate u = update("One");
    u.art = solid(0xFF0000);
    ApplyResult r = apply_media_update(s, std::move(u));
    EXPECT_TRUE(r.changed);
    ASSERT_TRUE(r.new_art);
    EXPECT_EQ((*r.new_art)->size(), 136u * 136u);
    EXPECT_TRUE(s.accent.has_accent);
    EXPECT_EQ(s.accent_colour(), render::rgb(230, 46, 46));

    // Same track, nothing new: no repaint.
    r = apply_media_update(s, update("One", 11));
    EXPECT_FALSE(r.changed);
    EXPECT_FALSE(r.new_art);

    // New duration repaints; the art stays.
    u = update("One", 12);
    u.duration = 201;
    r = apply_media_update(s, std::move(u));
    EXPECT_TRUE(r.changed);
    EXPECT_FALSE(r.new_art);
    EXPECT_TRUE(s.art);

    // Identical art keeps the bitmap.
    u = update("One", 13);
    u.duration = 201;
    u.art = solid(0xFF0000);
    r = apply_media_update(s, std::move(u));
    EXPECT_FALSE(r.changed);
    EXPECT_FALSE(r.new_art);

    // Paused: a repaint.
    u = update("One", 13, false);
    u.duration = 201;
    EXPECT_TRUE(apply_media_update(s, std::move(u)).changed);

    // A new track without art drops the art and the accent.
    r = apply_media_update(s, update("Two"));
    EXPECT_TRUE(r.changed);
    ASSERT_TRUE(r.new_art);
    EXPECT_TRUE((*r.new_art)->empty());
    EXPECT_FALSE(s.art);
    EXPECT_FALSE(s.accent.has_accent);
    EXPECT_EQ(s.accent_colour(), kDefaultAccent);

    // The next update of that track without art leaves it without.
    r = apply_media_update(s, update("Two", 11));
    EXPECT_FALSE(r.new_art);
    EXPECT_FALSE(s.art);

    // Other art on the same track replaces the bitmap.
    u = update("Two", 12);
    u.art = solid(0x00FF00);
    r = apply_media_update(s, std::move(u));
    EXPECT_TRUE(r.changed);
    ASSERT_TRUE(r.new_art);
    EXPECT_EQ((**r.new_art)[0], 0x00FF00u);
}

TEST(ApplyMediaUpdate, PositionSmoothing) {
    MediaState s;
    apply_media_update(s, update("One", 10));
    EXPECT_EQ(s.shown_position, 10);

    struct Step {
        const char* what;
        double position;
        bool playing;
        const char* title;
        double shown;
    } steps[] = {
        {"1.0 s moves 35 %", 11, true, "One", 10.35},
        {"within 0.01 s of the last report: unchanged", 11.005, true, "One", 10.35},
        {"a 5 s seek is taken at once", 16.005, true, "One", 16.005},
        {"paused takes the report", 3, false, "One", 3},
        {"a new song takes the report", 7, true, "Two", 7},
    };
    for (const Step& st : steps) {
        apply_media_update(s, update(st.title, st.position, st.playing));
        EXPECT_NEAR(s.shown_position, st.shown, 1e-9) << st.what;
        EXPECT_EQ(s.reported_position, st.position) << st.what;
    }
}

TEST(AdvancePlayback, MovesWhilePlayingUpToTheDuration) {
    MediaState s;
    s.playing = true;
    s.duration = 100;
    s.shown_position = 99.5;
    EXPECT_TRUE(advance_playback(s, 0.25));
    EXPECT_DOUBLE_EQ(s.shown_position, 99.75);
    advance_playback(s, 1);
    EXPECT_EQ(s.shown_position, 100);
    EXPECT_FALSE(advance_playback(s, 1));
    s.duration = 0;  // unknown: no cap
    advance_playback(s, 5);
    EXPECT_EQ(s.shown_position, 105);
    s.playing = false;
    EXPECT_FALSE(advance_playback(s, 1));
    s.playing = true;
    EXPECT_FALSE(advance_playback(s, std::nan("")));
    EXPECT_FALSE(advance_playback(s, -1));
}

}  // namespace
}  // namespace halvane::media
