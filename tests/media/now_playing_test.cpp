// The Now Playing page drawn through the recording canvas, its hit-tests and
// clicks, and the art square between the collapsed notch and the page.
#include <gtest/gtest.h>

#include "media/now_playing.h"
#include "render/panel.h"
#include "render/recording_canvas.h"
#include "text/translate.h"

namespace halvane::media {
namespace {

using render::DrawOp;
using render::OpKind;
using render::RecordingCanvas;

// Bundles a recording canvas with a paint context over it. The canvas is declared first, so it
// already exists when the context is built from it.
struct Page {
    RecordingCanvas canvas;
    // The context's last flag is false here. The collapsed-media test passes true and expects the
    // reduced-motion bar heights.
    render::PaintContext ctx{canvas, 0, 0, false};
    // The defaults are an empty view, full opacity and no horizontal offset, which is the page as
    // first shown.
    void paint(const MediaState& m, const NowPlayingView& v = {}, float opacity = 1, float dx = 0) {
        // Cleared first so that texts() and of_kind() see only this paint's operations, even when
        // one Page is reused across cases.
        canvas.clear();
        paint_now_playing(ctx, m, v, opacity, dx);
    }
    // Text operations come back in draw order, and the tests index them as title, artist and
    // album.
    std::vector<DrawOp> texts() const { return canvas.of_kind(OpKind::Text); }
};

// A track with a named player, so the page shows the state's own texts rather than the
// placeholder. The duration is in whole seconds and the shown position is fractional.
MediaState track(int64_t duration, double position, bool playing = true) {
    MediaState m;
    m.title = "Title";
    m.artist = "Artist";
    m.album = "Album";
    m.player = "spotify";
    m.duration = duration;
    m.shown_position = position;
    m.playing = playing;
    return m;
}

// No player is set, so the page draws its own localised placeholder instead of the title and
// artist stored here.
MediaState placeholder_state() {
    MediaState m;
    m.title = "Not playing";
    m.artist = "Play music on Spotify, Apple Music or Tunevoy";
    return m;
}

TEST(NowPlayingPage, PlaceholderTextsInBothLanguages) {
    Page page;
    // Only the words change with the language. The font and both rectangles are checked to stay
    // the same in either language.
    for (const bool english : {false, true}) {
        set_ui_english(english);
        page.paint(placeholder_state());
        const auto texts = page.texts();
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, english ? "Not playing" : "Ничего не воспроизводится");
        EXPECT_EQ(texts[1].text, english ? "Play music on Spotify, Apple Music or Tunevoy"
                                         : "Запустите музыку");
        EXPECT_EQ(texts[0].font, render::FontSlot::Font15m);
        // The title is 404 wide here. In the header test it is 378 while playing, which leaves 26
        // px for the playing indicator.
        EXPECT_EQ(texts[0].rect, (RectF{112, 46, 404, 22}));
        EXPECT_EQ(texts[1].rect, (RectF{112, 67, 404, 20}));
    }
    // A named player: the texts are a track's own.
    set_ui_english(false);
    // The same texts with a player named: the state's own title is drawn even with the Russian
    // interface.
    MediaState m = placeholder_state();
    m.player = "spotify";
    page.paint(m);
    EXPECT_EQ(page.texts()[0].text, "Not playing");
}

// The fill is 492 × position / duration, kept between the bar's height of 4 and the full 492. A
// zero duration counts as a live stream, with no fill and both labels at 0:00 without a minus
// sign. For 61.9 s of 3,725 s, elapsed drops the fraction (1:01), and remaining shows 3,664 s
// (-61:04), which is 3,725 less the whole 61 s.
TEST(NowPlayingPage, TimeLabelsAndProgress) {
    struct Case {
        const char* what;
        int64_t duration;
        double position;
        const char* elapsed;
        const char* remaining;
        float fill;  // -1: no fill
    } cases[] = {
        {"3,725 s at 61.9", 3725, 61.9, "1:01", "-61:04", float(492 * 61.9 / 3725)},
        {"at the end", 200, 200, "3:20", "-0:00", 492},
        {"beyond the end", 200, 250.5, "3:20", "-0:00", 492},
        {"just started: the fill is at least the bar's height", 200, 0.1, "0:00", "-3:20", 4},
        {"negative position", 200, -3, "0:00", "-3:20", 4},
        {"live stream", 0, 42, "0:00", "0:00", -1},
    };
    // One page serves every case; paint() clears the canvas between them.
    Page page;
    for (const Case& c : cases) {
        page.paint(track(c.duration, c.position));
        EXPECT_NE(page.canvas.find_text(c.elapsed), nullptr) << c.what;
        EXPECT_NE(page.canvas.find_text(c.remaining), nullptr) << c.what;
        // Bars 4 high centred on 178: the track, then the fill.
        std::vector<DrawOp> bars;
        // Only 4-high bars at y 176 are kept. This excludes the volume bar and the playing
        // indicator, and leaves the track followed by the fill.
        for (const DrawOp& op : page.canvas.of_kind(OpKind::FillRoundRect))
            if (op.rect.y == 176 && op.rect.h == 4) bars.push_back(op);
        ASSERT_GE(bars.size(), 1u) << c.what;
        // The track spans x 24 to 516 whatever the position.
        EXPECT_EQ(bars[0].rect, (RectF{24, 176, 492, 4})) << c.what;
        EXPECT_EQ(bars[0].colour, render::FieldBorder);
        // A live stream draws the track alone.
        if (c.fill < 0) {
            EXPECT_EQ(bars.size(), 1u) << c.what;
        } else {
            ASSERT_EQ(bars.size(), 2u) << c.what;
            // The fill width is computed in float, hence the tolerance rather than exact equality.
            EXPECT_NEAR(bars[1].rect.w, c.fill, 1e-3) << c.what;
            EXPECT_EQ(bars[1].colour, render::hex(0xE6E6EA));
        }
    }
    // The first argument is the elapsed time and the second the length. 36,000 s reads 600:00,
    // because minutes never roll over into hours, with 1 s left.
    const TimeLabels long_track = time_labels(36'000, 36'001);
    EXPECT_EQ(long_track.elapsed, "600:00");
    EXPECT_EQ(long_track.remaining, "-0:01");
}

TEST(NowPlayingPage, HeaderFollowsTheLyricsExpansion) {
    Page page;
    MediaState m = track(200, 10, true);
    NowPlayingView v;
    page.paint(m, v);
    auto texts = page.texts();
    // While playing, the title is narrowed for the indicator, while the artist keeps the full 404
    // width.
    EXPECT_EQ(texts[0].rect, (RectF{112, 46, 378, 22})) << "title leaves room for the indicator";
    EXPECT_EQ(texts[1].rect, (RectF{112, 67, 404, 20}));
    EXPECT_EQ(texts[2].text, "Album");
    EXPECT_EQ(texts[2].rect, (RectF{112, 87, 404, 18}));

    // Full lyrics expansion moves the header left to x 82, widens it to 408, raises it slightly
    // and drops the album.
    v.lyrics_expand = 1;
    page.paint(m, v);
    texts = page.texts();
    EXPECT_EQ(texts[0].rect, (RectF{82, 45, 408, 22}));
    EXPECT_EQ(texts[1].rect, (RectF{82, 64, 408, 20}));
    EXPECT_EQ(page.canvas.find_text("Album"), nullptr) << "the album fades out fully";

    // The playing indicator at (500, 57) only while playing, in the default accent.
    const auto bars = [&] {
        int n = 0;
        for (const DrawOp& op : page.canvas.of_kind(OpKind::FillRoundRect))
            if (op.rect.w == 2.6f && op.rect.x >= 500 && op.rect.x < 514) ++n;
        return n;
    };
    EXPECT_EQ(bars(), 4);
    m.playing = false;
    page.paint(m, v);
    EXPECT_EQ(bars(), 0);
}

TEST(NowPlayingPage, TransportIconsAndVolume) {
    Page page;
    MediaState m = track(200, 10, true);
    NowPlayingView v;
    // Hovering next should put a filled 40 × 40 square behind it.
    v.hovered = kIdNext;
    page.paint(m, v);
    const auto polys = page.canvas.of_kind(OpKind::FillPolygon);
    // While playing, the middle button is the pause sign made of round rects, so only previous and
    // next add polygons.
    ASSERT_EQ(polys.size(), 4u) << "previous and next, two triangles each; pause is two bars";
    // The third points of the first and last triangles lie on y 218, the row through the centres
    // of the transport buttons.
    EXPECT_EQ(polys[0].points[2], (PointF{212, 218}));
    EXPECT_EQ(polys[3].points[2], (PointF{328, 218}));
    const auto rects = page.canvas.of_kind(OpKind::FillRoundRect);
    const auto has = [&](RectF r, render::Colour c) {
        for (const DrawOp& op : rects)
            if (op.rect == r && op.colour == c) return true;
        return false;
    };
    // The hover square at (298, 198) is centred on next's centre of (318, 218).
    EXPECT_TRUE(has({298, 198, 40, 40}, render::ControlFill)) << "hovered next";
    EXPECT_TRUE(has({264, 210, 4, 16}, render::hex(0xF5F5F7))) << "pause bar";
    // The track leaves volume_level at its default, so no speaker icon is drawn.
    EXPECT_TRUE(page.canvas.of_kind(OpKind::Icon).empty())
        << "no volume; the lyrics button is the lyrics feature's";

    // A known volume: speaker and bar.
    m.volume_level = 0.5f;
    v.hovered = -1;
    page.paint(m, v);
    const auto icons = page.canvas.of_kind(OpKind::Icon);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].icon, 8);
    EXPECT_EQ(icons[0].variant, 2);
}

// The hit box around next's centre of (318, 218) reaches 14 px in both axes but not 15. The
// speaker and volume bar answer only when a level is known. The progress bar's box runs from x 24
// up to but not including 516, and from about y 168 to 189, which is far taller than the 4-px bar.
TEST(NowPlayingPage, HitTests) {
    MediaState m = track(200, 10);
    struct Case {
        PointF p;
        float volume;
        int expected;
    } cases[] = {
        {{222, 218}, -1, kIdPrevious},
        {{270, 238}, -1, kIdPlayPause},
        {{318 + 14, 218 + 14}, -1, kIdNext},
        {{318 + 15, 218 + 15}, -1, -1},
        {{40, 218}, -1, -1},  // the lyrics button is hit-tested by the lyrics feature
        {{410, 218}, -1, -1},
        {{410, 218}, 0.3f, kIdSpeaker},
        {{520, 228}, 0.3f, kIdVolumeBar},
        {{10, 178}, -1, -1},
        {{24, 168}, -1, kIdProgressBar},
        {{515, 189}, -1, kIdProgressBar},
        {{516, 178}, -1, -1},
        {{100, 190}, -1, -1},
    };
    for (const Case& c : cases) {
        // Each case sets the level anew; -1 stands for an unknown volume.
        m.volume_level = c.volume;
        // value_or(-1) turns "nothing hit" into -1, so it compares with the table's misses.
        EXPECT_EQ(hit_now_playing(m, c.p).value_or(-1), c.expected) << c.p.x << "," << c.p.y;
    }
}

TEST(NowPlayingPage, ClicksSeekAndCommand) {
    MediaState m = track(3725, 10);
    // The target is the duration × (x − 24) / 492, truncated. For x 515 that is 3725 × 491 / 492 ≈
    // 3717.4, giving 3717.
    NowPlayingClick c = click_now_playing(m, 515, kIdProgressBar);
    ASSERT_TRUE(c.command);
    const int64_t expected = int64_t(3725.0 * 491 / 492);
    EXPECT_EQ(*c.command, (MediaCommand{MediaCommand::Kind::SeekTo, expected}));
    // A seek also moves the shown position at once, before the player reports back.
    EXPECT_EQ(m.shown_position, double(expected));

    // Any x before or past the bar clamps to 0 or to the full duration.
    c = click_now_playing(m, -1e30f, kIdProgressBar);
    EXPECT_EQ(c.command->seconds, 0);
    c = click_now_playing(m, 1e30f, kIdProgressBar);
    EXPECT_EQ(c.command->seconds, 3725);

    // A player can publish any duration: the target stays within it.
    m.duration = INT64_MAX / 10'000'000;
    c = click_now_playing(m, 516, kIdProgressBar);
    EXPECT_EQ(c.command->seconds, m.duration);
    EXPECT_GT(seek_ticks(c.command->seconds), 0);

    // A zero duration yields no seek command and leaves the shown position untouched.
    m.duration = 0;
    m.shown_position = 5;
    EXPECT_FALSE(click_now_playing(m, 300, kIdProgressBar).command);
    EXPECT_EQ(m.shown_position, 5);

    // The transport ids give their commands whatever the x.
    EXPECT_EQ(click_now_playing(m, 0, kIdPrevious).command->kind, MediaCommand::Kind::Previous);
    EXPECT_EQ(click_now_playing(m, 0, kIdPlayPause).command->kind, MediaCommand::Kind::PlayPause);
    EXPECT_EQ(click_now_playing(m, 0, kIdNext).command->kind, MediaCommand::Kind::Next);
}

// Builds the collapsed view for an open fraction with media present. The panel width and both
// eases come from the same frame derivation the app uses, and the page is fully shown only when
// Now Playing is selected.
CollapsedMediaView view_at(float open, bool now_playing, float lyrics_expand = 0) {
    CollapsedMediaView v;
    v.fractions.open = open;
    v.fractions.media = 1;
    v.panel_width = render::panel_width(v.fractions);
    const render::PanelFrame f = render::derive_frame(v.fractions);
    v.content_ease = f.content_ease;
    v.collapsed_ease = f.collapsed_ease;
    v.now_playing_selected = now_playing;
    v.page_opacity = now_playing ? 1 : 0;
    v.lyrics_expand = lyrics_expand;
    return v;
}

TEST(ArtSquare, TravelsFromTheNotchToThePage) {
    // Collapsed: 22 square, 12 from the 320-wide notch's left edge, fully shown.
    auto sq = art_square(view_at(0, true));
    ASSERT_TRUE(sq);
    EXPECT_FLOAT_EQ(sq->x, 12);
    EXPECT_FLOAT_EQ(sq->y, 7);
    EXPECT_FLOAT_EQ(sq->size, 22);
    EXPECT_FLOAT_EQ(sq->radius, 6);
    EXPECT_FLOAT_EQ(sq->opacity, 1);

    // Half open onto Now Playing: on its way, fully opaque (the page's share
    // takes over from the collapsed share).
    const CollapsedMediaView half = view_at(0.5f, true);
    sq = art_square(half);
    ASSERT_TRUE(sq);
    const float side = 22 + 0.5f * 50;
    EXPECT_FLOAT_EQ(sq->opacity, 1);
    EXPECT_FLOAT_EQ(sq->size, side);
    EXPECT_NEAR(sq->x + (sq->size - side) / 2, (half.panel_width - 320) / 2 + 12 +
                                                   0.5f * ((half.panel_width - 540) / 2 + 24 -
                                                           (half.panel_width - 320) / 2 - 12),
                1e-3);

    // Open: 72 at (24, 44) of the page, radius 14; 44 and 10 with lyrics.
    sq = art_square(view_at(1, true));
    ASSERT_TRUE(sq);
    EXPECT_FLOAT_EQ(sq->x, 24);
    EXPECT_FLOAT_EQ(sq->y, 44);
    EXPECT_FLOAT_EQ(sq->size, 72);
    EXPECT_FLOAT_EQ(sq->radius, 14);
    sq = art_square(view_at(1, true, 1));
    EXPECT_FLOAT_EQ(sq->size, 44);
    EXPECT_FLOAT_EQ(sq->radius, 10);

    // Onto another tab: it fades where it is and is gone at 12 %.
    sq = art_square(view_at(0.06f, false));
    ASSERT_TRUE(sq);
    EXPECT_FLOAT_EQ(sq->y, 7 + (22 - sq->size) / 2);
    EXPECT_LT(sq->opacity, 1);
    EXPECT_GT(sq->opacity, 0);
    EXPECT_FALSE(art_square(view_at(0.12f, false)));
    EXPECT_FALSE(art_square(view_at(0.5f, false)));
    EXPECT_FALSE(art_square(view_at(1, false)));

    // Nothing playing, collapsed: nothing.
    CollapsedMediaView idle = view_at(0, true);
    // Without media the square is absent even when collapsed on Now Playing.
    idle.fractions.media = 0;
    EXPECT_FALSE(art_square(idle));
}

TEST(ArtSquare, SlidesWithTheNowPlayingPage) {
    // Not selected, yet a half-shown page still carries the square. It moves by the page offset
    // and takes the page's opacity.
    CollapsedMediaView v = view_at(1, false);
    v.page_opacity = 0.5f;
    v.page_offset = -14;
    const auto sq = art_square(v);
    ASSERT_TRUE(sq);
    EXPECT_FLOAT_EQ(sq->x, 24 - 14);
    EXPECT_FLOAT_EQ(sq->opacity, 0.5f);
}

TEST(CollapsedMedia, DrawsTheArtAndThePlayingBarsInTheAccent) {
    RecordingCanvas canvas;
    render::PaintContext ctx{canvas, 0, 0, true};
    MediaState m = track(200, 10);
    // A solid art buffer should produce exactly one cover-art operation, at the collapsed 22 size.
    m.art = ArtPixels(136 * 136, 0xFF0000);
    // The accent flag is set, so the playing bars should take the accent colour.
    m.accent = Accent{true, render::rgb(230, 46, 46)};
    paint_collapsed_media(ctx, m, view_at(0, true));
    const auto art = canvas.of_kind(OpKind::CoverArt);
    ASSERT_EQ(art.size(), 1u);
    EXPECT_EQ(art[0].rect.w, 22);
    const auto bars = canvas.of_kind(OpKind::FillRoundRect);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_FLOAT_EQ(bars[0].rect.x, 290);
    EXPECT_EQ(bars[0].colour, render::rgb(230, 46, 46));
    EXPECT_FLOAT_EQ(bars[1].rect.h, 12) << "reduced motion: full height for the second bar";

    canvas.clear();
    // Without art, the bars fall back to the fixed grey.
    m.art.reset();
    paint_collapsed_media(ctx, m, view_at(0, true));
    EXPECT_EQ(canvas.of_kind(OpKind::FillRoundRect)[0].colour, render::hex(0xD2D2D7));
}

}  // namespace
}  // namespace halvane::media
