/*
 * zolm.cpp - what ZOLM does in the shell: its frame dispatch table, its settings
 * defaults, its width sample, the tick that shows the memory figure and the unit radio
 * buttons.
 */
#include <string.h>

#include "shell/shell.h"

/* No figure is ever below 0, so the first tick always sets a title, even for a figure
 * of 0. */
LONGLONG lPrevAvail = NOFIGURE;

const FRAMEROUTE aFrameRoutes[] = {
    {WM_DESTROY, FR_BEFORE, ExitStep},
    {WM_ACTIVATE, FR_AFTER, HiliteTitleBar},
    {WM_PAINT, FR_AFTER, HiliteTitleBar},
    {WM_COMMAND, FR_INSTEAD, FrameCommand},
    {WM_TIMER, FR_INSTEAD, MemoryTick},
    {WM_BUTTON2DBLCLK, FR_INSTEAD, OpenOptions},
    {WM_DISPLAYCHANGED, FR_INSTEAD, KeepFrameOnDisplay},
};
const ULONG cFrameRoutes = sizeof(aFrameRoutes) / sizeof(aFrameRoutes[0]);

VOID ResetProgramGlobals(VOID) {
    lPrevAvail = NOFIGURE;
    ResetMemAvail();
}

VOID IniInfoRead(BOOL fRead) {
    if (!fRead) {
        ini.fSavePos = 1;
        ini.idFormat = IDC_MEGABYTES;
    }
}

/* The kilobytes of this moment, so the frame fits the figures of this machine. The
 * longest sample, "9,007,199,254,740,991   K available    ", has 39 characters. */
VOID MakeSampleText(PSZ pszSample) {
    strcpy(pszSample, ULongToString(KilobytesSample(GetMemSample()), 0));
    strcat(pszSample, "   K available    ");
}

/* Refreshes on the byte figure alone: an unchanged figure never sets the text. */
BOOL MemoryTick(HWND hwnd, MPARAM mp1) {
    CHAR szTitle[CCHTITLE];
    LONGLONG lAvail = GetMemAvail();

    (void)hwnd;
    (void)mp1;
    if (lAvail == lPrevAvail) return TRUE;

    if (lAvail <= 0) {
        strcpy(szTitle, "Memory Depleted.");
    } else if (ini.idFormat == IDC_MEGABYTES) {
        strcpy(szTitle, ULongToString(TenthsOfMegabyte(lAvail), 1));
        strcat(szTitle, " MB available");
    } else {
        strcpy(szTitle, ULongToString(KilobytesShown(lAvail), 0));
        strcat(szTitle, " K available");
    }
    WinSetWindowText(hwndFrame, szTitle);
    lPrevAvail = lAvail;
    return TRUE;
}

BOOL DisplayChoice(USHORT idControl) {
    switch (idControl) {
        case IDC_MEGABYTES:
        case IDC_KILOBYTES:
            ini.idFormat = idControl;
            lPrevAvail = 0;
            WinSendMsg(hwndFrame, WM_TIMER, 0, 0);
            return TRUE;
        default:
            return FALSE;
    }
}
