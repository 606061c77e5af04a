// A fade ends on time however long its paints take: each step brings the
// level at least to where the time since the fade's start puts it.
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "support/DrawingSurface.h"
#include "support/EngineSupport.h"

namespace
{

struct LateTickRow
{
    const char* name;
    int32_t fadeStep;
    int32_t startLevel;
    DWORD startTick;    // GetTickCount when the fade started
    DWORD startedMsAgo; // when the tick comes after that
    int32_t level;      // what the one tick brings the fade to
    int timerStopped;
};

const DWORD SomeStart = 7200000; // two hours after the system started

class FadeTiming : public EngineRunTest
{
protected:
    void TearDown() override
    {
        if (timerWindow && EngineState.fadeTimerId)
            KillTimer(timerWindow, EngineState.fadeTimerId);
        ResetEngineState();
        DestroyDrawingWindow(timerWindow);
        EngineRunTest::TearDown();
    }

    HWND timerWindow = 0; // holds the fade timer of a test without a run
};

// fadeStep 2 fades in 50 ticks, 5000 ms; fadeStep 20 in 5 ticks, 500 ms. The
// clock's level counts one period of lateness off the time since the start.
TEST_F(FadeTiming, LateTickCatchesUpWithTheClock)
{
    static const LateTickRow rows[] = {
        {"a minute late, slow fade", 2, 0, SomeStart, 60000, 100, 1},
        {"just past the whole fade, slow fade", 2, 0, SomeStart, 5200, 100, 1},
        {"two seconds late, fast fade", 20, 0, SomeStart, 2000, 100, 1},
        {"half the fade gone, slow fade", 2, 4, SomeStart, 2600, 50, 0},
        {"a fifth gone, slow fade", 2, 0, SomeStart, 1100, 20, 0},
        {"one step past a fifth, slow fade", 2, 0, SomeStart, 1150, 21, 0},
        {"ahead of the clock, slow fade", 2, 60, SomeStart, 1100, 62, 0},
        {"just started, slow fade", 2, 10, SomeStart, 0, 12, 0},
        {"one period late, slow fade", 2, 10, SomeStart, FadePeriod, 12, 0},
        {"just started, fast fade", 20, 40, SomeStart, 0, 60, 0},
        {"half gone across the count's wrap, slow fade", 2, 4, 0xFFFFFFFF - 999, 2600, 50, 0},
    };
    timerWindow = MakeDrawingWindow(0, 0, 200, 100);
    ASSERT_TRUE(timerWindow);
    for (const LateTickRow& row : rows)
    {
        ResetEngineState();
        EngineState.fadeStep = row.fadeStep;
        EngineState.fadeLevel = row.startLevel;
        EngineState.fadeTimerId = SetTimer(timerWindow, FadeTimer, FadePeriod, NULL);
        ASSERT_EQ((UINT_PTR)FadeTimer, EngineState.fadeTimerId) << row.name;
        EngineState.fadeStartTick = row.startTick;
        HandleFadeTick(timerWindow, row.startTick + row.startedMsAgo);
        EXPECT_EQ(row.level, EngineState.fadeLevel)
            << row.name << ": expected the level " << row.level << ", got " << EngineState.fadeLevel;
        EXPECT_EQ(row.timerStopped, EngineState.fadeTimerId == 0)
            << row.name << ": expected the fade timer " << (row.timerStopped ? "stopped" : "running") << ", got "
            << EngineState.fadeTimerId;
        if (EngineState.fadeTimerId)
            KillTimer(timerWindow, EngineState.fadeTimerId);
    }
}

// A fade whose start was not recorded goes by its steps alone.
TEST_F(FadeTiming, FadeWithoutAStartGoesByItsSteps)
{
    timerWindow = MakeDrawingWindow(0, 0, 200, 100);
    ASSERT_TRUE(timerWindow);
    ResetEngineState();
    EngineState.fadeTimerId = SetTimer(timerWindow, FadeTimer, FadePeriod, NULL);
    for (int tick = 1; tick <= 3; ++tick)
    {
        HandleTimer(timerWindow, FadeTimer);
        EXPECT_EQ(2 * tick, EngineState.fadeLevel) << "tick " << tick << ": expected " << 2 * tick << ", got "
                                                   << EngineState.fadeLevel;
    }
}

// The start and the picture tick record when the fade starts; a picture tick
// during a fade that the clock had nearly ended starts it from 0 again.
TEST_F(FadeTiming, StartAndPictureTickRecordTheFadesStart)
{
    ASSERT_TRUE(BeginEngineRun(&run));
    SetRunSetting(&run, "FADE_IN", 1);
    SetRunSetting(&run, "INTERVAL", 10);
    ASSERT_TRUE(AddRunPictures(&run, RunColours, 2));
    DWORD beforeStart = GetTickCount();
    HWND window = StartRunWindow(&run, 0, 0);
    DWORD afterStart = GetTickCount();
    ASSERT_TRUE(window);
    EXPECT_TRUE(EngineState.fadeStartTick - beforeStart <= afterStart - beforeStart)
        << "expected the start between " << beforeStart << " and " << afterStart << ", got "
        << EngineState.fadeStartTick;

    EngineState.fadeStartTick = SomeStart;
    HandleFadeTick(window, SomeStart + 4000);
    ASSERT_EQ(78, EngineState.fadeLevel) << "expected the clock's level, got " << EngineState.fadeLevel;
    DWORD beforeTick = GetTickCount();
    HandleTimer(window, PictureTimer);
    DWORD afterTick = GetTickCount();
    EXPECT_EQ(0, EngineState.fadeLevel);
    EXPECT_TRUE(EngineState.fadeStartTick - beforeTick <= afterTick - beforeTick)
        << "expected the start between " << beforeTick << " and " << afterTick << ", got "
        << EngineState.fadeStartTick;
    HandleFadeTick(window, EngineState.fadeStartTick + FadePeriod);
    EXPECT_EQ(2, EngineState.fadeLevel) << "expected the restarted fade's first step, got " << EngineState.fadeLevel;
}

} // namespace
