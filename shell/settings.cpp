/*
 * settings.cpp - the settings record: read once at start-up, stored at the end (or, in
 * TARVEL, whenever the record rises), or the whole profile entry deleted when the user
 * asked for the defaults back.
 */
#include "shell/shell.h"

#define SZ_INIKEY "OptionsData"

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
    return TRUE;
}
