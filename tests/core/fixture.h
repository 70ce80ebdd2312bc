// fixture.h - a headless session with the anchor block and queue up, a frame like the
// monitors' (border, title bar, system menu, icon) and a recorder of what reaches a
// subclassed frame procedure.
#ifndef TESTS_CORE_FIXTURE_H
#define TESTS_CORE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pm/testing/session.h"
#include "pm/pm.h"

namespace coretest {

constexpr ULONG kMonitorFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_ICON;

struct Received {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
};

// What the recording procedure saw, and the procedure it passes everything on to.
std::vector<Received>& Log();
PFNWP& Passed();
MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
int Count(ULONG msg);

// Registers a resource table with icon 1 (a 32 by 32 square) and dialog kTestDialog
// (one OK button).
constexpr USHORT kTestDialog = 7;
void RegisterTestIcon();

class CoreTest : public ::testing::Test {
  protected:
    explicit CoreTest(pm::headless::Options o = {}) : s(o) {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        Log().clear();
    }
    ~CoreTest() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // A visible, active frame at (x, y) of cx by cy, subclassed with RecordingProc.
    HWND Frame(const char* title = "Monitor", ULONG fcf = kMonitorFlags, LONG x = 100, LONG y = 200,
               LONG cx = 167, LONG cy = 22, HWND owner = NULLHANDLE);

    pm::headless::Session s;
    HAB hab = 0;
    HMQ hmq = 0;
};

}  // namespace coretest

#endif  // TESTS_CORE_FIXTURE_H
