/*
 * Drives apply_hotkey against a fake registrar that records each call and refuses combinations
 * listed as taken, then checks the result, the registration left behind and the exact call
 * sequence. Registrations alternate between the two ids, so a new combination is registered before
 * the old id is released, and a failure leaves the old one held.
 */
#include "tray/hotkey.h"

#include <gtest/gtest.h>

#include "tray/tray_fakes.h"

namespace halvane::tray {
namespace {

using Call = testing::FakeTraySystem::Call;
// Win32 modifier bits: Alt is 1, Control 2 and Shift 4, so 3 is Ctrl+Alt and 6 is Ctrl+Shift.
constexpr uint32_t kCtrlAlt = 3;
constexpr uint32_t kCtrlShift = 6;

struct IdRuleCase {
    const char* name;
    HotkeyRegistration before;
    bool enabled;
    uint32_t mods, key;
    bool taken;  // another program holds the wanted combination
    HotkeyResult result;
    HotkeyRegistration after;
    std::vector<Call> calls;
};

TEST(Hotkey, IdRuleWithAFakeRegistrar) {
    const HotkeyRegistration none{};
    const HotkeyRegistration a_ctrl_alt_s{true, kHotkeyIdFirst, kCtrlAlt, 'S'};
    const HotkeyRegistration b_ctrl_alt_s{true, kHotkeyIdSecond, kCtrlAlt, 'S'};
    // Each registration call carries the no-repeat flag 0x4000 on top of the modifiers, and each
    // unregister call is recorded with zero modifiers and key.
    const std::vector<IdRuleCase> cases = {
        {"first registration takes 0x5140", none, true, kCtrlAlt, 'S', false,
         HotkeyResult::Registered, a_ctrl_alt_s, {{true, 0x5140, kCtrlAlt | 0x4000, 'S'}}},
        {"same keys make no call", a_ctrl_alt_s, true, kCtrlAlt, 'S', false,
         HotkeyResult::Unchanged, a_ctrl_alt_s, {}},
        {"new keys use the other id, old released after", a_ctrl_alt_s, true, kCtrlShift, 116,
         false, HotkeyResult::Registered, HotkeyRegistration{true, 0x5141, kCtrlShift, 116},
         {{true, 0x5141, kCtrlShift | 0x4000, 116}, {false, 0x5140, 0, 0}}},
        {"from 0x5141 back to 0x5140", b_ctrl_alt_s, true, kCtrlAlt, '0', false,
         HotkeyResult::Registered, HotkeyRegistration{true, 0x5140, kCtrlAlt, '0'},
         {{true, 0x5140, kCtrlAlt | 0x4000, '0'}, {false, 0x5141, 0, 0}}},
        {"failure keeps the old one", a_ctrl_alt_s, true, kCtrlShift, 116, true,
         HotkeyResult::Failed, a_ctrl_alt_s, {{true, 0x5141, kCtrlShift | 0x4000, 116}}},
        {"failure with nothing registered", none, true, kCtrlAlt, 'S', true,
         HotkeyResult::Failed, none, {{true, 0x5140, kCtrlAlt | 0x4000, 'S'}}},
        {"disabled releases the old id", b_ctrl_alt_s, false, 0, 0, false,
         HotkeyResult::Disabled, none, {{false, 0x5141, 0, 0}}},
        {"disabled with nothing registered makes no call", none, false, 0, 0, false,
         HotkeyResult::Disabled, none, {}},
    };
    for (const IdRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeTraySystem sys;
        // The taken combination is stored without the no-repeat flag, matching how the fake's
        // register_hotkey masks it off before the lookup.
        if (c.taken) sys.taken.insert({c.mods, c.key});
        HotkeyRegistration reg = c.before;
        EXPECT_EQ(apply_hotkey(reg, sys, c.enabled, c.mods, c.key), c.result);
        EXPECT_EQ(reg, c.after);
        EXPECT_EQ(sys.calls, c.calls);
    }
}

}  // namespace
}  // namespace halvane::tray
