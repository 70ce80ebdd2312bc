/*
 * placement.cpp - the frame is one title bar tall and as wide as its sample text plus
 * one text height; it goes where it stood last (pulled back towards a monitor) or, the
 * first time, to the centre of the primary monitor.
 */
#include <string.h>

#include "shell/shell.h"

/* The rules work on one monitor, prclDisplay (on one monitor, the whole screen). The
 * right rule uses half the width where the top rule uses the whole height, and the right
 * and top rules run before the left and bottom ones, so a frame that cannot meet both
 * rules of a pair ends 3 pixels beyond the left or bottom edge. The sums are made in 64
 * bits: a saved position may be anything a LONG holds, and near its limits a 32-bit sum
 * would wrap. */
VOID PlaceFrame(PRECTL prcl, const RECTL* prclDisplay, BOOL fSaved, LONG xPos, LONG yPos) {
    LONGLONG cxHalf = prcl->xRight / 2;
    LONG cxDisplay = prclDisplay->xRight - prclDisplay->xLeft;
    LONG cyDisplay = prclDisplay->yTop - prclDisplay->yBottom;

    if (!fSaved) {
        prcl->xLeft = prclDisplay->xLeft + (cxDisplay - prcl->xRight) / 2;
        prcl->yBottom = prclDisplay->yBottom + (cyDisplay - prcl->yTop) / 2;
        return;
    }
    prcl->xLeft = xPos;
    prcl->yBottom = yPos;
    if ((LONGLONG)prcl->xLeft + cxHalf - 3 > prclDisplay->xRight)
        prcl->xLeft = (LONG)(prclDisplay->xRight - cxHalf + 3);
    if ((LONGLONG)prcl->xLeft + 3 < prclDisplay->xLeft) prcl->xLeft = prclDisplay->xLeft - 3;
    if ((LONGLONG)prcl->yBottom + prcl->yTop - 3 > prclDisplay->yTop)
        prcl->yBottom = (LONG)((LONGLONG)prclDisplay->yTop - prcl->yTop + 3);
    if ((LONGLONG)prcl->yBottom + 3 < prclDisplay->yBottom)
        prcl->yBottom = prclDisplay->yBottom - 3;
}

/* The monitor the rules apply to: the primary one for a first start; else the one that
 * shows most of the frame where it stands, or the nearest when none shows it. */
VOID PlaceOnDisplay(PRECTL prcl, BOOL fSaved, LONG xPos, LONG yPos) {
    SHORT cxScreen;
    SHORT cyScreen;
    RECTL rclDisplay;

    cxScreen = (SHORT)WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    cyScreen = (SHORT)WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    if (!WinQueryDisplayRect(HWND_DESKTOP, fSaved ? QDR_WINDOW : QDR_PRIMARY, xPos, yPos,
                             prcl->xRight, prcl->yTop + 1, &rclDisplay)) {
        rclDisplay.xLeft = 0;
        rclDisplay.yBottom = 0;
        rclDisplay.xRight = cxScreen;
        rclDisplay.yTop = cyScreen;
    }
    PlaceFrame(prcl, &rclDisplay, fSaved, xPos, yPos);
}

VOID SetFramePosition(PRECTL prcl) {
    CHAR szSample[CCHSAMPLE];
    POINTL aptl[TXTBOX_COUNT] = {{0, 0}};
    HPS hps;
    BOOL fSaved;
    POINTL ptlSaved;

    MakeSampleText(szSample);

    hps = WinGetPS(hwndFrame);
    GpiQueryTextBox(hps, (LONG)strlen(szSample), szSample, TXTBOX_COUNT, aptl);
    WinReleasePS(hps);

    prcl->xLeft = 0;
    prcl->yBottom = 0;
    prcl->yTop = 0;
    prcl->xRight = (aptl[TXTBOX_TOPRIGHT].x - aptl[TXTBOX_TOPLEFT].x) +
                   (aptl[TXTBOX_TOPLEFT].y - aptl[TXTBOX_BOTTOMLEFT].y);
    WinCalcFrameRect(hwndFrame, prcl, FALSE);

    fSaved = GetFramePos(GetIniInfo(), &ptlSaved);
    PlaceOnDisplay(prcl, fSaved, ptlSaved.x, ptlSaved.y);
    SetFramePos(prcl->xLeft, prcl->yBottom, FALSE);
}

/* The monitors changed while the program runs: the frame is put back by the rules a start
 * applies to a saved position, from where it stands, so that a restart would put it at
 * the same place. The position in the record stays the one of the start: with Save
 * position off, a monitor that comes back brings the frame back there at the next start. */
BOOL KeepFrameOnDisplay(HWND hwnd, MPARAM mp1) {
    RECTL rclWindow = {0, 0, 0, 0};
    RECTL rcl;
    POINTL ptl = {0, 0};

    (void)mp1;
    WinQueryWindowRect(hwnd, &rclWindow);
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptl, 1);
    rcl.xLeft = 0;
    rcl.yBottom = 0;
    rcl.xRight = rclWindow.xRight;
    rcl.yTop = rclWindow.yTop - 1;
    PlaceOnDisplay(&rcl, TRUE, ptl.x, ptl.y);
    if (rcl.xLeft != ptl.x || rcl.yBottom != ptl.y)
        WinSetWindowPos(hwnd, NULLHANDLE, rcl.xLeft, rcl.yBottom, 0, 0, SWP_MOVE);
    return TRUE;
}
