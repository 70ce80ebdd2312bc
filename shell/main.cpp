/*
 * main.cpp - the whole life of a monitor: join the window system, make the title-bar
 * frame, wire it to NewFrameProc, revise its menu, size and place it, run the one-second
 * timer and the loop, and take everything down again.
 */
#include "shell/shell.h"

HWND hwndFrame;
HWND hwndTitleBar;
PFNWP DefaultFrameProc;

static const CHAR szTimerCaption[] = "Error initializing  " SZ_APPNAME;
static const CHAR szTimerText[] = SZ_APPNAME
    " cannot be initialized because too many timers are already running."
    " Close some applications to free system resources.";

VOID ResetGlobals(VOID) {
    hwndFrame = NULLHANDLE;
    hwndTitleBar = NULLHANDLE;
    DefaultFrameProc = NULL;
    ResetSettings();
    ResetProgramGlobals();
}

/* Arguments are not read: the programs take none. */
int main() {
    HAB hab;
    HMQ hmq;
    QMSG qmsg;
    RECTL rcl;
    FRAMECDATA fcd;

    fcd.cb = sizeof(FRAMECDATA);
    fcd.flCreateFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_ICON;
    fcd.hmodResources = 0;
    fcd.idResources = ID_RESOURCES;

    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);

    hwndFrame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, SZ_INITIALTITLE, 0, 0, 0, 0, 0, NULLHANDLE,
                                HWND_TOP, ID_RESOURCES, &fcd, NULL);
    hwndTitleBar = WinWindowFromID(hwndFrame, FID_TITLEBAR);
    DefaultFrameProc = WinSubclassWindow(hwndFrame, NewFrameProc);

    ReviseSystemMenu();
    SetFramePosition(&rcl);
    RestoreManagerState();
    WinSetWindowPos(hwndFrame, HWND_TOP, rcl.xLeft, rcl.yBottom, rcl.xRight, rcl.yTop + 1,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW);

    if (WinStartTimer(hab, hwndFrame, ID_TIMER, 1000)) {
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
        WinStopTimer(hab, hwndFrame, ID_TIMER);
    } else {
        WinMessageBox(HWND_DESKTOP, hwndFrame, szTimerText, szTimerCaption, 0,
                      MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
    }

    WinDestroyWindow(hwndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
