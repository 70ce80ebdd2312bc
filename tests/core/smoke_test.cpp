/*
 * Brings up one titled frame in a headless session and checks that it can be found by its title
 * and was presented at least once after the queue ran idle.
 */
#include <gtest/gtest.h>

#include "pm/drivers/headless/headless.h"
#include "pm/pm.h"

TEST(Smoke, FrameComesUp) {
    pm::headless::Session s;
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST, 0, 1};
    HWND f = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Hello", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1,
                             &fcd, nullptr);
    ASSERT_NE(f, NULLHANDLE);
    WinSetWindowPos(f, HWND_TOP, 100, 200, 167, 22, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    s.runUntilIdle();
    EXPECT_EQ(s.topWithTitle("Hello"), f);
    EXPECT_GT(s.presentCount(f), 0);
}
