// The picture timer's period and the fade step that is corrected from it.
#include <gtest/gtest.h>
#include "engine/Engine.h"

struct FadeStepRow
{
    int32_t interval;
    int32_t expectedStep;
};

TEST(LifecycleFadeStep, ShortIntervalsFadeInHalfTheInterval)
{
    static const FadeStepRow rows[] = {
        {1, 20}, {2, 10}, {3, 6}, {4, 5}, {5, 4}, {6, 3}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {60, 2}, {3600, 2},
    };
    for (const FadeStepRow& row : rows)
    {
        int32_t step = CorrectedFadeStep(row.interval, 2);
        EXPECT_EQ(row.expectedStep, step) << "INTERVAL " << row.interval << ": expected " << row.expectedStep
                                          << ", got " << step;
    }
}

// Past 4294967 s the period no longer fits 32 bits as milliseconds; formed
// that way it wraps to a few milliseconds (4294968 s gives 704 ms, 4294967296 ms
// would give 0), which made the correction divide by zero or fade in a flash.
TEST(LifecycleFadeStep, IntervalsBeyondThe32BitPeriodKeepTheSlowFade)
{
    static const FadeStepRow rows[] = {
        {2147483, 2}, {2147484, 2}, {4294967, 2}, {4294968, 2}, {4294968 + 4294967, 2}, {2147483647, 2},
    };
    for (const FadeStepRow& row : rows)
    {
        int32_t step = CorrectedFadeStep(row.interval, 2);
        EXPECT_EQ(row.expectedStep, step) << "INTERVAL " << row.interval << ": expected " << row.expectedStep
                                          << ", got " << step;
    }
}

TEST(LifecycleFadeStep, CorrectionStartsFromTheGivenStep)
{
    // 100 / 20 ticks take 0.5 s, never more than half of any interval: no change.
    EXPECT_EQ(20, CorrectedFadeStep(1, 20));
    // 100 / 1 ticks take 10 s, more than half of 10 s: 5000 / 100 ticks, step 2.
    EXPECT_EQ(2, CorrectedFadeStep(10, 1));
}

struct PeriodRow
{
    int32_t interval;
    UINT expectedPeriod;
};

TEST(LifecycleFadeStep, PictureTimerPeriodIsClampedToWhatSetTimerTakes)
{
    static const PeriodRow rows[] = {
        {1, 1000},
        {10, 10000},
        {2147483, 2147483000u},
        {2147484, USER_TIMER_MAXIMUM},
        {4294967, USER_TIMER_MAXIMUM},
        {4294968, USER_TIMER_MAXIMUM},
        {2147483647, USER_TIMER_MAXIMUM},
    };
    for (const PeriodRow& row : rows)
    {
        UINT period = PictureTimerPeriod(row.interval);
        EXPECT_EQ(row.expectedPeriod, period) << "INTERVAL " << row.interval << ": expected " << row.expectedPeriod
                                              << ", got " << period;
    }
}
