// LocalTime: the 24-hour text of a time of day, parts out of range kept within their two digits,
// an installed clock replacing the system's and the system's own time in range.
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

namespace {

class FixedClock : public Platform::LocalClock {
public:
    Platform::LocalTimeOfDay Now() override { return {23, 59, 60}; }
};

}  // namespace

TEST(LocalTimeTest, FormatsTwentyFourHours)
{
    const struct {
        Platform::LocalTimeOfDay time;
        const char* text;
    } cases[] = {
        {{7, 5, 9}, "07:05:09"},
        {{0, 0, 0}, "00:00:00"},
        {{23, 59, 60}, "23:59:60"},  // a leap second
        {{-1, 75, 1000}, "00:59:60"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Platform::FormatTime24(test.time), test.text);
}

TEST(LocalTimeTest, AnInstalledClockReplacesTheSystems)
{
    FixedClock clock;
    EXPECT_EQ(Platform::SetLocalClock(&clock), nullptr);
    EXPECT_EQ(Platform::FormatTime24(Platform::GetLocalTimeOfDay()), "23:59:60");
    EXPECT_EQ(Platform::SetLocalClock(nullptr), &clock);
    const Platform::LocalTimeOfDay now = Platform::GetLocalTimeOfDay();
    EXPECT_TRUE(now.hour >= 0 && now.hour < 24 && now.minute >= 0 && now.minute < 60 && now.second >= 0 &&
                now.second <= 60);
}
