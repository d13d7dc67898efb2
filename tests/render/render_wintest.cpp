/*
 * Windows tests that start a Renderer at scale 1.0 on a 300 by 120 frame, draw through its Canvas,
 * and check finished pixels against exact ARGB values. They also check Windows GDI state: which
 * fonts are selected into the frame's DC, which face was matched, whether DIB bitmaps and DCs are
 * freed, and where a layered window is placed. They check the text, icon and cover-art caches
 * through hit and miss counts. Reading a pixel ends the frame, and drawing then carries on, so the
 * tests rely on end_frame being callable more than once after one begin_frame.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "render/dib_surface_win.h"
#include "render/fonts.h"
#include "render/gdi_canvas.h"
#include "render/paint.h"
#include "render/renderer.h"
#include "render/text_cache.h"

using namespace halvane;
using namespace halvane::render;

namespace {

class RenderWin : public ::testing::Test {
protected:
    void SetUp() override {
        r = Renderer::create(1.0f);
        r->begin_frame(300, 120);
    }
    // A pixel of the finished frame.
    uint32_t px(int x, int y) const {
        // The frame is finished before every read, because the tests mix drawing and reading
        // within one begun frame.
        r->end_frame();
        const PixelBuffer& f = r->frame();
        // Rows are stride pixels apart, not width. The cast to size_t makes the multiply happen in
        // size_t, not int.
        return f.pixels[static_cast<size_t>(y) * f.stride + x];
    }
    // This cast is the only way the tests reach the GdiCanvas counters: icon cache size and
    // whether a tile was used.
    GdiCanvas& gdi() { return static_cast<GdiCanvas&>(r->canvas()); }
    std::unique_ptr<Renderer> r;
};

// The face GDI selects for a font, and its name table.
std::wstring face_of(HFONT font, std::vector<unsigned char>* name_table = nullptr) {
    // GDI only reports the face it actually matched for a font once the font is selected into a
    // DC. A memory DC is enough for that.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[64] = {};
    GetTextFaceW(dc, 64, face);
    if (name_table != nullptr) {
        // GetFontData takes the table tag with its first character in the low byte, so the four
        // characters are packed low to high.
        const DWORD tag = 'n' | ('a' << 8) | ('m' << 16) | (DWORD{'e'} << 24);
        // With a null buffer the call returns only the table's size. GDI_ERROR means the face has
        // no such table, and the vector is then left unchanged.
        const DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
        if (size != GDI_ERROR) {
            name_table->resize(size);
            GetFontData(dc, tag, 0, name_table->data(), size);
        }
    }
    // The old object is put back before the DC is deleted, so the font is not left selected in it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return face;
}

// Windows name-table strings are UTF-16 big-endian, so each ASCII character becomes a zero byte
// followed by the character byte. For example, "In" becomes 00 49 00 6E.
bool contains_utf16be(const std::vector<unsigned char>& bytes, const std::string& ascii) {
    std::vector<unsigned char> needle;
    for (char ch : ascii) {
        needle.push_back(0);
        needle.push_back(static_cast<unsigned char>(ch));
    }
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

}  // namespace

TEST_F(RenderWin, BeginFrameClearsTheUsedAreaToOpaqueBlack) {
    // The pixel buffer is larger than the 300 by 120 area begun. Only the used area's corners are
    // checked.
    EXPECT_EQ(r->frame().width, 668);
    EXPECT_EQ(r->frame().height, 284);
    EXPECT_EQ(px(0, 0), 0xFF000000u);
    EXPECT_EQ(px(299, 119), 0xFF000000u);
}

TEST_F(RenderWin, RoundedRectangleAndOpacityFadeTowardBlack) {
    PaintContext ctx{r->canvas()};
    fill_round_rect(ctx, 10, 10, 80, 40, 12, hex(0x3A3A3E), 1, 0);
    // Half opacity scales each channel toward black: 0xF5 (245) × 0.5 = 122.5 becomes 0x7B, and
    // 0xF7 (247) × 0.5 = 123.5 becomes 0x7C. Alpha stays 0xFF.
    fill_round_rect(ctx, 100, 10, 80, 40, 12, hex(0xF5F5F7), 0.5f, 0);
    EXPECT_EQ(px(50, 30), 0xFF3A3A3Eu);
    EXPECT_EQ(px(140, 30), 0xFF7B7B7Cu);  // not a blend with what lies below
    EXPECT_EQ(px(10, 10), 0xFF000000u);   // cut off by the corner
    // x 95 lies in the gap between the first rectangle, which ends at 90, and the second, which
    // starts at 100.
    EXPECT_EQ(px(95, 30), 0xFF000000u);
    // Content slide moves the figure down.
    ctx.content_slide = 60;
    // With a slide of 60, the square at y 10 to 30 lands at y 70 to 90, so (15, 75) falls inside
    // it.
    fill_round_rect(ctx, 10, 10, 20, 20, 0, hex(0x30D158), 1, 0);
    EXPECT_EQ(px(15, 75), 0xFF30D158u);
}

TEST_F(RenderWin, RingArcSweepThresholdAndFullRing) {
    // A sweep of 0.04 draws nothing at all. The grid samples every 5 pixels over the ring's whole
    // bounding box.
    r->canvas().fill_ring_arc(60, 60, 40, 10, -90, 0.04f, hex(0xFFFFFF));
    for (int y = 10; y < 110; y += 5) {
        for (int x = 10; x < 110; x += 5) ASSERT_EQ(px(x, y), 0xFF000000u);
    }
    r->canvas().fill_ring_arc(60, 60, 40, 10, -90, 360, hex(0xFFFFFF));
    // These points lie 35 pixels from the centre, at the top and on the right, which places them
    // on the band.
    EXPECT_EQ(px(60, 25), 0xFFFFFFFFu);  // on the ring, at the top
    EXPECT_EQ(px(95, 60), 0xFFFFFFFFu);
    EXPECT_EQ(px(60, 60), 0xFF000000u);  // the hole
}

TEST_F(RenderWin, TextRunBlendsItsMaskInTheRequestedColour) {
    const Colour colour = hex(0x30D158);
    const RectF box{20, 20, 200, 30};
    // The tick is set before drawing, so the cache entry gets a stamp.
    r->set_tick(1);
    r->canvas().draw_text(FontSlot::Font15m, "Halvane Tirrel", colour, box, TextAlign::Left,
                          TextMode::Line);
    ASSERT_EQ(r->text_cache().size(), 1u);
    // The key is the font handle as an integer, the format flags, the box size in pixels (200 by
    // 30 at scale 1) and the UTF-16 text.
    const auto* entry = r->text_cache().peek(
        reinterpret_cast<uintptr_t>(r->font(FontSlot::Font15m)),
        line_format_flags(TextAlign::Left), 200, 30, u"Halvane Tirrel");
    ASSERT_NE(entry, nullptr);
    const auto lit = std::count_if(entry->coverage.begin(), entry->coverage.end(),
                                   [](uint8_t u) { return u > 0; });
    EXPECT_GT(lit, 50);
    // Every pixel of the box is black blended toward the colour by its coverage.
    int full = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 200; ++x) {
            const uint32_t u = entry->coverage[static_cast<size_t>(y) * 200 + x];
            // Each channel is the colour channel times the coverage over 255, rounded. For
            // example, green 0xD1 (209) at coverage 128 gives (26752 + 127) / 255 = 105.
            auto ch = [u](uint32_t c) { return (c * u + 127) / 255; };
            const uint32_t want =
                u == 0 ? 0xFF000000u
                       : 0xFF000000u | (ch(red(colour)) << 16) | (ch(green(colour)) << 8) |
                             ch(blue(colour));
            ASSERT_EQ(px(20 + x, 20 + y), want) << x << "," << y;
            // Counting pixels at full coverage shows the mask reaches the colour exactly, not just
            // partway toward it.
            full += u == 255;
        }
    }
    EXPECT_GT(full, 0);
    // The same run again is a cache hit.
    r->canvas().draw_text(FontSlot::Font15m, "Halvane Tirrel", colour, box, TextAlign::Left,
                          TextMode::Line);
    EXPECT_EQ(r->text_cache().size(), 1u);
    // Size and misses both stay at 1, so the second draw was served from the cache.
    EXPECT_EQ(r->text_cache().misses(), 1u);
}

TEST_F(RenderWin, TextClipNarrowsDrawing) {
    r->canvas().set_text_clip(RectF{0, 0, 40, 120});
    r->canvas().draw_text(FontSlot::Font20m, "WWWWWWWW", hex(0xFFFFFF), RectF{10, 10, 200, 40},
                          TextAlign::Left, TextMode::Line);
    r->canvas().reset_text_clip();
    int inside = 0;
    for (int y = 10; y < 50; ++y) {
        for (int x = 10; x < 210; ++x) {
            // Every non-black pixel must lie left of the clip's edge at x 40, even though the box
            // and the wide run reach to x 210.
            if (px(x, y) == 0xFF000000u) continue;
            ASSERT_LT(x, 40) << "drawn outside the clip at " << x;
            ++inside;
        }
    }
    EXPECT_GT(inside, 0);
}

// Shapes stay inside the shape clip until it is reset; the clip does not
// outlive it.
TEST_F(RenderWin, ShapeClipNarrowsShapes) {
    // The clip covers rows 20 to 39 across the whole width. The fill and the stroke after it are
    // both held to it.
    r->canvas().set_shape_clip(RectF{0, 20, 300, 20});
    r->canvas().fill_round_rect(RectF{10, 10, 40, 40}, 4, hex(0xFFFFFF));
    r->canvas().stroke_round_rect(RectF{60, 10, 40, 40}, 4, 2, hex(0xFFFFFF));
    r->canvas().reset_shape_clip();
    r->canvas().fill_round_rect(RectF{110, 10, 40, 40}, 0, hex(0xFFFFFF));
    int inside = 0;
    for (int y = 5; y < 55; ++y) {
        // The scan stops at x 104, so the third rectangle at x 110, drawn after the reset, is not
        // checked against the clip.
        for (int x = 5; x < 105; ++x) {
            if (px(x, y) == 0xFF000000u) continue;
            ASSERT_TRUE(y >= 20 && y < 40) << "drawn outside the clip at " << x << "," << y;
            ++inside;
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_NE(px(130, 12), 0xFF000000u);  // after the reset: unclipped
}

TEST_F(RenderWin, MeasuringText) {
    Canvas& c = r->canvas();
    const float one = c.text_width(FontSlot::Font13m, "Halvane");
    EXPECT_GT(one, 20);
    // Two words with a space must measure more than 1.8 times one word, so the width grows with
    // the text.
    EXPECT_GT(c.text_width(FontSlot::Font13m, "Halvane Halvane"), one * 1.8f);
    // measure_text gives the same width as Font13m for this string.
    EXPECT_EQ(r->measure_text("Halvane"), one);
    const float line = c.wrapped_text_height(FontSlot::Font13m, "Halvane", 400);
    EXPECT_GT(line, 10);
    // At a width of 60, the four words cannot share lines, so the text takes at least three line
    // heights.
    EXPECT_GE(c.wrapped_text_height(FontSlot::Font13m, "Halvane Tirrel Edition lyrics", 60),
              3 * line);
}

// Measuring selects a slot font into the frame's DC; it must not stay there,
// or it is deleted while selected when the fonts go at exit.
TEST_F(RenderWin, MeasuringLeavesNoSlotFontSelected) {
    Canvas& c = r->canvas();
    HDC dc = r->frame_dc();
    // The font that was selected before any measuring is the baseline each case must return to.
    const HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
    struct Case {
        const char* what;
        void (*measure)(Canvas&);
    } cases[] = {
        {"width", [](Canvas& k) { k.text_width(FontSlot::Font15m, "Halvane"); }},
        {"wrapped height",
         [](Canvas& k) { k.wrapped_text_height(FontSlot::Font12, "Halvane Tirrel", 40); }},
        {"measure_text", nullptr},
    };
    for (const auto& k : cases) {
        if (k.measure) {
            k.measure(c);
        } else {
            r->measure_text("Halvane");
        }
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before) << k.what;
        // Matching the baseline is not enough if the baseline is itself a slot font, so every slot
        // font is also ruled out.
        for (size_t i = 0; i < kFontSlotCount; ++i) {
            EXPECT_NE(GetCurrentObject(dc, OBJ_FONT),
                      static_cast<HGDIOBJ>(r->font(static_cast<FontSlot>(i))))
                << k.what;
        }
    }
}

TEST_F(RenderWin, EmbeddedInterIsTheSelectedFace) {
    ASSERT_TRUE(r->using_inter());
    std::vector<unsigned char> name;
    EXPECT_EQ(face_of(r->font(FontSlot::Font14), &name), L"Inter");
    // The version string of the embedded files; the system has no such font.
    EXPECT_TRUE(contains_utf16be(name, "Version 4.001"));
    name.clear();
    EXPECT_EQ(face_of(r->font(FontSlot::Font15m), &name), L"Inter Medium");
    EXPECT_TRUE(contains_utf16be(name, "Inter Medium"));
    EXPECT_TRUE(font_face_available("Inter"));
    // A lower-case name is also accepted, so face lookup ignores case.
    EXPECT_TRUE(font_face_available("inter medium"));
    EXPECT_FALSE(font_face_available("Halvane No Such Face"));
}

TEST_F(RenderWin, IconsComeFromTheCacheInTheirColour) {
    Canvas& c = r->canvas();
    c.draw_icon(2, 0, 20, 20, hex(0xFFFFFF));
    // The same icon and phase drawn at another whole-pixel x reuse one mask. A fractional x (20.5
    // below) adds a second entry.
    c.draw_icon(2, 0, 60, 20, hex(0xFFFFFF));  // same phase: the same mask
    EXPECT_EQ(gdi().icon_cache_size(), 1u);
    uint32_t brightest = 0;
    for (int y = 20; y < 38; ++y) {
        for (int x = 20; x < 38; ++x) brightest = std::max(brightest, px(x, y) & 0xFF);
    }
    // Full coverage is the blue byte of #F5F5F7.
    EXPECT_EQ(brightest, 247u);
    // Column 39 is black, so the icon drawn at x 20 ends before it.
    EXPECT_EQ(px(39, 20), 0xFF000000u);
    c.draw_icon(2, 0, 20.5f, 20, hex(0xFFFFFF));
    EXPECT_EQ(gdi().icon_cache_size(), 2u);
}

TEST_F(RenderWin, CoverArtTileAtFullOpacityMatrixBelow) {
    // The art's top byte is zero, yet the drawn pixels are opaque red, so that byte does not act
    // as alpha.
    const std::vector<uint32_t> red_art(136 * 136, 0x00FF0000u);
    r->set_cover_art(red_art);
    Canvas& c = r->canvas();
    c.draw_cover_art(10, 10, 60, 8, 1.0f);
    EXPECT_TRUE(gdi().last_art_used_tile());
    EXPECT_EQ(px(40, 40), 0xFFFF0000u);
    EXPECT_EQ(px(10, 10), 0xFF000000u);  // outside the rounded corner
    c.draw_cover_art(100, 10, 60, 8, 0.999f);
    // Any opacity below 1 leaves the tile path and blends over the black below instead.
    EXPECT_FALSE(gdi().last_art_used_tile());
    EXPECT_GE(px(130, 40), 0xFFFE0000u);  // alpha 0.999 of opaque red over black
    EXPECT_EQ(px(130, 40) & 0xFFFF, 0u);
    // New art with the same placement must not reuse the old tile.
    r->set_cover_art(std::vector<uint32_t>(136 * 136, 0x000000FFu));
    c.draw_cover_art(10, 10, 60, 8, 1.0f);
    EXPECT_EQ(px(40, 40), 0xFF0000FFu);
    // No art: the placeholder square.
    r->set_cover_art({});
    c.draw_cover_art(180, 10, 60, 8, 1.0f);
    // With no art, this placeholder colour fills the square.
    EXPECT_EQ(px(185, 40), 0xFF242428u);
}

TEST_F(RenderWin, BannerIconNeedsAnIcon) {
    Canvas& c = r->canvas();
    EXPECT_FALSE(c.draw_image_rounded(10, 10, 40, 8, 1));
    r->set_banner_icon(std::vector<uint32_t>(96 * 96, 0xFF00FF00u));
    // With an icon set, zero opacity still returns false. Only a visible draw reports true.
    EXPECT_FALSE(c.draw_image_rounded(10, 10, 40, 8, 0));
    EXPECT_TRUE(c.draw_image_rounded(10, 10, 40, 8, 1));
    EXPECT_EQ(px(30, 30), 0xFF00FF00u);
}

TEST_F(RenderWin, PresentsToALayeredWindow) {
    HWND w = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0,
                             300, 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(w, nullptr);
    // present moves the window to the top edge, centred horizontally on the primary screen, at the
    // given size.
    EXPECT_TRUE(r->present(w, 300, 120));
    RECT rc{};
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - 300) / 2);
    EXPECT_EQ(rc.right - rc.left, 300);
    DestroyWindow(w);
}

TEST(DibSurfaceWin, SizeLimit) {
    DibSurface refused = DibSurface::create(nullptr, 5831, 5831);
    EXPECT_FALSE(refused.valid());
    DibSurface made = DibSurface::create(nullptr, 5830, 5830);
    ASSERT_TRUE(made.valid());
    EXPECT_EQ(made.width(), 5830);
    // Writing the last pixel shows the whole 5830 by 5830 buffer can be addressed.
    made.pixels()[5830LL * 5830 - 1] = 0xFFFFFFFFu;
    DibSurface moved = std::move(made);
    // After a move, the source is no longer valid and the destination owns the surface.
    EXPECT_FALSE(made.valid());
    EXPECT_TRUE(moved.valid());
    EXPECT_FALSE(DibSurface::create(nullptr, 0, 10).valid());
}

// A surface replaced by another, or ended, frees both its bitmap and its DC.
TEST(DibSurfaceWin, AReplacedOrEndedSurfaceFreesItsBitmapAndDc) {
    DibSurface s = DibSurface::create(nullptr, 4, 4);
    ASSERT_TRUE(s.valid());
    HDC dc = s.dc();
    HBITMAP bitmap = s.bitmap();
    s = DibSurface::create(nullptr, 8, 8);
    ASSERT_TRUE(s.valid());
    // GetObjectType returns 0 for a handle that no longer names a GDI object, so this shows the
    // assignment freed the old pair.
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(GetObjectType(dc), 0u);

    dc = s.dc();
    bitmap = s.bitmap();
    // The surface keeps its bitmap selected into its own DC.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
    { const DibSurface moved = std::move(s); }
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(GetObjectType(dc), 0u);
}
