#include "system/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

TEST(Timer, FrameRateFromTheTwoReadings)
{
    MYTIMER timer;
    EXPECT_EQ(timer.Init(), 1);
    struct Case {
        int32_t start, end;
        int frames;
        double rate;
    } cases[] = {
        {0, 500, 250, 50.0},
        {1000, 1000, 77, 0.0}, // no tick passed
        {100, 101, 1, 100.0},
        {-2147483647 - 1, 2147483647, 0, 0.0}, // a difference beyond 32 bits
    };
    for (const Case &c : cases) {
        timer.startTime = c.start;
        timer.endTime = c.end;
        EXPECT_DOUBLE_EQ(timer.GetFrameRate(c.frames), c.rate) << c.start << ".." << c.end;
    }
}

TEST(Timer, ClockCountsWallTimeInHundredths)
{
    // Sleeping uses no processor time, so a processor-time clock would stand still here.
    MYTIMER timer;
    timer.StartTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    timer.EndTimer();
    EXPECT_GE(timer.endTime - timer.startTime, 5);
    EXPECT_GT(timer.GetFrameRate(10), 0.0);
}

TEST(Timer, DateAndTimeAreTheLocalCalendar)
{
    MYTIMER timer;
    timer.GetDateTime(nullptr);

    auto local = [] {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        return tm;
    };
    std::tm before = local();
    DATETIME dt{};
    timer.GetDateTime(&dt);
    std::tm after = local();

    auto matches = [&](const std::tm &tm) {
        return dt.year == tm.tm_year + 1900 && dt.month == tm.tm_mon + 1 && dt.day == tm.tm_mday &&
               dt.hour == tm.tm_hour && dt.minute == tm.tm_min;
    };
    EXPECT_TRUE(matches(before) || matches(after)) << dt.year << '-' << int(dt.month) << '-' << int(dt.day)
                                                   << ' ' << int(dt.hour) << ':' << int(dt.minute);
}
