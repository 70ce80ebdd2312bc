// The queue and timers on the virtual clock.
#include "fixture.h"

using namespace coretest;

namespace {

// Virtual times, in milliseconds, at which WM_TIMER reached TickProc. It sits at file level
// because a window procedure has no way to the fixture, so the constructor of Queue must empty it
// for each test.
std::vector<int64_t> g_ticks;
int64_t g_stallMs = 0;

MRESULT EXPENTRY TickProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_TIMER) {
        g_ticks.push_back(pm::headless::Session::current()->now());
        // The stall is used once: g_stallMs goes back to 0 below, so later ticks take no time.
        if (g_stallMs) pm::headless::Session::current()->stall(g_stallMs);
        g_stallMs = 0;
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Queue : public CoreTest {
  protected:
    Queue() {
        g_ticks.clear();
        g_stallMs = 0;
        WinRegisterClass(hab, "Ticker", TickProc, 0, 0);
        w = WinCreateWindow(HWND_DESKTOP, "Ticker", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 0,
                            nullptr, nullptr);
    }
    HWND w = NULLHANDLE;
};

}  // namespace

TEST_F(Queue, TimerTicksOnTheVirtualClock) {
    ASSERT_NE(WinStartTimer(hab, w, 1, 1000), 0u);
    s.runFor(3600 * 1000);
    // The tick due at the very end of the run still counts: 3600 s at one a second gives 3600
    // ticks, the last at 3600000.
    ASSERT_EQ(g_ticks.size(), 3600u);
    EXPECT_EQ(g_ticks.front(), 1000);
    EXPECT_EQ(g_ticks.back(), 3600 * 1000);
}

TEST_F(Queue, NoTimerFreeMeansZero) {
    s.setFreeTimers(1);
    EXPECT_NE(WinStartTimer(hab, w, 1, 1000), 0u);
    EXPECT_EQ(WinStartTimer(hab, w, 2, 1000), 0u);
    EXPECT_NE(WinStartTimer(hab, w, 1, 500), 0u) << "restarting a running timer takes no new one";
    EXPECT_TRUE(WinStopTimer(hab, w, 1));
    EXPECT_NE(WinStartTimer(hab, w, 2, 1000), 0u) << "a stopped timer is free again";
    EXPECT_FALSE(WinStopTimer(hab, w, 9));
}

TEST_F(Queue, OneTimerMessageWaitsAtATimeAndAStallIsNotCaughtUp) {
    g_stallMs = 5500;  // the first tick keeps the program busy for 5.5 s
    WinStartTimer(hab, w, 1, 1000);
    s.runFor(9000);
    // The first tick comes at 1000 and stalls until 6500. The five periods that ended meanwhile,
    // 2000 to 6000, leave a single message, taken at 6500, and the next ticks follow at full
    // periods from there.
    EXPECT_EQ(g_ticks, (std::vector<int64_t>{1000, 6500, 7500, 8500}));
}

TEST_F(Queue, StoppedTimerLeavesNoMessageBehind) {
    WinStartTimer(hab, w, 1, 100);
    s.stall(150);
    // The peek filters for WM_USER alone, so it answers FALSE although the timer is due, and the
    // waiting WM_TIMER is not handed out.
    QMSG q;
    // The timer has come due (its WM_TIMER waits) when it is stopped.
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, WM_USER, WM_USER, PM_NOREMOVE));
    WinStopTimer(hab, w, 1);
    s.runFor(1000);
    EXPECT_TRUE(g_ticks.empty());
}

TEST_F(Queue, RestartingATimerStartsItsPeriodAgain) {
    WinStartTimer(hab, w, 1, 1000);
    s.at(800, [this] { WinStartTimer(hab, w, 1, 1000); });
    s.runFor(3000);
    // The tick due at 1000 never comes: the restart at 800 moves it to 1800, then 2800, and 3800
    // lies past the end of the run.
    EXPECT_EQ(g_ticks, (std::vector<int64_t>{1800, 2800}));
}

TEST_F(Queue, PostedMessagesComeInOrderAndQuitEndsTheLoop) {
    WinPostMsg(w, WM_USER + 1, MPFROMSHORT(1), MPVOID);
    WinPostMsg(w, WM_USER + 2, MPFROMSHORT(2), MPVOID);
    WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
    QMSG q;
    // The filter reaches past the first message, and PM_NOREMOVE leaves the queue as it was, so
    // WinGetMsg still delivers WM_USER + 1 first.
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
    EXPECT_EQ(q.msg, WM_USER + 2u);
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_USER + 1u);
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_USER + 2u);
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    // WinGetMsg answers FALSE for WM_QUIT but still fills in the message.
    EXPECT_EQ(q.msg, static_cast<ULONG>(WM_QUIT));
}

TEST_F(Queue, SignalEndsAnIdleLoopAndTheTimeLimitEndsAStuckOne) {
    WinStartTimer(hab, w, 1, 1000);
    s.at(2500, [this] { s.quit(); });
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    // The quit at 2500 falls between the ticks at 2000 and 3000, so the loop must end while it
    // waits, after two ticks.
    EXPECT_EQ(s.now(), 2500);
    EXPECT_EQ(g_ticks.size(), 2u);
}

TEST(QueueLimit, TheTimeLimitEndsALoopThatWaitsForNothing) {
    pm::headless::Options o;
    o.limitMs = 5000;
    pm::headless::Session s(o);
    HAB hab = WinInitialize(0);
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    EXPECT_EQ(s.now(), 5000);
    WinTerminate(hab);
}

TEST_F(Queue, TheSystemMillisecondCounterFollowsTheVirtualClock) {
    ULONG ms = 0;
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms), NO_ERROR);
    EXPECT_EQ(ms, 600000u);
    WinStartTimer(hab, w, 1, 1000);
    s.runFor(2500);
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms);
    EXPECT_EQ(ms, 602500u);
    // The new value counts from this moment, not from the start of the session: 10 + 1000 gives
    // 1010, although 2500 ms had already run.
    s.setBootMs(10);
    s.runFor(1000);
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms);
    EXPECT_EQ(ms, 1010u);
}
