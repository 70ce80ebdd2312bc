/*
 * Takes a scale from a window's font, then converts template rectangles with it: plain scaling in
 * pixels, snapping to rows and columns in cells.
 */
#include "pm/win/dialog_units.h"

#include <algorithm>

#include "pm/win/driver.h"

namespace pm {
namespace {

// a / b rounded down, and rounded to the nearest (halves up), for any sign of a.
LONG FloorDiv(LONG a, LONG b) {
    // Division truncates toward zero, so -1 / 8 gives 0; the correction makes it -1.
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}
LONG RoundDiv(LONG a, LONG b) {
    return FloorDiv(2 * a + b, 2 * b);
}

}  // namespace

RECTL DialogUnits::rect(LONG x0, LONG y0, LONG cx, LONG cy) const {
    if (!cells) return RECTL{x(x0), y(y0), x(x0) + x(cx), y(y0) + y(cy)};
    // Rounding edges, not widths, keeps controls that touch side by side touching.
    RECTL r{RoundDiv(x0 * ave, 4), 0, RoundDiv((x0 + cx) * ave, 4), 0};
    if (cy <= 16) {
        // At height 1 and cy 8, y0 = 3 gives 14 / 16, row 0; y0 = 4 gives row 1.
        r.yBottom = FloorDiv((2 * y0 + cy) * height, 16);
        r.yTop = r.yBottom + (cy > 0 ? height : 0);
    } else {
        r.yBottom = RoundDiv(y0 * height, 8);
        r.yTop = RoundDiv((y0 + cy) * height, 8);
    }
    return r;
}

RECTL DialogUnits::lineBelow(RECTL r, const RECTL& above, LONG dy) const {
    // 12 units give 31 / 16, one row; 13 give 33 / 16, two.
    const LONG rows = std::max<LONG>(FloorDiv(2 * dy + 7, 16), 1);
    r.yTop = above.yTop - rows * height;
    r.yBottom = r.yTop - height;
    return r;
}

DialogUnits UnitsOf(HWND hwnd) {
    DialogUnits u;
    u.cells = CurrentDriver().device().cells;
    const HPS hps = WinGetPS(hwnd);
    FONTMETRICS fm{};
    // On failure the defaults stay: one driver unit per dialog unit.
    if (hps && GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
        u.ave = std::max<LONG>(fm.lAveCharWidth, 1);
        u.height = std::max<LONG>(fm.lMaxBaselineExt, 1);
    }
    if (hps) WinReleasePS(hps);
    return u;
}

}  // namespace pm
