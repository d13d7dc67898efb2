/*
 * Checks the Run-value helpers through the fake tray system: the stored value is the executable
 * path in double quotes, reading compares it to that form with ASCII case folded, and setting
 * takes the current state and returns the inverted one.
 */
#include "tray/autostart.h"

#include <gtest/gtest.h>

#include "tray/tray_fakes.h"

namespace halvane::tray {
namespace {

TEST(Autostart, ValueIsTheQuotedFullPath) {
    EXPECT_EQ(autostart_value("C:\\A b\\h.exe"), "\"C:\\A b\\h.exe\"");
}

TEST(Autostart, ReadComparesQuotedPathIgnoringAsciiCase) {
    struct Case {
        std::optional<std::string> stored;
        bool on;
    };
    const std::string exe = "C:\\Program Files\\Halvane\\halvane.exe";
    // Only an exact quoted match, up to ASCII case, counts as on; a missing quote, another folder,
    // trailing arguments, an empty value or no value at all read as off.
    const std::vector<Case> cases = {
        {"\"C:\\Program Files\\Halvane\\halvane.exe\"", true},
        {"\"c:\\PROGRAM FILES\\halvane\\HALVANE.EXE\"", true},
        {"C:\\Program Files\\Halvane\\halvane.exe", false},           // no quotes
        {"\"C:\\Program Files\\Other\\halvane.exe\"", false},          // another path
        {"\"C:\\Program Files\\Halvane\\halvane.exe\" --x", false},    // longer
        {"", false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<absent>"));
        testing::FakeTraySystem sys;
        sys.exe = exe;
        sys.run_value = c.stored;
        EXPECT_EQ(read_autostart(sys), c.on);
    }
    // Only ASCII letters fold: "É" and "é" differ.
    EXPECT_FALSE(autostart_matches("\"C:\\\xC3\x89\"", "\"C:\\\xC3\xA9\""));
}

TEST(Autostart, SetInvertsAndReadsBack) {
    testing::FakeTraySystem sys;
    sys.run_value = "\"D:\\elsewhere.exe\"";  // points elsewhere: off
    EXPECT_FALSE(read_autostart(sys));
    // set_autostart is given the current state and returns the new one, so passing false writes
    // the quoted path and returns true.
    EXPECT_TRUE(set_autostart(sys, false));   // turning on overwrites it
    EXPECT_EQ(sys.run_value, autostart_value(sys.exe));
    EXPECT_FALSE(set_autostart(sys, true));
    EXPECT_FALSE(sys.run_value.has_value());
}

}  // namespace
}  // namespace halvane::tray
