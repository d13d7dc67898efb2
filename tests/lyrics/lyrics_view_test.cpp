#include "lyrics/lyrics_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/icons.h"
#include "render/recording_canvas.h"
#include "text/translate.h"

namespace halvane {
namespace {

using render::DrawOp;
using render::OpKind;
using render::RecordingCanvas;

// A lyrics model holding synced lines for the current key.
LyricsModel synced_model(std::vector<LyricLine> lines) {
    LyricsModel m;
    m.lyrics_key = lyrics_key("Song", "Someone");
    m.lyrics_state = LyricsState::synced(std::move(lines));
    m.expanded = true;
    return m;
}

class LyricsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One wrapped row of font20m is 20 high: a short line takes the
        // minimum height of 24.
        canvas_.wrapped_line_factor = 1.0f;
        was_english_ = ui_is_english();
        set_ui_english(true);
    }
    void TearDown() override { set_ui_english(was_english_); }

    std::vector<DrawOp> paint(LyricsModel& m, double scroll, double expand = 1, float page = 1, bool hovered = false) {
        canvas_.clear();
        render::PaintContext ctx{canvas_};
        ctx.anim_seconds = anim_;
        paint_lyrics_view(ctx, m, LyricsViewFrame{scroll, expand, page, 0, hovered});
        return canvas_.ops;
    }

    RecordingCanvas canvas_;
    double anim_ = 0;
    bool was_english_ = true;
};

float alpha_of(const DrawOp& op) { return render::red(op.colour) / 245.0f; }

// The text operations of a frame.
std::vector<DrawOp> texts(const std::vector<DrawOp>& ops) {
    std::vector<DrawOp> out;
    for (const auto& op : ops) {
        if (op.kind == OpKind::Text) out.push_back(op);
    }
    return out;
}

TEST_F(LyricsViewTest, TwoLineExampleLayoutFadesAndHitRegions) {
    auto m = synced_model({{1, "Hello"}, {5, "World"}});
    const auto ops = texts(paint(m, 0));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].text, "Hello");
    EXPECT_EQ(ops[0].rect, (RectF{24, 118, 492, 28}));
    EXPECT_EQ(ops[0].font, render::FontSlot::Font20m);
    EXPECT_EQ(ops[0].mode, render::TextMode::Wrapped);
    EXPECT_EQ(ops[0].align, render::TextAlign::Left);
    EXPECT_EQ(ops[0].colour, render::TextPrimary);
    EXPECT_EQ(ops[1].rect.y, 154);
    // Not near the current line (0.3) and under the bottom fade:
    // smoothstep((160 - 154) / 20) = 0.216.
    EXPECT_EQ(ops[1].colour, render::fade(render::TextPrimary, 0.3f * 0.216f));
    EXPECT_FALSE(canvas_.text_clipped);  // reset after the view
    ASSERT_EQ(m.hit_regions.size(), 2u);
    EXPECT_EQ(m.hit_regions[0].top, 118);
    EXPECT_EQ(m.hit_regions[0].bottom, 148);
    EXPECT_EQ(m.hit_regions[1].top, 154);
    EXPECT_EQ(m.hit_regions[1].bottom, 160);
    EXPECT_EQ(m.layout.heights, (std::vector<double>{24, 24}));  // offsets 0 and 36

    // Before the first line: placed as at 0, brightening as it nears.
    const auto early = paint(m, -0.5);
    EXPECT_EQ(early[0].rect.y, 118);
    EXPECT_EQ(early[0].colour, render::fade(render::TextPrimary, 0.7f * 0.5f + 0.3f));
    EXPECT_EQ(paint(m, -2)[0].colour, render::fade(render::TextPrimary, 0.3f));

    // Scrolled to the second line: the first rises under the top fade.
    const auto second = texts(paint(m, 1));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].rect.y, 82);
    EXPECT_NEAR(alpha_of(second[0]), 0.3f * 0.216f, 0.005f);
    EXPECT_EQ(second[1].rect.y, 118);
    EXPECT_EQ(second[1].colour, render::TextPrimary);
    // Half way: between the two offsets.
    EXPECT_EQ(paint(m, 0.5)[0].rect.y, 100);

    // The view's own opacity: smoothstep(e) x page opacity; nothing at e = 0.
    EXPECT_NEAR(alpha_of(paint(m, 0, 0.5)[0]), 0.5f, 0.005f);
    EXPECT_NEAR(alpha_of(paint(m, 0, 1, 0.4f)[0]), 0.4f, 0.005f);
    EXPECT_TRUE(paint(m, 0, 0).empty());
    EXPECT_TRUE(m.hit_regions.empty());
}

TEST_F(LyricsViewTest, LinesAreMeasuredOncePerListAndCutTo400Units) {
    std::string long_line(100'000, 'a');
    auto m = synced_model({{1, long_line}, {2, ""}, {3, "\xF0\x9F\x8E\xB5 note"}});
    paint(m, 0);
    const int measured = canvas_.measure_calls;
    EXPECT_GT(measured, 0);
    const auto ops = paint(m, 0);
    EXPECT_EQ(canvas_.measure_calls, measured);  // the second frame measures nothing
    ASSERT_FALSE(ops.empty());
    // Cut to 400 units, the line would wrap to 9 rows of 20 at 10 per unit,
    // and to 7 rows of 15 in font15m at 7.5: taller than the band, it is cut
    // further to the 4 small rows that fit, ending in "…".
    EXPECT_EQ(ops[0].font, render::FontSlot::Font15m);
    EXPECT_LT(ops[0].text.size(), 400u);
    EXPECT_TRUE(ops[0].text.ends_with("\xE2\x80\xA6"));
    EXPECT_EQ(m.layout.heights[0], 60);
    EXPECT_EQ(m.layout.heights[1], 22);  // the next line, an instrumental gap, is measured with it
    EXPECT_EQ(m.layout.heights[2], 0);   // far below the band: not measured yet
    paint(m, 2);
    EXPECT_EQ(m.layout.heights[2], 24);

    EXPECT_EQ(cut_to_utf16_units("ab\xF0\x9F\x8E\xB5", 3), "ab");  // a pair is not split
    EXPECT_EQ(cut_to_utf16_units("ab\xF0\x9F\x8E\xB5", 4), "ab\xF0\x9F\x8E\xB5");
    EXPECT_EQ(cut_to_utf16_units("\xD0\xB6\xD0\xB6", 1), "\xD0\xB6");
}

TEST_F(LyricsViewTest, GapDotsPulseOutOfPhase) {
    auto m = synced_model({{1, ""}, {5, "After"}});
    anim_ = 0.7;
    const auto dots = [&] {
        paint(m, 0);
        return canvas_.of_kind(OpKind::FillRoundRect);
    }();
    ASSERT_EQ(dots.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(dots[j].rect, (RectF{24.0f + 13.0f * j, 125, 8, 8}));
        EXPECT_EQ(dots[j].radius, 4);
        const double p = (std::sin(3 * 0.7 - 0.6 * j) * 0.5 + 0.5) * 0.55 + 0.45;
        EXPECT_EQ(dots[j].colour, render::fade(render::TextPrimary, static_cast<float>(p))) << j;
    }
    EXPECT_NE(dots[0].colour, dots[2].colour);
}

// Lines of different heights sit one below the other wherever the view is
// scrolled, measured as they come near, however the cache was filled.
TEST_F(LyricsViewTest, LinesArePlacedFromTheCurrentLineOutwards) {
    // Heights in the fake metric (rows of 20, 10 per character, 492 wide):
    // 40 (two rows), 22 (a gap), 24, 60 (three rows), 24: offsets 0, 52, 86, 122, 194.
    const std::vector<LyricLine> lines = {
        {1, std::string(50, 'a')}, {2, ""}, {3, "b"}, {4, std::string(100, 'c')}, {5, "d"}};
    struct Case {
        double scroll;
        std::vector<std::pair<std::string, float>> texts;  // drawn text and its y
        std::vector<float> dots;                           // y of the gap's dots
    } cases[] = {
        // scroll 0: lines at 118, 170 (under the bottom fade), 204 (below 200).
        {0, {{std::string(50, 'a'), 118}}, {}},
        // 1.5: scroll = 52 + 34 x 0.5 = 69; lines at 49 (above the band), 101, 135, 171.
        {1.5, {{"b", 135}}, {108}},
        // 3: the three-row line rests at 100, so that it shows whole; the
        // lines above it at 30 and 64 (above the band), the next at 172.
        {3, {{std::string(100, 'c'), 100}}, {}},
        // 4 (the last line): scroll 194; lines at 46, 118.
        {4, {{std::string(100, 'c'), 46}, {"d", 118}}, {}},
    };
    for (const bool warm : {false, true}) {
        auto m = synced_model(lines);
        if (warm) paint(m, 2);  // a different set of lines measured first
        for (const auto& c : cases) {
            const auto ops = paint(m, c.scroll);
            std::vector<std::pair<std::string, float>> texts;
            std::vector<float> dots;
            for (const auto& op : ops) {
                if (op.kind == OpKind::Text) texts.emplace_back(op.text, op.rect.y);
                if (op.kind == OpKind::FillRoundRect && op.rect.x == 24) dots.push_back(op.rect.y);
            }
            EXPECT_EQ(texts, c.texts) << c.scroll << (warm ? " warm" : "");
            EXPECT_EQ(dots, c.dots) << c.scroll << (warm ? " warm" : "");
        }
    }
}

// The current line shows whole inside the band (100..160): two rows of the
// view's size rest higher, a longer line takes the smaller size, and one too
// long even for that ends in "…". Rows here are 24 (20m) and 18 (15m) high,
// as Inter's are.
TEST_F(LyricsViewTest, CurrentLineShowsWhole) {
    canvas_.wrapped_line_factor = 1.2f;
    const std::string ellipsis = "\xE2\x80\xA6";
    struct Case {
        const char* name;
        size_t chars;  // 10 DIP each in 20m, 7.5 in 15m; 492 to a row
        float y;
        render::FontSlot font;
        bool cut;
    } cases[] = {
        {"one row", 30, 118, render::FontSlot::Font20m, false},
        {"two rows rest higher", 60, 112, render::FontSlot::Font20m, false},
        {"three rows take the smaller size", 120, 118, render::FontSlot::Font15m, false},
        {"too long for three small rows", 300, 106, render::FontSlot::Font15m, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text(c.chars, 'w');
        auto m = synced_model({{1, "Before"}, {2, text}, {3, "After"}});
        for (const double scroll : {1.0, 0.5, 1.5}) paint(m, scroll);  // settled on line 1 last
        const auto ops = paint(m, 1);
        const DrawOp* current = nullptr;
        for (const auto& op : ops) {
            if (op.kind == OpKind::Text && op.text.starts_with("ww")) current = &op;
        }
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->font, c.font);
        EXPECT_EQ(current->rect.y, c.y);
        const double h = m.layout.heights[1];
        EXPECT_GE(current->rect.y, 100);
        EXPECT_LE(current->rect.y + h, 160 + 1e-3);
        EXPECT_EQ(current->text.ends_with(ellipsis), c.cut);
        if (c.cut) {
            // The longest start that fits: one character more would not.
            const size_t kept = current->text.size() - ellipsis.size();
            EXPECT_LE(canvas_.wrapped_text_height(c.font, current->text, 492), 60);
            EXPECT_GT(canvas_.wrapped_text_height(c.font, std::string(kept + 1, 'w') + ellipsis, 492), 60);
        }
    }
}

// Neighbours fade into the band's edges instead of being sliced there: a
// black edge, opaque at the band's edge and clear 14 DIP inwards, as far as
// the resting current line leaves room.
TEST_F(LyricsViewTest, NeighboursFadeIntoTheBandEdges) {
    canvas_.wrapped_line_factor = 1.2f;
    auto m = synced_model({{1, "Before"}, {2, "Now"}, {3, "After"}, {4, std::string(60, 'w')}});
    const auto edges = [&](double scroll) {
        std::vector<RectF> out;
        for (const auto& op : paint(m, scroll)) {
            if (op.kind != OpKind::ArgbImage) continue;
            out.push_back(op.rect);
            EXPECT_EQ(op.image_width, 1u);
            EXPECT_EQ(op.opacity, 1.0f);
            const bool top = op.rect.y == 100;
            const uint32_t edge = top ? op.pixels.front() : op.pixels.back();
            const uint32_t inner = top ? op.pixels.back() : op.pixels.front();
            EXPECT_GE(edge >> 24, 250u);
            EXPECT_LE(inner >> 24, 5u);
        }
        return out;
    };
    EXPECT_EQ(edges(1), (std::vector<RectF>{{0, 100, 540, 14}, {0, 146, 540, 14}}));
    // A two-row current line fills 112..160: a top edge of 12 and no bottom one.
    EXPECT_EQ(edges(3), (std::vector<RectF>{{0, 100, 540, 12}}));
}

// A long list costs what a short one does: a frame measures only the lines
// near the band, once each, and scrolling on measures only those that come in.
TEST_F(LyricsViewTest, LongListsAreMeasuredLazily) {
    std::vector<LyricLine> lines;
    for (int i = 0; i < 300'000; ++i) lines.push_back({static_cast<double>(i), "x"});
    auto m = synced_model(std::move(lines));
    const auto ops = paint(m, 150'000);
    EXPECT_LE(canvas_.measure_calls, 8);
    ASSERT_FALSE(ops.empty());
    ASSERT_EQ(m.hit_regions.size(), 3u);
    EXPECT_EQ(m.hit_regions[1].index, 150'000);
    EXPECT_EQ(m.hit_regions[1].top, 118);

    // Forty lines on, a frame at a time: each new line is measured once.
    const int before = canvas_.measure_calls;
    for (int frame = 1; frame <= 400; ++frame) paint(m, 150'000 + frame / 10.0);
    EXPECT_LE(canvas_.measure_calls - before, 40 + 2);
    // Nothing measured is measured again.
    const int settled = canvas_.measure_calls;
    paint(m, 150'020);
    EXPECT_EQ(canvas_.measure_calls, settled);
}

// Everything the synced view draws, the gap dots included, stays inside the
// band from 100 to 160 and the page's width.
TEST_F(LyricsViewTest, DrawingIsClippedToTheBand) {
    auto m = synced_model({{1, "Hello"}, {2, ""}, {3, "After"}});
    for (const double scroll : {0.0, 0.5, 1.0, 1.5, 2.0}) {
        canvas_.clear();
        render::PaintContext ctx{canvas_};
        ctx.content_slide = -3;
        paint_lyrics_view(ctx, m, LyricsViewFrame{scroll, 1, 1, 7, false});
        const RectF band{7, 97, 540, 60};
        ASSERT_FALSE(canvas_.ops.empty()) << scroll;
        for (const auto& op : canvas_.ops) {
            if (op.kind == OpKind::ArgbImage) {  // the edge fades, images drawn inside the band
                EXPECT_TRUE(band.contains(op.rect.x, op.rect.y) &&
                            band.contains(op.rect.x + op.rect.w - 0.01f, op.rect.y + op.rect.h - 0.01f))
                    << scroll;
                continue;
            }
            EXPECT_EQ(op.clip, band) << scroll << " op " << int(op.kind);
        }
        EXPECT_FALSE(canvas_.text_clipped);
        EXPECT_FALSE(canvas_.shape_clip);
    }
    // At scroll 0 the gap's dots lie at 161, below the band, and are still drawn:
    // only the clip keeps them out of sight.
    paint(m, 0);
    const auto dots = canvas_.of_kind(OpKind::FillRoundRect);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(dots[0].rect.y, 161);
}

TEST_F(LyricsViewTest, MessagesByStateLanguageAndHover) {
    struct Case {
        bool empty_key;
        LyricsKind kind;
        bool hovered;
        const char* english;
        const char* russian;
        render::Colour colour;
    };
    const Case cases[] = {
        {true, LyricsKind::NotFound, true, "Play a song on Spotify to see lyrics",
         "Включите песню, чтобы увидеть текст", render::TextTertiary},
        {false, LyricsKind::Loading, false, "Loading lyrics…", "Загружаем текст…", render::TextTertiary},
        {false, LyricsKind::Busy, true, "LRCLIB is busy · Retrying…", "LRCLIB занят · Повторяем…",
         render::TextTertiary},
        {false, LyricsKind::Plain, false, "Lyrics for this song aren't time-synced",
         "Текст этой песни не синхронизирован", render::TextTertiary},
        {false, LyricsKind::Instrumental, false, "Instrumental", "Инструментальная композиция",
         render::TextTertiary},
        {false, LyricsKind::NotFound, false, "No lyrics found on LRCLIB · Click to retry",
         "Текст не найден · Нажмите для повтора", render::TextTertiary},
        {false, LyricsKind::NotFound, true, "No lyrics found on LRCLIB · Click to retry",
         "Текст не найден · Нажмите для повтора", render::TextSecondary},
        {false, LyricsKind::NetworkError, true, "Couldn't reach LRCLIB · Click to retry",
         "LRCLIB недоступен · Нажмите для повтора", render::TextSecondary},
    };
    for (const bool english : {true, false}) {
        set_ui_english(english);
        for (const auto& c : cases) {
            LyricsModel m;
            m.lyrics_key = c.empty_key ? "" : lyrics_key("Song", "Someone");
            m.lyrics_state = LyricsState{c.kind, {}};
            const auto ops = paint(m, 0, 1, 1, c.hovered);
            ASSERT_EQ(ops.size(), 1u) << c.english;
            EXPECT_EQ(ops[0].text, english ? c.english : c.russian);
            EXPECT_EQ(ops[0].rect, (RectF{24, 100, 492, 60}));
            EXPECT_EQ(ops[0].font, render::FontSlot::Font14);
            EXPECT_EQ(ops[0].align, render::TextAlign::Centre);
            EXPECT_EQ(ops[0].colour, c.colour) << c.english;
            EXPECT_TRUE(m.hit_regions.empty());
        }
    }
}

TEST_F(LyricsViewTest, HitRegionsAndSeeks) {
    auto m = synced_model({{0.2, "One"}, {1e30, "Far"}});
    paint(m, 0);
    EXPECT_EQ(hit_lyrics_view(m, 1, PointF{20, 120}), kLyricLineIdBase + 0);
    EXPECT_EQ(hit_lyrics_view(m, 1, PointF{515.9f, 147.9f}), kLyricLineIdBase + 0);
    EXPECT_EQ(hit_lyrics_view(m, 1, PointF{19.9f, 120}), std::nullopt);
    EXPECT_EQ(hit_lyrics_view(m, 1, PointF{516, 120}), std::nullopt);
    EXPECT_EQ(hit_lyrics_view(m, 1, PointF{100, 150}), std::nullopt);  // between the regions
    EXPECT_EQ(hit_lyrics_view(m, 1, PointF{100, 155}), kLyricLineIdBase + 1);
    EXPECT_EQ(hit_lyrics_view(m, 0.99, PointF{100, 120}), std::nullopt);  // only fully expanded

    // The retry message.
    LyricsModel none;
    none.lyrics_key = lyrics_key("Song", "Someone");
    none.lyrics_state = LyricsState{LyricsKind::NetworkError, {}};
    EXPECT_EQ(hit_lyrics_view(none, 1, PointF{24, 100}), kLyricsMessageId);
    EXPECT_EQ(hit_lyrics_view(none, 1, PointF{23, 100}), std::nullopt);
    none.lyrics_state.kind = LyricsKind::Loading;
    EXPECT_EQ(hit_lyrics_view(none, 1, PointF{100, 120}), std::nullopt);
    none.lyrics_key.clear();
    none.lyrics_state.kind = LyricsKind::NotFound;
    EXPECT_EQ(hit_lyrics_view(none, 1, PointF{100, 120}), std::nullopt);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, int64_t> seeks[] = {
        {0.2, 1}, {12.0, 12}, {0, 0}, {-3.5, 0}, {1e30, kMaxSeekSeconds}, {922'337'203'685.5, kMaxSeekSeconds},
        {922'337'203'684.2, 922'337'203'685}, {nan, 0}, {inf, kMaxSeekSeconds}, {-inf, 0}};
    for (const auto& [t, want] : seeks) EXPECT_EQ(lyric_seek_seconds(t), want) << t;
    EXPECT_EQ(lyric_seek_seconds(m.lines()[1].time), kMaxSeekSeconds);
}

TEST_F(LyricsViewTest, LyricsButtonColours) {
    const LyricsState synced = LyricsState::synced({{1, "x"}});
    const LyricsState plain{LyricsKind::Plain, {}};
    const LyricsState loading{LyricsKind::Loading, {}};
    EXPECT_EQ(lyrics_button_look(true, true, false, loading).fill, render::hex(0xD6D6DA));
    EXPECT_EQ(lyrics_button_look(true, false, true, loading).fill, render::hex(0xD6D6DA));
    EXPECT_EQ(lyrics_button_look(true, false, false, loading).fill, render::hex(0xF5F5F7));
    EXPECT_EQ(lyrics_button_look(true, false, false, loading).icon, render::hex(0x000000));
    EXPECT_EQ(lyrics_button_look(false, true, false, loading).fill, render::ControlFill);
    EXPECT_EQ(lyrics_button_look(false, true, false, loading).icon, render::hex(0xF5F5F7));
    EXPECT_EQ(lyrics_button_look(false, false, false, synced).fill, std::nullopt);
    EXPECT_EQ(lyrics_button_look(false, false, false, synced).icon, render::TextSecondary);
    EXPECT_EQ(lyrics_button_look(false, false, false, plain).icon, render::TextSecondary);
    EXPECT_EQ(lyrics_button_look(false, false, false, loading).icon, render::TextTertiary);

    render::PaintContext ctx{canvas_};
    paint_lyrics_button(ctx, lyrics_button_look(true, false, false, synced), 1, 0);
    ASSERT_EQ(canvas_.ops.size(), 2u);
    EXPECT_EQ(canvas_.ops[0].rect, (RectF{25, 203, 30, 30}));
    EXPECT_EQ(canvas_.ops[1].kind, OpKind::Icon);
    EXPECT_EQ(canvas_.ops[1].icon, render::IconLyrics);
    EXPECT_EQ(canvas_.ops[1].rect.x, 31);
    EXPECT_EQ(canvas_.ops[1].rect.y, 209);
}

TEST_F(LyricsViewTest, CollapsedLineActiveAndWidth) {
    auto m = synced_model({{1, "Hello"}});
    EXPECT_TRUE(collapsed_lyric_active(true, m, true, 0));
    EXPECT_FALSE(collapsed_lyric_active(false, m, true, 0));
    EXPECT_FALSE(collapsed_lyric_active(true, m, false, 0));
    EXPECT_FALSE(collapsed_lyric_active(true, m, true, -1));
    m.expanded = false;  // the lyrics button is off
    EXPECT_FALSE(collapsed_lyric_active(true, m, true, 0));
    m.expanded = true;
    m.lyrics_state = LyricsState{LyricsKind::Plain, {}};
    EXPECT_FALSE(collapsed_lyric_active(true, m, true, 0));

    // font13m: 6.5 per character in the recording canvas.
    EXPECT_EQ(collapsed_lyric_width(canvas_, "", false), 320);          // 30 + 100
    EXPECT_EQ(collapsed_lyric_width(canvas_, "", true), 320);           // 30 + 200
    EXPECT_EQ(collapsed_lyric_width(canvas_, std::string(40, 'x'), false), 360);
    EXPECT_EQ(collapsed_lyric_width(canvas_, std::string(40, 'x'), true), 460);  // beside the timer
    EXPECT_EQ(collapsed_lyric_width(canvas_, std::string(200, 'x'), false), 620);

    auto lines = synced_model({{1, std::string(40, 'x')}, {2, "y"}});
    CollapsedLyricWidth cache;
    EXPECT_EQ(cache.width(canvas_, lines, 0, false), 360);
    const int calls = canvas_.measure_calls;
    EXPECT_EQ(cache.width(canvas_, lines, 0, false), 360);
    EXPECT_EQ(canvas_.measure_calls, calls);  // same line, same indicator: not measured again
    EXPECT_EQ(cache.width(canvas_, lines, 0, true), 460);
    EXPECT_EQ(cache.width(canvas_, lines, 1, true), 320);
    EXPECT_EQ(cache.width(canvas_, lines, 5, true), 320);
}

TEST_F(LyricsViewTest, CollapsedLinePaintAndSlide) {
    auto m = synced_model({{1, "First"}, {2, ""}, {3, std::string(300, 'w')}});
    render::PanelFrame frame;
    frame.panel_width = 620;
    frame.collapsed_ease = 1;
    render::PaintContext ctx{canvas_};

    paint_collapsed_lyric(ctx, frame, m, 0, 1, 0);
    ASSERT_EQ(canvas_.ops.size(), 1u);
    EXPECT_EQ(canvas_.ops[0].text, "First");
    EXPECT_EQ(canvas_.ops[0].rect, (RectF{50, 0, 520, 36}));  // cut with an ellipsis at 620 - 2 x 50
    EXPECT_EQ(canvas_.ops[0].font, render::FontSlot::Font13m);
    EXPECT_EQ(canvas_.ops[0].align, render::TextAlign::Centre);
    EXPECT_EQ(canvas_.ops[0].mode, render::TextMode::Fixed);
    EXPECT_EQ(canvas_.ops[0].colour, render::TextPrimary);

    // Half way to the next line: the old one up and out, the new one in.
    canvas_.clear();
    paint_collapsed_lyric(ctx, frame, m, 0.5, 0.8, 0);
    ASSERT_EQ(canvas_.ops.size(), 4u);
    EXPECT_EQ(canvas_.ops[0].rect.y, -6);
    EXPECT_EQ(canvas_.ops[0].colour, render::fade(render::TextPrimary, 0.4f));
    // The gap line: three small squares, shifted down by 6.
    const float c = 50 + 520 / 2.0f;
    EXPECT_EQ(canvas_.ops[1].rect, (RectF{c - 12, 21, 6, 6}));
    EXPECT_EQ(canvas_.ops[2].rect.x, c - 3);
    EXPECT_EQ(canvas_.ops[3].rect.x, c + 6);
    EXPECT_EQ(canvas_.ops[3].radius, 3);
    EXPECT_EQ(canvas_.ops[3].colour, render::fade(render::TextPrimary, 0.8f * 0.4f));

    // Beside the focus timer the margins grow; the last line has no next.
    canvas_.clear();
    paint_collapsed_lyric(ctx, frame, m, 2.3, 1, 0.6);
    ASSERT_EQ(canvas_.ops.size(), 1u);
    EXPECT_EQ(canvas_.ops[0].rect, (RectF{100, static_cast<float>(-12 * smoothstep01(0.3)), 420, 36}));

    // Hidden: LyricsShown x CollapsedEase at or below 0.001, or no list.
    canvas_.clear();
    paint_collapsed_lyric(ctx, frame, m, 0, 0.001, 0);
    frame.collapsed_ease = 0;
    paint_collapsed_lyric(ctx, frame, m, 0, 1, 0);
    frame.collapsed_ease = 1;
    m.lyrics_state = LyricsState{LyricsKind::Plain, {}};
    paint_collapsed_lyric(ctx, frame, m, 0, 1, 0);
    EXPECT_TRUE(canvas_.ops.empty());
}

}  // namespace
}  // namespace halvane
