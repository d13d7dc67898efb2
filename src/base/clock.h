#pragma once
// Time seam: springs, timers, banners and caches read time through a Clock so
// that they can be tested without sleeping.

#include <cstdint>
#include <utility>
#include <vector>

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
    // Wall-clock seconds since 1970-01-01 00:00 UTC. Unlike now(), this moves
    // when the user or the system sets the clock.
    virtual double wall_time() const;
    // The local time, under the zone's rules, of a wall-clock second. A time
    // some seconds ahead is local_time_at(wall_time() + seconds), never the
    // local fields plus seconds, which would be wrong across a DST change.
    virtual LocalTime local_time_at(int64_t unix_seconds) const;
};

// The process's real clock (steady clock and the local time zone).
Clock& system_clock();

// The fields of a wall-clock second at a fixed offset from UTC.
LocalTime local_fields(int64_t unix_seconds, int64_t offset_seconds);

// A clock that moves only when told to; for tests.
//
// Its wall clock and zone are separate from the fixed local_time() fields:
// advance() moves the monotonic and the wall clock together, set_wall() moves
// only the wall clock (the user setting the clock), and the zone is a list of
// offsets from UTC, each in force from a wall-clock second on.
class ManualClock final : public Clock {
public:
    struct ZoneShift {
        int64_t from = 0;  // unix seconds
        int64_t offset = 0;  // seconds east of UTC
    };

    double now() const override { return now_; }
    LocalTime local_time() const override { return local_; }
    double wall_time() const override { return wall_; }
    LocalTime local_time_at(int64_t unix_seconds) const override;
    void advance(double seconds) {
        now_ += seconds;
        wall_ += seconds;
    }
    void set(double seconds) { now_ = seconds; }
    void set_local(const LocalTime& t) { local_ = t; }
    void set_wall(double unix_seconds) { wall_ = unix_seconds; }
    // Shifts in order of `from`; before the first one the zone is UTC.
    void set_zone(std::vector<ZoneShift> shifts) { zone_ = std::move(shifts); }

private:
    double now_ = 0;
    LocalTime local_{};
    double wall_ = 0;
    std::vector<ZoneShift> zone_;
};

}  // namespace halvane
