// dialog_paint.h - small drawing pieces the controls and the message box share: round
// shapes built from rows (the graphics interface has lines and boxes only), and the
// focus rectangle.
#ifndef PM_WIN_DIALOG_PAINT_H
#define PM_WIN_DIALOG_PAINT_H

#include "pm/pmwin.h"

namespace pm {

// A filled disk of diameter d whose bounding square has its lower-left corner at (x, y).
void FillDisk(HPS hps, LONG x, LONG y, LONG d, LONG color);
// A filled triangle standing on its base: base from (x, y) to (x + cx - 1, y), apex at
// the top centre, cy rows tall.
void FillTriangle(HPS hps, LONG x, LONG y, LONG cx, LONG cy, LONG color);
// A one-pixel rectangle outline, inclusive-exclusive like RECTL.
void OutlineRect(HPS hps, const RECTL& r, LONG color);
// The rectangle text would take when drawn with WinDrawText in r with flags fl.
RECTL TextExtent(HPS hps, const char* text, RECTL r, ULONG fl);

}  // namespace pm

#endif  // PM_WIN_DIALOG_PAINT_H
