// paint.h - invalidation, WM_PAINT and presentation spaces.
//
// Each window keeps the rectangle still to be painted. When the queue has nothing else,
// WM_PAINT goes to such a window (parents before children). The first drawing into a
// top-level window opens one driver paint (beginPaint with everything that is dirty in
// it); that paint is presented (endPaint) once no window of that top-level window needs
// painting any more, so a round of repaints is one present.
#ifndef PM_WIN_PAINT_H
#define PM_WIN_PAINT_H

#include "pm/win/driver.h"
#include "pm/pmwin.h"

namespace pm {

struct PresentationSpace {
    HPS hps = NULLHANDLE;
    HWND hwnd = NULLHANDLE;
    HWND top = NULLHANDLE;
    POINTL origin{0, 0};  // the window's lower-left corner in top-level coordinates
    IRect clip;           // top-level coordinates
    LONG color = SYSCLR_WINDOWTEXT;
    POINTL pos{0, 0};  // current position, window coordinates
};

PresentationSpace* FindPS(HPS hps);
// The canvas to draw into for ps, with the clip set; nullptr when nothing can be drawn.
Canvas* CanvasFor(PresentationSpace& ps);

// Draws img with its lower-left corner at (x, y) of ps's window (WinDrawPointer for an
// image that is no pointer, such as a scaled copy).
void DrawIconImage(HPS hps, LONG x, LONG y, const IconImage& img);

// r in window coordinates; nullptr: all of it. Children under r are included.
void InvalidateWindow(HWND hwnd, const IRect* r);
bool TakePaint(HWND filter, ULONG first, ULONG last, QMSG& out);
void ValidateWindow(HWND hwnd);
void CloseFinishedRounds();
void CloseAllRounds();

}  // namespace pm

#endif  // PM_WIN_PAINT_H
