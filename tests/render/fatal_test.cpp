/*
 * Death tests for fatal and ExclusiveUse. fatal exits with code 3 after printing one
 * internal-error line in the interface language. ExclusiveUse sets a busy flag for its lifetime
 * and stops the process when the flag is already set.
 */
#include <gtest/gtest.h>

#include "text/translate.h"
#include "render/fatal.h"

using namespace halvane::render;

TEST(FatalDeathTest, StopsWithTheInternalErrorLine) {
    halvane::set_ui_english(false);
    EXPECT_EXIT(fatal("GDI+ unavailable"), ::testing::ExitedWithCode(3),
                "^Внутренняя ошибка Halvane Tirrel Edition\\.\n$");
    halvane::set_ui_english(true);
    EXPECT_EXIT(fatal("Missing GDI+ export"), ::testing::ExitedWithCode(3),
                "^Halvane Tirrel Edition encountered an internal error\\.\n$");
    // The language is left at Russian, as it was when the test began.
    halvane::set_ui_english(false);
}

TEST(FatalDeathTest, NestedUseOfScratchStateStops) {
    bool busy = false;
    {
        ExclusiveUse first(busy, "text cache");
        EXPECT_TRUE(busy);
        // The nested guard dies in the death test's child process, so here the first guard and the
        // flag stay as they were.
        EXPECT_EXIT(ExclusiveUse(busy, "text cache"), ::testing::ExitedWithCode(3),
                    "internal error|Внутренняя");
    }
    EXPECT_FALSE(busy);
    ExclusiveUse again(busy, "text cache");  // free again after the first use ended
}
