/*
 * Tests pure font and surface arithmetic: slot font heights, face-name matching, when Inter is
 * used, the limits on scratch surfaces, the size of the frame surface and the planning of
 * cover-art tiles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/cover_art.h"
#include "render/dib_surface.h"
#include "render/fonts.h"
#include "render/frame_surface.h"

using namespace halvane;
using namespace halvane::render;

TEST(Fonts, SlotHeights) {
    struct Case {
        float size, scale;
        int32_t expected;
    };
    // Heights are negated after truncation toward zero. For example, 13 × 1.25 = 16.25 gives -16.
    // A result too large saturates to INT32_MIN, and a NaN scale gives 0.
    const Case cases[] = {
        {15, 1.5f, -22},  // 22.5 truncated
        {15, 1.0f, -15}, {13, 1.25f, -16}, {40, 2.0f, -80},
        {1e10f, 1.0f, INT32_MIN},  // saturated
        {15, std::nanf(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font_height(c.size, c.scale), c.expected) << c.size << " at " << c.scale;
    }
    EXPECT_EQ(font_height(kFontSlots[0].size, 1.5f), -22);
    EXPECT_EQ(kFontSlots[static_cast<int>(FontSlot::Font13m)].weight, 500);
}

TEST(Fonts, FaceNameMatching) {
    EXPECT_TRUE(face_names_match("Inter Medium", "inter medium"));
    EXPECT_TRUE(face_names_match("Segoe UI", "SEGOE UI"));
    EXPECT_FALSE(face_names_match("Inter", "Inter Medium"));
    EXPECT_FALSE(face_names_match("Inter", "Inte"));
    // Only ASCII letters fold: a Cyrillic face differing in case is another face.
    EXPECT_FALSE(face_names_match("\xD0\x90", "\xD0\xB0"));
}

TEST(Fonts, InterOnlyWhenBothFilesRegisterAndBothFacesResolve) {
    const InterRegistration good{true, 1, true, 1};
    std::vector<std::string> asked;
    // The callback records each face asked about. Both faces are still asked in order, although
    // only the regular one resolves.
    auto only_regular = [&](std::string_view f) {
        asked.emplace_back(f);
        return f == kInterFace;
    };
    EXPECT_FALSE(inter_usable(good, only_regular));
    EXPECT_EQ(asked, (std::vector<std::string>{"Inter", "Inter Medium"}));

    auto all = [](std::string_view) { return true; };
    EXPECT_TRUE(inter_usable(good, all));
    // Even when every face resolves, Inter is refused if the third field is false or the second is
    // 0.
    EXPECT_FALSE(inter_usable(InterRegistration{true, 1, false, 1}, all));
    EXPECT_FALSE(inter_usable(InterRegistration{true, 0, true, 1}, all));

    EXPECT_EQ(slot_face(500, true), "Inter Medium");
    EXPECT_EQ(slot_face(400, true), "Inter");
    EXPECT_EQ(slot_face(500, false), "Segoe UI");
    EXPECT_EQ(slot_face(400, false), "Segoe UI");
}

TEST(Surfaces, ScratchSizeLimit) {
    struct Case {
        int64_t w, h;
        bool ok;
    };
    // The cases fit a limit on the pixel product. 5830² = 33,988,900 and 34,000,000 × 1 pass,
    // while 5831² = 34,000,561 and 34,000,001 × 1 fail. Zero or negative sides, and a product that
    // overflows, are refused.
    const Case cases[] = {
        {5830, 5830, true},      {5831, 5831, false}, {34'000'000, 1, true},
        {34'000'001, 1, false},  {0, 10, false},      {10, -1, false},
        {INT64_MAX, 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(dib_size_allowed(c.w, c.h), c.ok) << c.w << "x" << c.h;
}

TEST(Surfaces, FrameCoversTheLargestPanel) {
    // The base size of 668 × 284 is scaled. At 1.25 this gives exactly 835 × 355.
    EXPECT_EQ(frame_surface_size(1.0f), (SizeI{668, 284}));
    EXPECT_EQ(frame_surface_size(1.5f), (SizeI{1002, 426}));
    EXPECT_EQ(frame_surface_size(1.25f), (SizeI{835, 355}));
}

TEST(CoverArtTile, PhasesKeyAndSizeLimits) {
    // At scale 1.5, x = 10.3 -> 15.45: pixel 15, phase round(1.8) = 2;
    // y = 2.6 -> 3.9: pixel 3, phase round(3.6) = 4 capped at 3.
    const auto p = plan_art_tile(10.3f, 2.6f, 44, 10, 1.5f);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->frame_x, 15);
    EXPECT_EQ(p->frame_y, 3);
    // The expected values fit a key of the sizes in quarter pixels, 44 × 1.5 × 4 = 264 and 10 ×
    // 1.5 × 4 = 60, followed by the two phases. The offsets fit 1 + phase / 4.
    EXPECT_EQ(p->key, (ArtTileKey{264, 60, 2, 3}));
    EXPECT_EQ(p->side, 66 + 3);
    EXPECT_DOUBLE_EQ(p->offset_x, 1.5);
    EXPECT_DOUBLE_EQ(p->offset_y, 1.75);

    // 1024 is the largest size accepted, while 0 and a NaN position are refused.
    EXPECT_TRUE(plan_art_tile(0, 0, 1024, 0, 1));
    EXPECT_FALSE(plan_art_tile(0, 0, 1025, 0, 1));
    EXPECT_FALSE(plan_art_tile(0, 0, 0, 0, 1));
    EXPECT_FALSE(plan_art_tile(std::nanf(""), 0, 10, 0, 1));
}
