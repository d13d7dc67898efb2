/*
 * Provides the process's real clock and the calendar arithmetic behind the Clock seam. The system
 * clock takes now() from the steady clock and local times from the C library's local zone.
 * local_fields turns a UTC second plus a fixed offset into calendar fields, and the manual clock's
 * zone list chooses that offset.
 */
#include "base/clock.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace halvane {

namespace {

// tm counts years from 1900 and months from 0, so both are shifted to LocalTime's ranges.
LocalTime system_local_time(std::time_t t) {
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

class SystemClock final : public Clock {
public:
    double now() const override {
        using namespace std::chrono;
        // Seconds since the steady clock's epoch, so values are meaningful only compared with each
        // other.
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

    LocalTime local_time() const override { return system_local_time(std::time(nullptr)); }
};

// Rounds toward negative infinity, unlike C++ truncation: floor_div(-1, 86400) is 0 minus 1,
// because the remainder is non-zero and the signs differ, giving -1.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

double Clock::wall_time() const {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since_epoch).count();
}

LocalTime Clock::local_time_at(int64_t unix_seconds) const {
    return system_local_time(static_cast<std::time_t>(unix_seconds));
}

LocalTime local_fields(int64_t unix_seconds, int64_t offset_seconds) {
    const int64_t t = unix_seconds + offset_seconds;
    // Flooring keeps secs in 0..86399 before 1970: t = -1 gives days = -1 and secs = 86399, which
    // is 23:59:59 on the previous day.
    const int64_t days = floor_div(t, 86400);
    const int64_t secs = t - days * 86400;
    // Civil date from a day count (days since 1970-01-01), in 400-year eras.
    const int64_t z = days + 719468;
    const int64_t era = floor_div(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    // A floored modulo keeps the weekday in 0..6: days = 0 gives 4, and days = -1 gives 3.
    const int64_t weekday = (days + 4) - floor_div(days + 4, 7) * 7;  // 1970-01-01 was a Thursday
    return LocalTime{static_cast<int>(year),         static_cast<int>(month),
                     static_cast<int>(day),          static_cast<int>(secs / 3600),
                     static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60),
                     static_cast<int>(weekday)};
}

LocalTime ManualClock::local_time_at(int64_t unix_seconds) const {
    // Uses the offset of the last shift whose from is at or before the time, so the list must be
    // sorted. With {from 100, offset 3600}, second 99 is UTC and second 100 is at +3600.
    int64_t offset = 0;
    for (const ZoneShift& s : zone_) {
        if (s.from > unix_seconds) break;
        offset = s.offset;
    }
    return local_fields(unix_seconds, offset);
}

// The clock is built on first use and shared by every caller.
Clock& system_clock() {
    static SystemClock clock;
    return clock;
}

}  // namespace halvane
