// LocalTime: the wall-clock time of day in the user's time zone, and its 24-hour text, over the C
// library's local time; a test may install a clock of its own that gives a fixed time.
#pragma once
#include <cstdint>
#include <string>

namespace Platform {

struct LocalTimeOfDay {
    int32_t hour = 0;    // 0..23
    int32_t minute = 0;  // 0..59
    int32_t second = 0;  // 0..60 (a leap second)
};

class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalTimeOfDay Now() = 0;
};

// The installed clock's time, else the system's local time.
LocalTimeOfDay GetLocalTimeOfDay();
// Installs a clock (null: the system's again) and returns the one installed before, null for the
// system's. The caller keeps the clock alive while it is installed.
LocalClock* SetLocalClock(LocalClock* clock);
// "hh:mm:ss", each part two digits, the hour 00..23.
std::string FormatTime24(const LocalTimeOfDay& time);

}  // namespace Platform
