/*
 * tarvel.cpp - what TARVEL does in the shell: its frame dispatch table, its settings
 * defaults, the tick that shows the time since boot or the record, and the display
 * toggle and radio buttons.
 */
#include <string.h>

#include "shell/shell.h"

USHORT bDisplayTarvel;
CHAR szPrevTitle[CCHTITLE];

const FRAMEROUTE aFrameRoutes[] = {
    {WM_DESTROY, FR_BEFORE, ExitStep},
    {WM_QUIT, FR_BEFORE, ExitStep},
    {WM_ACTIVATE, FR_AFTER, HiliteTitleBar},
    {WM_PAINT, FR_AFTER, HiliteTitleBar},
    {WM_COMMAND, FR_INSTEAD, FrameCommand},
    {WM_TIMER, FR_INSTEAD, UptimeTick},
    {WM_BUTTON2DBLCLK, FR_INSTEAD, DisplayToggle},
    {WM_BUTTON1DBLCLK, FR_INSTEAD, OpenOptions},
    {WM_BUTTON3CLICK, FR_INSTEAD, OpenOptions},
    {WM_DISPLAYCHANGED, FR_INSTEAD, KeepFrameOnDisplay},
};
const ULONG cFrameRoutes = sizeof(aFrameRoutes) / sizeof(aFrameRoutes[0]);

VOID ResetProgramGlobals(VOID) {
    bDisplayTarvel = 0;
    szPrevTitle[0] = '\0';
    ResetUptime();
}

VOID IniInfoRead(BOOL fRead) {
    if (!fRead) {
        ini.ulRecord = 0;
        ini.fSavePos = 1;
        ini.idDisplay = IDC_SHOWELAPSED;
    }
    if (ini.idDisplay == IDC_SHOWELAPSED) bDisplayTarvel = 1;
}

VOID MakeSampleText(PSZ pszSample) {
    strcpy(pszSample, SZ_SAMPLETEXT);
}

/* The time since boot comes from the system's counter at every tick, never from the
 * calendar clock, so setting the clock moves neither the title nor the record. The
 * title is set, and the record looked at, only when the text changes. */
BOOL UptimeTick(HWND hwnd, MPARAM mp1) {
    CHAR szTitle[CCHTITLE];
    ULONG ulSeconds = GetTarvel();

    (void)hwnd;
    (void)mp1;
    strcpy(szTitle, NumToDate(bDisplayTarvel ? ulSeconds : ini.ulRecord));
    if (!bDisplayTarvel) strcat(szTitle, " R");
    if (strcmp(szTitle, szPrevTitle) == 0) return TRUE;

    strcpy(szPrevTitle, szTitle);
    WinSetWindowText(hwndFrame, szTitle);
    if (ini.ulRecord < ulSeconds) {
        ini.ulRecord = ulSeconds;
        StoreIniInfo();
    }
    return TRUE;
}

/* Two runs of TARVEL (on two displays, on X and in a terminal) each store the record from
 * their own ticks: one that stored a higher record since this one last read it keeps it,
 * and this one takes it on. A stored value too short to hold a record holds none. */
VOID APIENTRY KeepHigherRecord(const void* pStored, ULONG cbStored, PVOID pData, ULONG cbData) {
    const INIDATA* piniStored = (const INIDATA*)pStored;
    INIDATA* piniNew = (INIDATA*)pData;

    if (cbStored < sizeof(INIDATA) || cbData < sizeof(INIDATA)) return;
    if (piniStored->ulRecord > piniNew->ulRecord) piniNew->ulRecord = piniStored->ulRecord;
}

BOOL DisplayToggle(HWND hwnd, MPARAM mp1) {
    (void)hwnd;
    (void)mp1;
    bDisplayTarvel = bDisplayTarvel ? 0 : 1;
    WinSendMsg(hwndFrame, WM_TIMER, 0, 0);
    ini.idDisplay = ini.idDisplay == IDC_SHOWELAPSED ? IDC_SHOWRECORD : IDC_SHOWELAPSED;
    return TRUE;
}

BOOL DisplayChoice(USHORT idControl) {
    switch (idControl) {
        case IDC_SHOWRECORD:
        case IDC_SHOWELAPSED:
            bDisplayTarvel = idControl == IDC_SHOWELAPSED ? 1 : 0;
            WinSendMsg(hwndFrame, WM_TIMER, 0, 0);
            ini.idDisplay = idControl;
            return TRUE;
        default:
            return FALSE;
    }
}
