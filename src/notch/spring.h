#pragma once
// The two spring forms that move every animated value of the notch.
//
// Each step reports whether the value or its velocity changed, so a settled
// spring costs nothing and lets the frame pacer slow down.

namespace halvane::notch {

struct Spring {
    double value = 0;
    double velocity = 0;

    bool at_rest(double target) const { return value == target && velocity == 0; }
};

// Stiffness and damping of a semi-implicit Euler spring.
struct SpringConstants {
    double k = 0;
    double c = 0;
};

// Angular frequency of the critically damped springs (per second).
inline constexpr double kCriticalOmega = 22.0;
// Longest stretch of motion one Euler step integrates, and its sub-step.
inline constexpr double kEulerMaxStep = 0.1;
inline constexpr double kEulerSubStep = 0.002;

// Critically damped, exact form over h seconds; the value is clamped to 0..1.
// Snaps to the target once |velocity| < 0.002 and |value - target| < 0.0001.
bool step_critical(Spring& s, double target, double h);

// Damped spring integrated in sub-steps of at most 2 ms over min(dt, 0.1) s.
// Snaps once |value - target| < 0.0005 and |velocity| < 0.005.
bool step_euler(Spring& s, double target, SpringConstants kc, double dt);

// Sets the value to the target and the velocity to 0 (reduced motion).
bool jump(Spring& s, double target);

}  // namespace halvane::notch
