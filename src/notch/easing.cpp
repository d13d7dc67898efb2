/*
 * Turns raw progress values into fades and slides: panel content fades in after the first 12% of
 * opening, and in a tab switch the incoming page fades in late, the outgoing one fades out early,
 * and both slide 28 units.
 */
#include "notch/easing.h"

namespace halvane::notch {

namespace {

// The tab's place in the order; past the end when it is not there.
int order_index(const TabOrder& order, Tab tab) {
    for (int i = 0; i < kTabCount; ++i) {
        if (order[static_cast<size_t>(i)] == tab) return i;
    }
    return kTabCount;
}

}  // namespace

float clamp_to_unit(double v) {
    if (!(v > 0)) return 0;
    return v >= 1 ? 1.0f : static_cast<float>(v);
}

float smoothstep(float t) { return t * t * (3 - 2 * t); }

float content_ease(double open_progress) {
    // Progress 0.56 maps to (0.56 − 0.12) / 0.88 = 0.5, and smoothstep(0.5) = 0.5.
    return smoothstep(clamp_to_unit((open_progress - 0.12) / 0.88));
}

PageMotion page_motion(Tab tab, Tab from, Tab to, double progress, const TabOrder& order) {
    PageMotion m;
    m.opacity = page_opacity(tab, from, to, progress);
    // g is −1 when the target sits earlier in the order, so the incoming page enters from the left
    // instead of the right; a tab absent from the order counts as last.
    const float g = order_index(order, to) < order_index(order, from) ? -1.0f : 1.0f;
    const float p = static_cast<float>(progress);
    if (tab == to) {
        m.offset = (1 - p) * 28 * g;
    } else if (tab == from) {
        m.offset = -28 * p * g;
    }
    return m;
}

float page_opacity(Tab tab, Tab from, Tab to, double progress) {
    if (tab == to) return smoothstep(clamp_to_unit((progress - 0.3) / 0.7));
    if (tab == from) return 1 - smoothstep(clamp_to_unit(progress / 0.35));
    return 0;
}

}  // namespace halvane::notch
