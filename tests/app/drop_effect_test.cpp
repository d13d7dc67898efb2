/*
 * Checks choose_drop_effect against a table of allowed-effect masks: copy wins whenever offered,
 * link comes next, and a mask holding only move, the scroll bit or nothing gets no effect.
 */
#include "app/drop_effect.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

TEST(DropEffect, CopyElseLinkElseNothing) {
    struct Case {
        uint32_t allowed;
        uint32_t answer;
    } cases[] = {
        {kDropEffectCopy, kDropEffectCopy},
        {kDropEffectCopy | kDropEffectMove | kDropEffectLink, kDropEffectCopy},
        {kDropEffectLink, kDropEffectLink},
        {kDropEffectMove | kDropEffectLink, kDropEffectLink},
        {kDropEffectMove, kDropEffectNone},
        {kDropEffectNone, kDropEffectNone},
        {0x80000000u, kDropEffectNone},  // DROPEFFECT_SCROLL alone
    };
    // The allowed mask is streamed on failure so the failing row can be told apart.
    for (const auto& c : cases) EXPECT_EQ(choose_drop_effect(c.allowed), c.answer) << c.allowed;
}

}  // namespace
}  // namespace halvane
