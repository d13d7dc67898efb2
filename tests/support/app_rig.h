#pragma once
// The app test rig: a fake window, a clock the test moves and a NotchApp
// over them, with ticks of one display frame.

#include <memory>

#include "app/notch_app.h"
#include "base/clock.h"
#include "support/fake_host.h"

namespace halvane::testing {

// One display frame at 60 Hz.
inline constexpr double kFrame = 1.0 / 60;

struct AppRig {
    FakeHost host;
    ManualClock clock;
    std::unique_ptr<NotchApp> app;

    explicit AppRig(const AppConfig& config = {}, double start = 1000) {
        clock.set(start);
        app = std::make_unique<NotchApp>(host, clock, config);
        host.app = app.get();
        app->request_placement();
    }
    AppRig(const AppRig&) = delete;
    AppRig& operator=(const AppRig&) = delete;

    AppState& s() { return app->state(); }

    void tick(double dt = kFrame) {
        clock.advance(dt);
        app->on_tick();
    }
    // Ticks for this many seconds, so that every animation comes to rest.
    void settle(double seconds = 2) {
        for (double t = 0; t < seconds; t += kFrame) tick();
    }
    // Opens the panel on a tab (shown first when hidden) and settles.
    void open_on(Tab tab) {
        s().tabs.visible |= tab_bit(tab);
        app->open_panel();
        app->select_tab(tab);
        settle();
    }
    // Window layout units to window device pixels.
    PointF px(float x, float y) const {
        const float scale = float(app->state().dpi_scale);
        return {x * scale, y * scale};
    }
};

}  // namespace halvane::testing
