// Timers: one message per period while the loop runs, missed periods coalesce.
#include "testwin.h"

TEST(Timer, ScriptedPeriodsGiveOneTimerMessageEach)
{
    RegisterLogClass("timer");
    HWND w = MakeTop("timer");
    EXPECT_EQ(SetTimer(w, 0, 0, nullptr), 1u); // a period of 0 is the shortest one
    Log().clear();
    win32sub::SetScript("ticks 3");
    RunLoop();
    EXPECT_EQ(Count(WM_TIMER, w), 3);
    for (const Logged &l : Log()) {
        if (l.msg == WM_TIMER) {
            EXPECT_EQ(l.wp, 0u);
        }
    }
    // Time that passes outside the loop gives one message, not a backlog.
    Log().clear();
    win32sub::AdvanceTime(1000);
    Pump();
    EXPECT_EQ(Count(WM_TIMER, w), 1);
    EXPECT_TRUE(KillTimer(w, 0));
    EXPECT_FALSE(KillTimer(w, 0));
    Log().clear();
    win32sub::SetScript("wait 500");
    RunLoop();
    EXPECT_EQ(Count(WM_TIMER, w), 0);
}

TEST(Timer, WaitLetsEachTimerFireAtItsOwnRate)
{
    RegisterLogClass("rates");
    HWND w = MakeTop("rates");
    SetTimer(w, 1, 100, nullptr);
    SetTimer(w, 2, 250, nullptr);
    Log().clear();
    win32sub::SetScript("wait 1000");
    RunLoop();
    int a = 0, b = 0;
    for (const Logged &l : Log())
        if (l.msg == WM_TIMER)
            (l.wp == 1 ? a : b)++;
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 4);
    DestroyWindow(w); // a destroyed window's timers go with it
    Log().clear();
    win32sub::SetScript("wait 1000");
    RunLoop();
    EXPECT_EQ(Count(WM_TIMER), 0);
}

namespace
{
int g_procCalls = 0;
void CALLBACK TimerFn(HWND, UINT, UINT_PTR, DWORD)
{
    g_procCalls++;
}
} // namespace

TEST(Timer, TimerProceduresAndThreadTimers)
{
    UINT_PTR id = SetTimer(nullptr, 0, 50, TimerFn);
    EXPECT_NE(id, 0u);
    EXPECT_NE(SetTimer(nullptr, 0, 50, TimerFn), id);
    KillTimer(nullptr, id + 1);
    win32sub::SetScript("wait 200");
    RunLoop();
    EXPECT_EQ(g_procCalls, 4);
    // A stale window gets no timer.
    RegisterLogClass("tstale");
    HWND w = MakeTop("tstale");
    DestroyWindow(w);
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
}
