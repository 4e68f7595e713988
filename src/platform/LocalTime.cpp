// LocalTime: the time of day from localtime_r, or from a clock a test installed.
#include "platform/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace Platform {

namespace {

LocalClock* g_LocalClock = nullptr;

// Keeps a part inside its two digits whatever a clock gives.
int32_t TwoDigits(int32_t value, int32_t limit) { return value < 0 ? 0 : (value > limit ? limit : value); }

}  // namespace

LocalTimeOfDay GetLocalTimeOfDay()
{
    if (g_LocalClock)
        return g_LocalClock->Now();
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    LocalTimeOfDay time;
    if (!localtime_r(&now, &parts))
        return time;  // no time zone data: midnight rather than garbage
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    return time;
}

LocalClock* SetLocalClock(LocalClock* clock)
{
    LocalClock* previous = g_LocalClock;
    g_LocalClock = clock;
    return previous;
}

std::string FormatTime24(const LocalTimeOfDay& time)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(TwoDigits(time.hour, 23)), int(TwoDigits(time.minute, 59)),
                  int(TwoDigits(time.second, 60)));
    return text;
}

}  // namespace Platform
