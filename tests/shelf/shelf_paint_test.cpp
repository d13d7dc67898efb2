/*
 * Checks the shelf painter by drawing into a recording canvas and matching the recorded operations
 * by kind, exact rectangle, radius, colour and text. Each test builds items through the
 * ShelfPageTest fixture (fake files, add, make_item, make_group) and sets hover, press, drag or
 * group-view state on the page. It then calls paint_shelf, draw_file_card, card_subtitle or
 * paint_shelf_breadcrumb. The expected card positions fit a 540-wide strip with 120-wide cards 12
 * apart and centred, so three cards start at (540 − 3·120 − 2·12) / 2 = 78.
 */
#include <gtest/gtest.h>

#include "text/translate.h"
#include "render/recording_canvas.h"
#include "render/tab_bar.h"
#include "shelf/shelf_fakes.h"
#include "shelf/shelf_paint.h"
#include "shelf/shelf_page.h"

namespace halvane::shelf {
namespace {

using testing::ShelfPageTest;

// Every test gets a fresh canvas and a paint context bound to it; the English UI is switched on
// for the test and off again afterwards, so the language does not carry into other tests.
struct ShelfPaint : ShelfPageTest {
    render::RecordingCanvas canvas;
    render::PaintContext ctx{canvas};
    void SetUp() override { set_ui_english(true); }
    void TearDown() override { set_ui_english(false); }
};

// Uses exact float equality on rect and radius and searches only FillRoundRect operations, so a
// half-pixel layout change fails the check.
bool has_rect(const render::RecordingCanvas& c, RectF r, float radius, render::Colour colour) {
    for (const auto& op : c.of_kind(render::OpKind::FillRoundRect))
        if (op.rect == r && op.radius == radius && op.colour == colour) return true;
    return false;
}

TEST_F(ShelfPaint, EmptyShelfDrawsDropZone) {
    paint_shelf(ctx, page, 1, 0);
    EXPECT_TRUE(has_rect(canvas, {24, 62, 492, 166}, 16, render::FieldBorder));
    // The fill sits one pixel inside the border on every side with a radius one smaller, leaving a
    // one-pixel outline: 24+1 = 25 and 492−2 = 490.
    EXPECT_TRUE(has_rect(canvas, {25, 63, 490, 164}, 15, render::FieldFill));
    const auto icons = canvas.of_kind(render::OpKind::Icon);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].icon, 4);
    EXPECT_EQ(icons[0].rect.x, 258);
    EXPECT_EQ(icons[0].colour, render::TextSecondary);
    const auto* title = canvas.find_text("Drop files here");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect, (RectF{24, 122, 492, 22}));
    EXPECT_EQ(title->font, render::FontSlot::Font15m);

    canvas.clear();
    page.zone_hover = true;
    page.pressed_element = kPressedDropZone;
    ctx.content_slide = -9;
    // With a content slide of −9 and an offset of 10, the zone moves to x 24+10 = 34 and y 62−9 =
    // 53, and hover plus press change both colours.
    paint_shelf(ctx, page, 1, 10);
    EXPECT_TRUE(has_rect(canvas, {34, 53, 492, 166}, 16, render::hex(0x4E4E54)));
    EXPECT_TRUE(has_rect(canvas, {35, 54, 490, 164}, 15, render::hex(0x18181A)));
}

TEST_F(ShelfPaint, FileCardLayout) {
    files.file("C:\\quarterly-report-final.pdf", 1536);
    add({"C:\\quarterly-report-final.pdf"});
    const ShelfItem& item = page.items[0];
    // Opacity 0.5 fades every colour on the card, which is why each expected colour is wrapped in
    // fade(…, 0.5f).
    draw_file_card(ctx, item, 100, 62, 0.5f, 20);
    const auto polys = canvas.of_kind(render::OpKind::FillPolygon);
    ASSERT_EQ(polys.size(), 2u);  // page and folded corner
    EXPECT_EQ(polys[0].points.front(), (PointF{161, 72}));
    EXPECT_EQ(polys[0].colour, render::fade(render::hex(0xECECF0), 0.5f));
    const auto* ext = canvas.find_text("PDF");
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->rect, (RectF{161, 103, 38, 14}));
    EXPECT_EQ(ext->colour, render::fade(render::hex(0x0A84FF), 0.5f));
    // The long name is cut in the middle and keeps its extension.
    ASSERT_NE(canvas.find_text("quarterly....pdf"), nullptr);
    EXPECT_EQ(canvas.find_text("quarterly....pdf")->rect, (RectF{124, 128, 112, 18}));
    // 1536 bytes / 1024 = 1.5, shown with one decimal.
    ASSERT_NE(canvas.find_text("1.5 KB"), nullptr);
    EXPECT_EQ(canvas.of_kind(render::OpKind::FillRoundRect).size(), 3u);  // the three lines
    EXPECT_TRUE(has_rect(canvas, {168, 86, 18, 2}, 1, render::fade(render::hex(0xC4C4CC), 0.5f)));

    // A group: folder icon with the member count, no page.
    canvas.clear();
    // All three members are the same item; the count and the "3 items" subtitle come from the
    // group size alone.
    draw_file_card(ctx, make_group({item, item, item}), 0, 62, 1, 0);
    EXPECT_TRUE(canvas.of_kind(render::OpKind::FillPolygon).empty());
    EXPECT_TRUE(has_rect(canvas, {35, 78, 20, 10}, 3, render::hex(0x3A7CCC)));
    EXPECT_TRUE(has_rect(canvas, {35, 88, 50, 32}, 5, render::hex(0x62A9F0)));
    ASSERT_NE(canvas.find_text("3"), nullptr);
    EXPECT_EQ(canvas.find_text("3")->rect, (RectF{35, 90, 50, 30}));
    ASSERT_NE(canvas.find_text("3 items"), nullptr);

    // A thumbnail replaces the icon.
    canvas.clear();
    RectF dest{};
    // The callback records the rectangle the card asks the image to fill; a 200×50 image scaled
    // into the 96-wide slot is 96 × 50 / 200 = 24 high.
    CardThumbnail thumb{200, 50, [&](const RectF& r, float radius, float o) {
                            dest = r;
                            EXPECT_EQ(radius, 5);
                            EXPECT_EQ(o, 1);
                        }};
    draw_file_card(ctx, item, 0, 62, 1, 0, &thumb);
    // The thumbnail slot starts 12 inside the card on both axes: x 0+12 and y 72+12.
    EXPECT_EQ(dest, (RectF{12, 72 + 12, 96, 24}));
    EXPECT_TRUE(canvas.of_kind(render::OpKind::FillPolygon).empty());
}

TEST_F(ShelfPaint, KindGlyphs) {
    const struct {
        const char* file;
        size_t polygons;  // page + corner + glyph shapes
        size_t rects;
    } cases[] = {
        {"C:\\x.png", 4, 3}, {"C:\\x.mp3", 3, 4}, {"C:\\x.rs", 5, 0}, {"C:\\x.zip", 2, 7},
        {"C:\\x.bin", 2, 3}, {"C:\\noext", 2, 3},
    };
    // The unknown extension and the name without one draw the same 2 polygons and 3 line rects as
    // the PDF card, the plain page with no extra glyph.
    for (const auto& c : cases) {
        canvas.clear();
        draw_file_card(ctx, make_item(c.file, files.fn()), 0, 62, 1, 0);
        EXPECT_EQ(canvas.of_kind(render::OpKind::FillPolygon).size(), c.polygons) << c.file;
        EXPECT_EQ(canvas.of_kind(render::OpKind::FillRoundRect).size(), c.rects) << c.file;
    }
}

TEST_F(ShelfPaint, RussianSubtitles) {
    // Overrides the English set in SetUp; TearDown switches it off again anyway.
    set_ui_english(false);
    files.file("C:\\big.iso", 3ull << 30);
    files.dir("C:\\dir");
    EXPECT_EQ(card_subtitle(make_item("C:\\a.txt", files.fn())), "10 Б");
    // 3 << 30 bytes is exactly 3 GiB, shown with one decimal as 3.0.
    EXPECT_EQ(card_subtitle(make_item("C:\\big.iso", files.fn())), "3.0 ГБ");
    // A path the fake file system does not know gets the placeholder instead of a size.
    EXPECT_EQ(card_subtitle(make_item("C:\\gone", files.fn())), "--");
    EXPECT_EQ(card_subtitle(make_item("C:\\dir", files.fn())), std::string(translate("Folder")));
    const ShelfItem a = make_item("C:\\a.txt", files.fn());
    const struct {
        size_t n;
        const char* text;
    } groups[] = {{2, "2 файла"}, {5, "5 файлов"}, {11, "11 файлов"}, {21, "21 файл"}, {22, "22 файла"}};
    for (const auto& g : groups)
        EXPECT_EQ(card_subtitle(make_group(std::vector<ShelfItem>(g.n, a))), g.text);
}

TEST_F(ShelfPaint, CardsRingsBadgesAndFloatingCard) {
    add({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"});  // x = 78, 210, 342
    page.hover_card = 1;
    page.hover_badge = 1;
    page.external_target = 2;
    paint_shelf(ctx, page, 1, 0);
    // Only the hovered card 1 gets the plain control fill; card 2 is drawn as the external drop
    // target.
    EXPECT_TRUE(has_rect(canvas, {210, 62, 120, 118}, 14, render::ControlFill));
    EXPECT_TRUE(has_rect(canvas, {342, 62, 120, 118}, 14, render::AccentBlue));
    // The ring is two pixels wide: the inner fill is inset by 2 on each side with a radius 2
    // smaller.
    EXPECT_TRUE(has_rect(canvas, {344, 64, 116, 114}, 12, render::hex(0x021D38)));
    // The badge is a 16-pixel circle (radius 8) placed 8 right of and 6 below the corner of card 1
    // at x 210.
    EXPECT_TRUE(has_rect(canvas, {218, 68, 16, 16}, 8, render::hex(0x707076)));  // hovered badge

    // Dragging card 0 over card 1: no badges, the card at 30 %, a floating copy.
    canvas.clear();
    page.external_target = -1;
    page.on_press(card_centre(0), host);
    // The point x 270 lies inside card 1, which spans 210 to 330, so card 1 becomes the internal
    // target.
    page.on_move(PointF{270, 120}, true, host);
    ASSERT_TRUE(page.dragging);
    paint_shelf(ctx, page, 1, 0);
    EXPECT_TRUE(has_rect(canvas, {210, 62, 120, 118}, 14, render::AccentBlue));
    EXPECT_FALSE(has_rect(canvas, {218, 68, 16, 16}, 8, render::hex(0x424246)));
    // The floating copy is centred on the pointer: 270 − 120/2 = 210 and 120 − 118/2 = 61.
    EXPECT_TRUE(has_rect(canvas, {210, 61, 120, 118}, 14, render::fade(render::hex(0x2C2C30), 0.96f)));
    const auto names = canvas.of_kind(render::OpKind::Text);
    int a_names = 0;
    for (const auto& op : names) {
        if (op.text != "a.txt") continue;
        ++a_names;
        // In draw order the first a.txt is the card left in place at 30 %, the second the floating
        // copy at 96 %.
        EXPECT_EQ(op.colour, render::fade(render::TextPrimary, a_names == 1 ? 0.3f : 0.96f));
    }
    EXPECT_EQ(a_names, 2);
    // Ends the drag so that the next section starts from an idle page.
    page.cancel_press(host);

    // Off-strip cards are skipped; in a group view there are no rings.
    canvas.clear();
    // The positions checked below are those of two centred cards: (540 − 2·120 − 12) / 2 = 144,
    // then 144 + 132 = 276.
    page.group_items(1, 0);
    page.open_folder(0);
    page.external_target = 0;
    page.internal_target = 1;
    paint_shelf(ctx, page, 1, 0);
    EXPECT_FALSE(has_rect(canvas, {144, 62, 120, 118}, 14, render::AccentBlue));
    EXPECT_FALSE(has_rect(canvas, {276, 62, 120, 118}, 14, render::AccentBlue));

    canvas.clear();
    // With the third argument at 0.001 nothing at all is recorded.
    paint_shelf(ctx, page, 0.001f, 0);
    EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(ShelfPaint, BreadcrumbOnlyInGroupView) {
    add({"C:\\a.txt", "C:\\b.txt"});
    // Outside a group view the breadcrumb draws nothing.
    paint_shelf_breadcrumb(ctx, page, 200, 540, true, false, 1);
    EXPECT_TRUE(canvas.ops.empty());
    page.group_items(1, 0);
    page.open_folder(0);
    paint_shelf_breadcrumb(ctx, page, 200, 540, true, false, 1);
    // The pill starts 16 past the given x of 200.
    EXPECT_TRUE(has_rect(canvas, {216, 10, 130, 24}, 12, render::ControlFill));
    const auto texts = canvas.of_kind(render::OpKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "\u2039  Shelf  /  Folder");
    EXPECT_EQ(texts[0].rect, (RectF{216, 12, 130, 20}));
    EXPECT_EQ(texts[0].colour, render::TextPrimary);
    canvas.clear();
    // With the two flags swapped, the pill takes the active fill instead.
    paint_shelf_breadcrumb(ctx, page, 200, 540, false, true, 1);
    EXPECT_TRUE(has_rect(canvas, {216, 10, 130, 24}, 12, render::ControlFillActive));
}

}  // namespace
}  // namespace halvane::shelf
