#pragma once
// The app test rig: a fake window, a clock the test moves and a NotchApp
// over them, with ticks of one display frame.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/notch_app.h"
#include "base/clock.h"
#include "support/fake_host.h"

namespace halvane::testing {

// One display frame at 60 Hz.
inline constexpr double kFrame = 1.0 / 60;

struct AppRig {
    // Builds the rig without its app: start() makes it, once the fakes the
    // config points at exist. A rig that owns such fakes ends the app in its
    // destructor, so that the app goes before them.
    struct Deferred {};
    static constexpr Deferred kDeferred{};

    FakeHost host;
    ManualClock clock;
    std::unique_ptr<NotchApp> app;

    explicit AppRig(const AppConfig& config = {}, double start_at = 1000)
        : AppRig(kDeferred, start_at) {
        start(config);
    }
    explicit AppRig(Deferred, double start_at = 1000) { clock.set(start_at); }
    AppRig(const AppRig&) = delete;
    AppRig& operator=(const AppRig&) = delete;

    // A program start (again: a restart over the same fakes).
    void start(const AppConfig& config) {
        app = std::make_unique<NotchApp>(host, clock, config);
        host.app = app.get();
        app->request_placement();
    }

    AppState& s() { return app->state(); }

    void tick(double dt = kFrame) {
        clock.advance(dt);
        app->on_tick();
    }
    // Ticks for this many seconds, so that every animation comes to rest.
    void settle(double seconds = 2) {
        for (double t = 0; t < seconds; t += kFrame) tick();
    }
    // Ticks, with real time passing for the workers, until the condition
    // holds; false when it does not within `seconds` of real time.
    bool tick_until(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            tick();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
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
