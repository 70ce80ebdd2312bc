/*
 * settings.cpp - the settings record: read once at start-up, stored at the end (or, in
 * TARVEL, whenever the record rises), or the whole profile entry deleted when the user
 * asked for the defaults back.
 */
#include <string.h>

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

/* Settled with the record stored (PFN_MERGEINI) in the same write: another run of the
 * program (on another display, in a terminal) may have stored since this one read it. */
VOID StoreIniInfo(VOID) {
    PrfMergeProfileData(HINI_USERPROFILE, SZ_APPNAME, SZ_INIKEY, &ini, sizeof(INIDATA),
                        PFN_MERGEINI);
}

/* The key the desktop keeps its own frame position under (a terminal's, in cells), or
 * NULL where the record's xPos and yPos are the position (X, in pixels). Neither kind of
 * run reads or writes the other's: a run in a terminal keeps the record's position as it
 * read it, and stores its own only when the position is to be saved. */
static PCSZ pszPosKey;

/* The record's position when no desktop in pixels has set it yet: a first run in a
 * terminal creates the record without one, and X then centres the frame rather than put
 * it in the corner that (0, 0) would be. Far enough off every screen that a version
 * without this rule pulls it back by its edge rules like any other. */
#define NO_PIXEL_POS ((LONG)INT32_MIN)

/* The position the frame stood at when it last ended on this desktop, into *pptl; TRUE
 * when there is one, else the frame is centred. In pixels it is the record's, there when
 * the record was read (fRead). */
BOOL GetFramePos(BOOL fRead, PPOINTL pptl) {
    POINTL ptl = {0, 0};
    ULONG cb = sizeof(ptl);

    pszPosKey = WinQueryPositionKey(HWND_DESKTOP);
    if (!pszPosKey) {
        pptl->x = ini.xPos;
        pptl->y = ini.yPos;
        return fRead && !(ini.xPos == NO_PIXEL_POS && ini.yPos == NO_PIXEL_POS);
    }
    if (!fRead) {
        ini.xPos = NO_PIXEL_POS;
        ini.yPos = NO_PIXEL_POS;
    }
    if (!PrfQueryProfileData(HINI_USERPROFILE, SZ_APPNAME, pszPosKey, &ptl, &cb) ||
        cb != sizeof(ptl)) {
        pptl->x = 0;
        pptl->y = 0;
        return FALSE;
    }
    *pptl = ptl;
    return TRUE;
}

/* Where the frame is placed at start-up, or stands at the end: in pixels into the record;
 * on a desktop of its own position, that one (stored when fStore is set). */
VOID SetFramePos(LONG x, LONG y, BOOL fStore) {
    POINTL ptl;

    if (!pszPosKey) {
        ini.xPos = x;
        ini.yPos = y;
        return;
    }
    if (!fStore) return;
    ptl.x = x;
    ptl.y = y;
    PrfWriteProfileData(HINI_USERPROFILE, SZ_APPNAME, pszPosKey, &ptl, sizeof(ptl));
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

VOID ResetSettings(VOID) {
    memset(&ini, 0, sizeof(ini));
    bRestoreFlag = 0;
    pszPosKey = NULL;
    flStateRead = 0;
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
        SetFramePos(ptl.x, ptl.y, TRUE);
    }
    StoreIniInfo();
    StoreManagerState();
    return TRUE;
}
