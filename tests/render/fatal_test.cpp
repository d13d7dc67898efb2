#include <gtest/gtest.h>

#include "render/fatal.h"

using namespace halvane::render;

TEST(FatalDeathTest, StopsWithTheMessage) {
    EXPECT_EXIT(fatal("GDI+ unavailable"), ::testing::ExitedWithCode(3), "GDI\\+ unavailable");
}

TEST(FatalDeathTest, NestedUseOfScratchStateStops) {
    bool busy = false;
    {
        ExclusiveUse first(busy, "text cache");
        EXPECT_TRUE(busy);
        EXPECT_EXIT(ExclusiveUse(busy, "text cache"), ::testing::ExitedWithCode(3),
                    "text cache");
    }
    EXPECT_FALSE(busy);
    ExclusiveUse again(busy, "text cache");  // free again after the first use ended
}
