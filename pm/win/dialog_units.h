// dialog_units.h - dialog units: the measure dialog templates are written in, taken from
// a font, and how a template's rectangle becomes pixels or character cells. Both the
// dialog manager and the look (the message box's gaps) size things in them.
#ifndef PM_WIN_DIALOG_UNITS_H
#define PM_WIN_DIALOG_UNITS_H

#include "pm/pmwin.h"

namespace pm {

// Dialog units of a font: x unit = average character width / 4, y unit = height / 8.
struct DialogUnits {
    LONG ave = 4;
    LONG height = 8;
    bool cells = false;  // the driver's units are character cells
    LONG x(LONG du) const { return du * ave / 4; }
    LONG y(LONG du) const { return du * height / 8; }
    // A template's rectangle (lower-left corner and size, in dialog units). In pixels the
    // corner and the size are converted apart. A cell is 4 by 8 units, too coarse for
    // that (controls would run into their neighbours and group boxes): x edges go to the
    // nearest cell; a control up to 16 units tall gets the one row that holds its centre,
    // a taller one its y edges rounded. What is 0 units wide or tall stays so.
    RECTL rect(LONG x0, LONG y0, LONG cx, LONG cy) const;
    // In cells, a line of text (r) that follows another dy units further down a column:
    // each row on its own would hold its centre, yet steps of a row and a half (a
    // paragraph's gap) would then come out one row here and two there. So a line follows
    // the one above (above: its cells) by dy rounded to whole rows, a half row counting as
    // none, and never less than one: a column of text has the same gaps wherever it
    // starts. Returns r in those rows.
    RECTL lineBelow(RECTL r, const RECTL& above, LONG dy) const;
};

// The dialog units of a window's font, in the driver's units.
DialogUnits UnitsOf(HWND hwnd);

}  // namespace pm

#endif  // PM_WIN_DIALOG_UNITS_H
