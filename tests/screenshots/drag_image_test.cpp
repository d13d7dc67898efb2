#include "screenshots/drag_image.h"

#include <gtest/gtest.h>

namespace halvane::screenshots {
namespace {

uint32_t at(const std::vector<uint32_t>& img, int x, int y) {
    return img[size_t(y) * kDragImageWidth + size_t(x)];
}

TEST(DragImage, OneItemIsACardWithItsThumbnailAndShadowButNoBadge) {
    Thumbnail t{2, 1, {0xFFFF0000u, 0x00000000u}};  // opaque red, transparent
    const auto img = draw_drag_image({&t}, 1);
    ASSERT_EQ(img.size(), size_t(142 * 100));
    EXPECT_EQ(at(img, 0, 0), 0u);            // cleared
    EXPECT_EQ(at(img, 59, 13), 0xFF55555Eu);  // the card's border
    EXPECT_EQ(at(img, 59, 14), 0xFF212126u);  // its inside, above the thumbnail
    // 2 x 1 fits 86 x 52 as 86 x 43, centred: x 16..101, y 23..65.
    EXPECT_EQ(at(img, 20, 40), 0xFFFF0000u);   // opaque red gains nothing
    EXPECT_EQ(at(img, 100, 40), 0xFF212126u);  // transparent: the card colour
    // The shadow below the card: alpha from the layers it lies in.
    const uint32_t below = at(img, 59, 80);
    EXPECT_GT(below >> 24, 0u);
    EXPECT_EQ(below & 0xFFFFFF, 0u);
    EXPECT_EQ(at(img, 116, 24), 0u);  // no badge
}

TEST(DragImage, ManyItemsStackThreeCardsAndCountInTheBadge) {
    const auto img = draw_drag_image({nullptr, nullptr, nullptr, nullptr}, 12);
    EXPECT_EQ(at(img, 116, 13), 0xFFEEEEEFu);  // the pill
    // "12": 14 pixels wide from x 109; the 1's stem (column 2 of the font
    // rows 1..4) and the 2's top bar.
    EXPECT_EQ(at(img, 111, 18), 0xFF202025u);
    EXPECT_EQ(at(img, 117, 18), 0xFF202025u);
    EXPECT_EQ(at(img, 121, 18), 0xFF202025u);
    EXPECT_EQ(at(img, 113, 18), 0xFFEEEEEFu);  // right of the 1's top
    // The back card (shifted by 18, 14) shows right of the others' shadows;
    // the middle card's shadow darkens it further left.
    EXPECT_EQ(at(img, 125, 60), 0xFF55555Eu);
    EXPECT_LT(at(img, 124, 60) & 0xFF, 0x26u);
}

}  // namespace
}  // namespace halvane::screenshots
