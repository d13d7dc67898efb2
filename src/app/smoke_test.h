#pragma once
// The scripted self-test run by "--smoke-test": on the frame ticks it plays a
// song, opens the panel, drives the File Shelf through the window's own
// drop-target messages, closes everything again and judges the result.

#include <cstdint>
#include <string>

namespace halvane {

class NotchApp;
class Host;

class SmokeTest {
public:
    SmokeTest(NotchApp& app, Host& host) : app_(app), host_(host) {}

    // Runs on every frame tick; returns true once the result was written and
    // the window destroyed.
    bool on_tick(double seconds_since_start);

    bool finished() const { return finished_; }
    bool steps_ran() const { return steps_ran_; }
    bool steps_passed() const { return steps_passed_; }

    // The result line for a verdict, the tick count and the elapsed time.
    static std::string result_line(bool pass, uint64_t ticks, double seconds);

private:
    bool run_shelf_steps();
    bool window_is(int32_t width_dip, int32_t height_dip) const;

    NotchApp& app_;
    Host& host_;
    bool opened_ = false;
    bool steps_ran_ = false;
    bool steps_passed_ = false;
    bool finished_ = false;
};

}  // namespace halvane
