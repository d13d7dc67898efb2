#pragma once
// What the planner pages ask of the window. Implemented by the app over the
// notch window; the tests use a fake host underneath, so the pages' logic
// runs natively.

#include "base/geometry.h"

namespace halvane::planner {

class PlannerHost {
public:
    virtual ~PlannerHost() = default;
    // SetForegroundWindow and SetFocus on the notch, so that typed
    // characters arrive.
    virtual void focus_window() = 0;
    // MessageBeep(MB_ICONASTERISK): a focus-timer period ended.
    virtual void beep() = 0;
    // GetCursorPos outside GetWindowRect.
    virtual bool cursor_outside_window() = 0;
    virtual void invalidate() = 0;
    // The IME composition window goes to the caret: a point of the window in
    // layout units.
    virtual void set_ime_position(PointF window_dip) = 0;
};

}  // namespace halvane::planner
