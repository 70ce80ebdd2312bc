/*
 * placement.cpp - the frame is one title bar tall and as wide as its sample text plus
 * one text height; it goes where it stood last (pulled back towards the screen) or, the
 * first time, to the centre of the screen.
 */
#include <string.h>

#include "shell/shell.h"

/* The right rule uses half the width where the top rule uses the whole height, and the
 * right and top rules run before the left and bottom ones, so a frame that cannot meet
 * both rules of a pair ends at -3. The sums are made in 64 bits: a saved position may
 * be anything a LONG holds, and near its limits a 32-bit sum would wrap. */
VOID PlaceFrame(PRECTL prcl, SHORT cxScreen, SHORT cyScreen, BOOL fSaved, LONG xPos, LONG yPos) {
    LONGLONG cxHalf = prcl->xRight / 2;

    if (!fSaved) {
        prcl->xLeft = (cxScreen - prcl->xRight) / 2;
        prcl->yBottom = (cyScreen - prcl->yTop) / 2;
        return;
    }
    prcl->xLeft = xPos;
    prcl->yBottom = yPos;
    if ((LONGLONG)prcl->xLeft + cxHalf - 3 > cxScreen) prcl->xLeft = (LONG)(cxScreen - cxHalf + 3);
    if ((LONGLONG)prcl->xLeft + 3 < 0) prcl->xLeft = -3;
    if ((LONGLONG)prcl->yBottom + prcl->yTop - 3 > cyScreen)
        prcl->yBottom = (LONG)((LONGLONG)cyScreen - prcl->yTop + 3);
    if ((LONGLONG)prcl->yBottom + 3 < 0) prcl->yBottom = -3;
}

VOID SetFramePosition(PRECTL prcl) {
    CHAR szSample[CCHSAMPLE];
    POINTL aptl[TXTBOX_COUNT] = {{0, 0}};
    HPS hps;
    SHORT cxScreen;
    SHORT cyScreen;
    BOOL fSaved;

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

    cxScreen = (SHORT)WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    cyScreen = (SHORT)WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);

    fSaved = GetIniInfo();
    PlaceFrame(prcl, cxScreen, cyScreen, fSaved, ini.xPos, ini.yPos);
    ini.xPos = prcl->xLeft;
    ini.yPos = prcl->yBottom;
}
