/*
 * settings.cpp - the settings record: read once at start-up, stored at the end (or, in
 * TARVEL, whenever the record rises), or the whole profile entry deleted when the user
 * asked for the defaults back.
 */
#include "shell/shell.h"

#define SZ_INIKEY "OptionsData"
/* What the window manager keeps of the frame as the user set it (above or below other
 * windows, on every workspace): MGS_* flags, 4 bytes, under a key of its own so that the
 * record keeps its layout. Absent when none is set. */
#define SZ_STATEKEY "ManagerState"

INIDATA ini;
USHORT bRestoreFlag;

/* Only the success of the read decides: the length it reports is not looked at, and
 * bytes it does not fill keep what they held. */
USHORT GetIniInfo(VOID) {
    ULONG cb = sizeof(INIDATA);
    BOOL fRead;

    fRead = PrfQueryProfileData(HINI_USERPROFILE, SZ_APPNAME, SZ_INIKEY, &ini, &cb);
    IniInfoRead(fRead);
    return fRead ? 1 : 0;
}

VOID StoreIniInfo(VOID) {
    PrfWriteProfileData(HINI_USERPROFILE, SZ_APPNAME, SZ_INIKEY, &ini, sizeof(INIDATA));
}

/* The state as read at start-up: stored again only when it has changed. */
static ULONG flStateRead;

/* Before the frame is first shown, so the window manager applies it as it maps it. */
VOID RestoreManagerState(VOID) {
    ULONG flState = 0;
    ULONG cb = sizeof(flState);

    flStateRead = 0;
    if (PrfQueryProfileData(HINI_USERPROFILE, SZ_APPNAME, SZ_STATEKEY, &flState, &cb)) {
        flStateRead = flState & (MGS_ABOVE | MGS_BELOW | MGS_STICKY);
        WinSetManagerState(hwndFrame, flStateRead);
    }
}

VOID StoreManagerState(VOID) {
    ULONG flState = WinQueryManagerState(hwndFrame);

    if (flState == flStateRead) return;
    flStateRead = flState;
    if (flState)
        PrfWriteProfileData(HINI_USERPROFILE, SZ_APPNAME, SZ_STATEKEY, &flState, sizeof(flState));
    else
        PrfWriteProfileData(HINI_USERPROFILE, SZ_APPNAME, SZ_STATEKEY, NULL, 0);
}

/* Run by the frame procedure before the frame's own WM_DESTROY handling. */
BOOL ExitStep(HWND hwnd, MPARAM mp1) {
    POINTL ptl = {0, 0};

    (void)hwnd;
    (void)mp1;
    if (bRestoreFlag) {
        PrfWriteProfileData(HINI_USERPROFILE, SZ_APPNAME, NULL, NULL, 0);
        return TRUE;
    }
    if (ini.fSavePos) {
        WinMapWindowPoints(hwndFrame, HWND_DESKTOP, &ptl, 1);
        ini.xPos = ptl.x;
        ini.yPos = ptl.y;
    }
    StoreIniInfo();
    StoreManagerState();
    return TRUE;
}
