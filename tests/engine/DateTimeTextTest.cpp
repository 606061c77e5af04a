/*
 * Checks the text made from a time, with fixed times and exact strings, and then that
 * ReadLocalTime agrees with the system's local clock.
 */
#include <gtest/gtest.h>
#include "engine/OverlayLayout.h"
#include <string.h>

namespace
{

// Takes calendar values and converts them to what struct tm holds, years since 1900 and months
// from 0: March 2024 becomes 124 and 2. Fields not set here, such as the weekday, stay 0.
struct tm MakeTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm time;
    memset(&time, 0, sizeof(time));
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(DateTimeText, PadsEveryFieldWithZeros)
{
    const struct
    {
        struct tm time;
        const char* dateTime;
        const char* clock;
    } rows[] = {
        {MakeTime(2024, 3, 5, 9, 7, 2), "2024/03/05 09:07:02", "09:07:02"},
        {MakeTime(1999, 12, 31, 23, 59, 59), "1999/12/31 23:59:59", "23:59:59"},
        {MakeTime(2000, 1, 1, 0, 0, 0), "2000/01/01 00:00:00", "00:00:00"},
    };
    for (const auto& row : rows)
    {
        char text[TimeTextBufferSize];
        // Filling the buffer with x exposes a missing terminator, and the second fill keeps the
        // first result from passing as the clock's.
        memset(text, 'x', sizeof(text));
        FormatDateTimeText(&row.time, text, sizeof(text));
        EXPECT_STREQ(row.dateTime, text) << "expected " << row.dateTime << ", got " << text;
        memset(text, 'x', sizeof(text));
        FormatClockText(&row.time, text, sizeof(text));
        EXPECT_STREQ(row.clock, text) << "expected " << row.clock << ", got " << text;
    }
}

TEST(DateTimeText, LocalTimeMatchesTheSystemClock)
{
    SYSTEMTIME system;
    struct tm local;
    // Read twice if a second boundary fell between the two clocks.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        GetLocalTime(&system);
        ASSERT_EQ(1, ReadLocalTime(&local));
        if (local.tm_sec == system.wSecond)
            break;
    }
    // Seconds only decide whether to read again; they are not compared here.
    EXPECT_EQ(system.wYear, local.tm_year + 1900);
    EXPECT_EQ(system.wMonth, local.tm_mon + 1);
    EXPECT_EQ(system.wDay, local.tm_mday);
    EXPECT_EQ(system.wHour, local.tm_hour);
    EXPECT_EQ(system.wMinute, local.tm_min);
}

} // namespace
