#pragma once
// The program's modes that make other parts stand down, and what each one
// suspends: one table, asked by every check instead of each check listing
// its own preconditions.

#include <array>
#include <bitset>
#include <initializer_list>
#include <cstdint>

namespace halvane {

enum class Mode : uint8_t {
    SmokeTest,         // the scripted self-test
    AreaCapture,       // the selection window is up, or its save has not reported
    TrayMenu,          // the tray menu is open
    DragOut,           // files or screenshots are being dragged out
    ShelfDrag,         // a shelf card is being dragged within the panel
    HiddenFullscreen,  // the notch is hidden for a fullscreen window
    TextFocus,         // a text field of a page has the keyboard focus
    ShortcutCapture,   // the Settings page records a new shortcut
    TemplateEditor,    // the template editor is open
    TabDrag,           // a tab is pressed or dragged
    PointerHeld,       // a page's press, drag or selection owns the pointer
    Count
};

enum class Duty : uint8_t {
    FullscreenCheck,     // hiding for a fullscreen window
    CoveringCheck,       // sampling for minimal mode (its state stays as it is)
    MinimalMode,         // minimal mode at all (off: it is cleared)
    ScreenshotShortcut,  // the area-screenshot shortcut starts a capture
    BannerReader,        // the notification reader runs
    NextBanner,          // a queued banner may come up
    MediaRepaint,        // media updates repaint the notch
    HoverOpen,           // moving onto the collapsed notch opens it
    LeaveClose,          // leaving the window closes the panel
    AutoClose,           // the focus timer's auto-close closes the panel
    TimerOpensPanel,     // a period's end opens the panel on the timer
    Install,             // the update page starts the installer
    FollowPointer,       // the notch moves to the display with the pointer
    Count
};

inline constexpr int kModeCount = int(Mode::Count);
inline constexpr int kDutyCount = int(Duty::Count);

using DutySet = std::bitset<kDutyCount>;

namespace detail {
constexpr uint32_t bits(std::initializer_list<Duty> duties) {
    uint32_t b = 0;
    for (Duty d : duties) b |= 1u << unsigned(d);
    return b;
}
}  // namespace detail

// What each mode suspends, a row each.
inline constexpr std::array<uint32_t, kModeCount> kSuspends = [] {
    using enum Duty;
    std::array<uint32_t, kModeCount> t{};
    t[size_t(Mode::SmokeTest)] = detail::bits({FullscreenCheck, MinimalMode, BannerReader, HoverOpen,
                                               LeaveClose, AutoClose, TimerOpensPanel, FollowPointer});
    t[size_t(Mode::AreaCapture)] =
        detail::bits({FullscreenCheck, CoveringCheck, ScreenshotShortcut, FollowPointer});
    t[size_t(Mode::TrayMenu)] =
        detail::bits({FullscreenCheck, ScreenshotShortcut, LeaveClose, AutoClose, Install, FollowPointer});
    t[size_t(Mode::DragOut)] = detail::bits(
        {FullscreenCheck, ScreenshotShortcut, NextBanner, AutoClose, TimerOpensPanel, Install, FollowPointer});
    t[size_t(Mode::ShelfDrag)] = detail::bits(
        {FullscreenCheck, ScreenshotShortcut, NextBanner, LeaveClose, AutoClose, Install, FollowPointer});
    t[size_t(Mode::HiddenFullscreen)] = detail::bits({NextBanner, MediaRepaint, HoverOpen});
    t[size_t(Mode::TextFocus)] = detail::bits({LeaveClose, AutoClose, Install});
    t[size_t(Mode::ShortcutCapture)] = detail::bits({ScreenshotShortcut, LeaveClose, AutoClose});
    t[size_t(Mode::TemplateEditor)] = detail::bits({Install});
    t[size_t(Mode::TabDrag)] =
        detail::bits({ScreenshotShortcut, NextBanner, LeaveClose, AutoClose, Install, FollowPointer});
    t[size_t(Mode::PointerHeld)] = detail::bits({ScreenshotShortcut, LeaveClose, AutoClose, FollowPointer});
    return t;
}();

// The modes in force at one moment.
class Modes {
public:
    Modes& set(Mode m, bool on = true) {
        active_.set(size_t(m), on);
        return *this;
    }
    bool has(Mode m) const { return active_.test(size_t(m)); }
    // True when no active mode suspends the duty.
    bool allows(Duty d) const {
        for (int m = 0; m < kModeCount; ++m) {
            if (active_.test(size_t(m)) && (kSuspends[size_t(m)] >> unsigned(d) & 1u)) return false;
        }
        return true;
    }
    bool suspends(Duty d) const { return !allows(d); }

private:
    std::bitset<kModeCount> active_;
};

}  // namespace halvane
