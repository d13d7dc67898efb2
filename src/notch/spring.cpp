/*
 * Advances a value and velocity toward a target, either by the closed-form critically damped
 * solution or by semi-implicit Euler in fixed sub-steps, snapping onto the target within small
 * tolerances so a settled spring stops reporting change.
 */
#include "notch/spring.h"

#include <algorithm>
#include <cmath>

namespace halvane::notch {

namespace {

bool changed(const Spring& before, const Spring& after) {
    return before.value != after.value || before.velocity != after.velocity;
}

}  // namespace

bool step_critical(Spring& s, double target, double h) {
    if (s.at_rest(target)) return false;
    const Spring before = s;
    if (h > 0 && std::isfinite(h)) {
        const double x0 = s.value - target;
        const double v0 = s.velocity;
        // x(t) = (x0 + (ω·x0 + v0)·t)·e^(−ωt) is the exact solution with ω = 22; its derivative
        // gives the velocity line below.
        const double r = kCriticalOmega * x0 + v0;
        const double q = std::exp(-kCriticalOmega * h);
        s.value = std::clamp(target + (x0 + r * h) * q, 0.0, 1.0);
        s.velocity = (v0 - kCriticalOmega * r * h) * q;
    }
    if (std::abs(s.velocity) < 0.002 && std::abs(s.value - target) < 0.0001) {
        s.value = target;
        s.velocity = 0;
    }
    return changed(before, s);
}

bool step_euler(Spring& s, double target, SpringConstants kc, double dt) {
    if (s.at_rest(target)) return false;
    const Spring before = s;
    const double step = std::min(dt, kEulerMaxStep);
    if (step > 0 && std::isfinite(step)) {
        // The count rounds up so no sub-step exceeds 2 ms: a 16.7 ms frame runs ceil(8.35) = 9
        // steps of about 1.86 ms.
        const int n = std::max(1, static_cast<int>(std::ceil(step / kEulerSubStep)));
        const double h = step / n;
        for (int i = 0; i < n; ++i) {
            // Velocity is updated first and position then uses the new velocity, which is what
            // makes the integration semi-implicit.
            s.velocity += h * (-kc.k * (s.value - target) - kc.c * s.velocity);
            s.value += h * s.velocity;
        }
    }
    if (std::abs(s.value - target) < 0.0005 && std::abs(s.velocity) < 0.005) {
        s.value = target;
        s.velocity = 0;
    }
    return changed(before, s);
}

bool jump(Spring& s, double target) {
    if (s.at_rest(target)) return false;
    s.value = target;
    s.velocity = 0;
    return true;
}

}  // namespace halvane::notch
