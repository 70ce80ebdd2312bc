// Round shapes, triangles and outlines for the controls and the message box.
#include "pm/win/dialog_paint.h"

namespace pm {
namespace {

// Half the chord (in pixels, doubled) of a disk of diameter d at row j from the bottom.
LONG HalfChord2(LONG d, LONG j) {
    const LONG dy = 2 * j + 1 - d;  // doubled distance of the row's centre from the middle
    const LONG sq = d * d - dy * dy;
    LONG r = 0;
    while ((r + 1) * (r + 1) <= sq) ++r;
    return r;
}

}  // namespace

void FillDisk(HPS hps, LONG x, LONG y, LONG d, LONG color) {
    for (LONG j = 0; j < d; ++j) {
        const LONG h2 = HalfChord2(d, j);
        const LONG x0 = (d - h2 + 1) / 2, x1 = (d + h2) / 2;
        if (x1 <= x0) continue;
        const RECTL row{x + x0, y + j, x + x1, y + j + 1};
        WinFillRect(hps, &row, color);
    }
}

void FillTriangle(HPS hps, LONG x, LONG y, LONG cx, LONG cy, LONG color) {
    if (cy <= 0) return;
    for (LONG j = 0; j < cy; ++j) {
        const LONG inset = j * cx / (2 * cy);
        const RECTL row{x + inset, y + j, x + cx - inset, y + j + 1};
        if (row.xRight > row.xLeft) WinFillRect(hps, &row, color);
    }
}

void OutlineRect(HPS hps, const RECTL& r, LONG color) {
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    const RECTL edges[4] = {{r.xLeft, r.yBottom, r.xRight, r.yBottom + 1},
                            {r.xLeft, r.yTop - 1, r.xRight, r.yTop},
                            {r.xLeft, r.yBottom, r.xLeft + 1, r.yTop},
                            {r.xRight - 1, r.yBottom, r.xRight, r.yTop}};
    for (const RECTL& e : edges) WinFillRect(hps, &e, color);
}

RECTL TextExtent(HPS hps, const char* text, RECTL r, ULONG fl) {
    WinDrawText(hps, -1, text, &r, 0, 0, fl | DT_QUERYEXTENT);
    return r;
}

}  // namespace pm
