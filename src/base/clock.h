#pragma once
// Time seam: springs, timers, banners and caches read time through a Clock so
// that they can be tested without sleeping.

#include <cstdint>

namespace halvane {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 = Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic seconds since an arbitrary origin.
    virtual double now() const = 0;
    virtual LocalTime local_time() const = 0;
};

// The process's real clock (steady clock and the local time zone).
Clock& system_clock();

// A clock that moves only when told to; for tests.
class ManualClock final : public Clock {
public:
    double now() const override { return now_; }
    LocalTime local_time() const override { return local_; }
    void advance(double seconds) { now_ += seconds; }
    void set(double seconds) { now_ = seconds; }
    void set_local(const LocalTime& t) { local_ = t; }

private:
    double now_ = 0;
    LocalTime local_{};
};

}  // namespace halvane
