/*
 * frameproc.cpp - NewFrameProc, in front of the frame's own procedure. Each program's
 * dispatch table (aFrameRoutes) says which messages it takes and how; everything else
 * goes unchanged to DefaultFrameProc.
 */
#include "shell/shell.h"

static const FRAMEROUTE frPassOn = {0, 0, NULL};

static const FRAMEROUTE* FrameRoute(ULONG msg) {
    ULONG i;

    for (i = 0; i < cFrameRoutes; i++)
        if (aFrameRoutes[i].msg == msg) return &aFrameRoutes[i];
    return &frPassOn;
}

MRESULT EXPENTRY NewFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const FRAMEROUTE* pfr = FrameRoute(msg);
    MRESULT mr;

    switch (pfr->usRoute) {
        case FR_BEFORE:
            pfr->pfnAction(hwnd, mp1);
            return DefaultFrameProc(hwnd, msg, mp1, mp2);
        case FR_AFTER:
            mr = DefaultFrameProc(hwnd, msg, mp1, mp2);
            pfr->pfnAction(hwnd, mp1);
            return mr;
        case FR_INSTEAD:
            if (pfr->pfnAction(hwnd, mp1)) return 0;
            return DefaultFrameProc(hwnd, msg, mp1, mp2);
        default:
            return DefaultFrameProc(hwnd, msg, mp1, mp2);
    }
}

/* The title always looks active, whichever window has the focus. */
BOOL HiliteTitleBar(HWND hwnd, MPARAM mp1) {
    (void)hwnd;
    (void)mp1;
    WinSendMsg(hwndTitleBar, TBM_SETHILITE, MPFROMSHORT(TRUE), 0);
    return TRUE;
}

/* The two system-menu commands, from whatever source. */
BOOL FrameCommand(HWND hwnd, MPARAM mp1) {
    switch (SHORT1FROMMP(mp1)) {
        case IDM_ABOUT:
            WinDlgBox(HWND_DESKTOP, hwnd, AboutProc, 0, IDD_ABOUT, NULL);
            return TRUE;
        case IDM_OPTIONS:
            return OpenOptions(hwnd, mp1);
        default:
            return FALSE;
    }
}

BOOL OpenOptions(HWND hwnd, MPARAM mp1) {
    (void)mp1;
    WinDlgBox(HWND_DESKTOP, hwnd, OptionsProc, 0, IDD_OPTIONS, NULL);
    return TRUE;
}
