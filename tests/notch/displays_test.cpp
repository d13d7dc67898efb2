// Which display shows the notch: the setting's text, the choice resolved
// against the connected displays as they come and go, the pointer-follow
// dwell, the scale of a display and the placement on it.
#include "notch/displays.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fullscreen/fullscreen.h"
#include "notch/geometry.h"

namespace halvane::notch {
namespace {

using Kind = DisplayChoice::Kind;

// A laptop panel (primary, 150 %), a monitor to its right and a projector
// to its left, above the primary's top edge.
const Display kLaptop{"\\\\.\\DISPLAY1", "Built-in Display", {0, 0, 1920, 1080}, 144, true};
// Bounds read as left, top, right, bottom. The monitor spans x 1920..3200, and the projector spans
// x -1024..0, reaching 200 above the laptop's top.
const Display kMonitor{"\\\\.\\DISPLAY2", "DELL U2720Q", {1920, 0, 3200, 1024}, 96, false};
const Display kProjector{"\\\\.\\DISPLAY3", "EPSON PJ", {-1024, -200, 0, 568}, 96, false};

TEST(DisplayChoice, ReadsEveryValueAndWritesItBack) {
    struct Case {
        std::string value;
        DisplayChoice want;
        std::string written;
    };
    const std::string long_name(kMaxDeviceNameBytes + 1, 'D');
    // Each value is parsed, then its expected choice is formatted. Empty, tab, embedded NUL and
    // kMaxDeviceNameBytes + 1 bytes all fall back to primary. Exactly kMaxDeviceNameBytes is kept.
    // "pointer" is matched case-sensitively.
    const Case cases[] = {
        {"primary", {}, "primary"},
        {"pointer", {Kind::Pointer, {}}, "pointer"},
        {"\\\\.\\DISPLAY2", {Kind::Named, "\\\\.\\DISPLAY2"}, "\\\\.\\DISPLAY2"},
        {"", {}, "primary"},
        {"Pointer", {Kind::Named, "Pointer"}, "Pointer"},  // case matters: a device may be named so
        {long_name, {}, "primary"},
        {std::string(kMaxDeviceNameBytes, 'D'), {Kind::Named, std::string(kMaxDeviceNameBytes, 'D')},
         std::string(kMaxDeviceNameBytes, 'D')},
        {std::string("DISP\tLAY"), {}, "primary"},
        {std::string("DISP\0LAY", 8), {}, "primary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parse_display_choice(c.value), c.want);
        EXPECT_EQ(format_display_choice(c.want), c.written);
    }
    // A named choice that could not be read back is written as the primary.
    EXPECT_EQ(format_display_choice({Kind::Named, "A\nB"}), "primary");
    EXPECT_EQ(format_display_choice({Kind::Named, ""}), "primary");
}

TEST(DisplayChoice, ResolvesAgainstTheConnectedDisplaysAsTheyComeAndGo) {
    using List = std::vector<Display>;
    struct Case {
        const char* name;
        DisplayChoice choice;
        std::string followed;
        List connected;
        const char* want;  // device, nullptr for none
    };
    const DisplayChoice primary{};
    const DisplayChoice pointer{Kind::Pointer, {}};
    const DisplayChoice monitor{Kind::Named, kMonitor.device};
    Display second_primary = kMonitor;  // the laptop closed: the monitor is primary
    second_primary.primary = true;
    Display unflagged = kLaptop;
    unflagged.primary = false;
    // Primary falls back in order: the display flagged primary, then the one at the origin, then
    // the first listed. A named choice that is gone resolves as primary. Pointer uses the followed
    // device while connected, else primary. An empty list gives nullptr.
    const Case cases[] = {
        {"primary, one display", primary, "", {kLaptop}, "\\\\.\\DISPLAY1"},
        {"primary, three displays", primary, "", {kProjector, kMonitor, kLaptop}, "\\\\.\\DISPLAY1"},
        {"primary, the primary changed", primary, "", {second_primary}, "\\\\.\\DISPLAY2"},
        {"primary, none flagged: the one at the origin", primary, "", {kMonitor, unflagged},
         "\\\\.\\DISPLAY1"},
        {"primary, none flagged, none at the origin: the first", primary, "", {kMonitor, kProjector},
         "\\\\.\\DISPLAY2"},
        {"primary, nothing known", primary, "", {}, nullptr},
        {"named, connected", monitor, "", {kLaptop, kMonitor}, "\\\\.\\DISPLAY2"},
        {"named, gone", monitor, "", {kLaptop, kProjector}, "\\\\.\\DISPLAY1"},
        {"named, back again", monitor, "", {kMonitor, kLaptop, kProjector}, "\\\\.\\DISPLAY2"},
        {"named, alone and primary", monitor, "", {second_primary}, "\\\\.\\DISPLAY2"},
        {"named, nothing known", monitor, "", {}, nullptr},
        {"pointer, followed display", pointer, kProjector.device, {kLaptop, kProjector}, "\\\\.\\DISPLAY3"},
        {"pointer, followed display gone", pointer, kProjector.device, {kLaptop, kMonitor},
         "\\\\.\\DISPLAY1"},
        {"pointer, not yet followed", pointer, "", {kLaptop, kMonitor}, "\\\\.\\DISPLAY1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Display* d = resolve_display(c.connected, c.choice, c.followed);
        if (c.want == nullptr) {
            EXPECT_EQ(d, nullptr);
        } else {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->device, c.want);
        }
    }
}

TEST(DisplayChoice, FindsTheDisplayUnderAPoint) {
    const std::vector<Display> all{kLaptop, kMonitor, kProjector};
    struct Case {
        int32_t x, y;
        const char* want;
    };
    // Right and bottom edges are exclusive: 1919,1079 is the laptop and 1920,0 the monitor.
    // 1920,1030 is below the monitor's bottom (1024). 100,-1 is above the laptop, where only x < 0
    // has the projector.
    const Case cases[] = {
        {0, 0, "\\\\.\\DISPLAY1"},       {1919, 1079, "\\\\.\\DISPLAY1"}, {1920, 0, "\\\\.\\DISPLAY2"},
        {-1, 0, "\\\\.\\DISPLAY3"},      {-1024, -200, "\\\\.\\DISPLAY3"}, {1920, 1030, nullptr},
        {-1025, 0, nullptr},             {100, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const Display* d = display_at(all, c.x, c.y);
        if (c.want == nullptr) {
            EXPECT_EQ(d, nullptr);
        } else {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->device, c.want);
        }
    }
}

TEST(DisplayChoice, ScaleOfADisplayStaysWithinBounds) {
    Display d = kLaptop;
    // Scale is dpi / 96, so 144 gives 1.5. A dpi of 0 or a null display returns the fallback.
    // Results are clamped to 0.5..8: dpi 1 gives 0.5 and a huge dpi gives 8.
    EXPECT_DOUBLE_EQ(display_scale(&d, 1.0), 1.5);
    d.dpi = 0;  // unknown
    EXPECT_DOUBLE_EQ(display_scale(&d, 1.25), 1.25);
    EXPECT_DOUBLE_EQ(display_scale(nullptr, 1.25), 1.25);
    d.dpi = 1;
    EXPECT_DOUBLE_EQ(display_scale(&d, 1.0), 0.5);
    d.dpi = 4000000000u;
    EXPECT_DOUBLE_EQ(display_scale(&d, 1.0), 8.0);
}

// One look at the pointer a tenth of a second apart, as the idle tick does.
struct Look {
    double at;
    const char* pointer;  // device under the pointer, "" for none
    bool may_move;
    const char* shown;    // after the look
};

void run_looks(const char* name, const std::vector<Look>& looks) {
    SCOPED_TRACE(name);
    PointerFollow f;
    // Each run starts showing "A". Every look checks the shown device, and that the return value
    // equals whether it changed.
    f.shown = "A";
    for (const Look& l : looks) {
        SCOPED_TRACE(l.at);
        const std::string before = f.shown;
        const bool changed = follow_pointer(f, l.pointer, l.at, l.may_move);
        EXPECT_EQ(f.shown, l.shown);
        EXPECT_EQ(changed, before != f.shown);
    }
}

TEST(PointerFollow, MovesAfterTheDwellAndNeverWhileHeld) {
    // The dwell is one second: a look at 10.9 stays and one at 11.0 moves. Returning to the shown
    // display, passing over a third display or over none restarts it. While held, nothing moves
    // even past the dwell; the first free look after the dwell moves at once. A clock that jumped
    // back restarts the dwell from the new time.
    run_looks("stays a second", {{10.0, "B", true, "A"}, {10.9, "B", true, "A"}, {11.0, "B", true, "B"}});
    run_looks("back before the second is up",
              {{10.0, "B", true, "A"}, {10.8, "A", true, "A"}, {11.2, "B", true, "A"}, {12.1, "B", true, "A"},
               {12.2, "B", true, "B"}});
    run_looks("a third display restarts the dwell",
              {{10.0, "B", true, "A"}, {10.6, "C", true, "A"}, {11.5, "C", true, "A"}, {11.6, "C", true, "C"}});
    run_looks("between displays restarts the dwell",
              {{10.0, "B", true, "A"}, {10.5, "", true, "A"}, {10.6, "B", true, "A"}, {11.5, "B", true, "A"},
               {11.6, "B", true, "B"}});
    run_looks("held, then free: moves at once",
              {{10.0, "B", false, "A"}, {12.0, "B", false, "A"}, {12.1, "B", true, "B"}});
    run_looks("free only before the dwell ends",
              {{10.0, "B", true, "A"}, {10.5, "B", true, "A"}, {11.0, "B", false, "A"}, {11.1, "B", true, "B"}});
    run_looks("a clock that went back waits a whole dwell",
              {{10.0, "B", true, "A"}, {5.0, "B", true, "A"}, {5.9, "B", true, "A"}, {6.0, "B", true, "B"}});
}

TEST(DisplayPlacement, TopCentreOfTheDisplay) {
    const NotchSize collapsed{200, 36};
    // The primary display at the origin: today's placement exactly.
    EXPECT_EQ(compute_placement(collapsed, 1.5, kLaptop.bounds), compute_placement(collapsed, 1.5, 1920));
    // x = left + (width - 200) / 2 and y is the display's top. For the monitor that is 1920 + 1080
    // / 2 = 2460, and for the projector -1024 + 824 / 2 = -612. At the origin the bounds overload
    // matches the width-only one.
    EXPECT_EQ(compute_placement(collapsed, 1.0, kMonitor.bounds), (Placement{2460, 0, 200, 36}));
    EXPECT_EQ(compute_placement(collapsed, 1.0, kProjector.bounds), (Placement{-612, -200, 200, 36}));
    // Odd leftovers round toward the display's left edge as on the primary.
    EXPECT_EQ(compute_placement({201, 36}, 1.0, kProjector.bounds).x, -1024 + (1024 - 201) / 2);
}

TEST(DisplayPlacement, CoveringSamplesBesideTheNotchOnItsDisplay) {
    const fullscreen::CoverArea primary = fullscreen::cover_area(200, 1.0, 1920, true);
    const fullscreen::CoverArea at_origin = fullscreen::cover_area(200, 1.0, kLaptop.bounds, true);
    EXPECT_EQ(at_origin.samples, primary.samples);
    EXPECT_EQ(at_origin.left, primary.left);
    EXPECT_EQ(at_origin.top, 0);

    const fullscreen::CoverArea left = fullscreen::cover_area(200, 1.0, kProjector.bounds, false);
    EXPECT_EQ(left.left, -612);
    EXPECT_EQ(left.right, -412);
    ASSERT_EQ(left.samples.size(), 2u);
    // The notch spans -612..-412. Each sample is 14 wide, 2 clear of the notch, and 36 high from
    // the display's top (-200..-164).
    EXPECT_EQ(left.samples[0], (RectI{-612 - 2 - 14, -200, -614, -164}));
    EXPECT_EQ(left.samples[1], (RectI{-410, -200, -396, -164}));
    // A window on the projector's top edge lies under it; one on the
    // primary's top edge, level with the old span, does not.
    EXPECT_TRUE(fullscreen::under_notch(RectI{-800, -200, -300, 300}, left));
    EXPECT_FALSE(fullscreen::under_notch(RectI{-800, -100, -300, 300}, left));
    EXPECT_FALSE(fullscreen::under_notch(RectI{-800, -300, -300, -200}, left));
}

}  // namespace
}  // namespace halvane::notch
