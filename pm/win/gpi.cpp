// Drawing and text measurement through a presentation space, onto the driver's canvas.
// Win* rectangles (RECTL) include their left and bottom edges and exclude the right and
// top ones; Gpi* points are pixels and boxes include both corners.
#include <algorithm>
#include <cstring>
#include <string>

#include "pm/win/icons.h"
#include "pm/win/mnemonic.h"
#include "pm/win/paint.h"
#include "pm/win/theme.h"
#include "pm/win/window.h"

using namespace pm;

namespace {

// Calls that draw get a Target from Draw, which pairs the presentation space with its canvas; X
// and Y add the space's origin to turn window coordinates into canvas ones. The test for true
// looks at the canvas alone, since a valid space may have none, and X and Y dereference ps, so
// test the Target before using them. Measuring goes through Width to the current driver and needs
// no canvas, which is why text extents and the current position stay right when nothing can be
// drawn.
struct Target {
    PresentationSpace* ps = nullptr;
    Canvas* canvas = nullptr;
    explicit operator bool() const { return canvas != nullptr; }
    int X(LONG x) const { return static_cast<int>(x + ps->origin.x); }
    int Y(LONG y) const { return static_cast<int>(y + ps->origin.y); }
};

Target Draw(HPS hps) {
    Target t;
    t.ps = FindPS(hps);
    if (t.ps) t.canvas = CanvasFor(*t.ps);
    return t;
}

int Width(const char* s, int n) {
    return n > 0 ? CurrentDriver().textWidth(s, n) : 0;
}

// Text as shown: without the mnemonic tilde, with the index of the marked character.
[[gnu::hot]] std::string Shown(const char* s, int n, bool mnemonic, int& marked) {
    std::string out;
    marked = -1;
    if (mnemonic)
        marked = ShownText(std::string_view(s, static_cast<size_t>(n)), out);
    else
        out.assign(s, static_cast<size_t>(n));
    return out;
}

// How many characters of s make the first line of at most width pixels, breaking
// between words; `used` also counts the blanks and the line end that follow it.
int LineBreak(const char* s, int n, int width, bool mnemonic, int& used) {
    int marked;
    int best = -1;
    // Runs on to i == n so that the end of the text is a candidate for the break too.
    for (int i = 0; i <= n; ++i) {
        if (i < n && s[i] == '\n') {
            best = i;
            break;
        }
        if (i == n || s[i] == ' ') {
            const std::string part = Shown(s, i, mnemonic, marked);
            if (Width(part.data(), static_cast<int>(part.size())) > width) break;
            best = i;
        }
    }
    // Also reached with best 0, when the text is empty or starts with a blank or a newline; a
    // leading newline ends the loop below at once and gives an empty line.
    if (best <= 0) {  // one word longer than the line: cut it where it stops fitting
        best = 0;
        while (best < n && s[best] != '\n') {
            const std::string part = Shown(s, best + 1, mnemonic, marked);
            // The first character is taken however narrow the line is, so used is at least 1 for
            // non-empty text and a caller stepping by it moves on.
            if (best > 0 && Width(part.data(), static_cast<int>(part.size())) > width) break;
            ++best;
        }
    }
    used = best;
    while (used < n && s[used] == ' ') ++used;
    // One newline only: a second one stays for the next call and becomes an empty line there.
    if (used < n && s[used] == '\n') ++used;
    return best;
}

}  // namespace

void pm::DrawIconImage(HPS hps, LONG x, LONG y, const IconImage& img) {
    if (!img.argb) return;
    if (Target t = Draw(hps)) t.canvas->icon(t.X(x), t.Y(y), img);
}

extern "C" {

// Points are relative to the start of the baseline. With ascent 12, descent 3 and width 40 they
// are (0,12), (0,-3), (40,12), (40,-3) and (40,0), the last being where following text would
// start. A smaller lCount2 gets just the first of them.
BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2,
                              PPOINTL aptlPoints) {
    if (!FindPS(hps) || !aptlPoints || lCount1 < 0 || (lCount1 > 0 && !pchString)) return FALSE;
    const FontInfo f = CurrentDriver().font();
    const LONG w = Width(pchString, static_cast<int>(lCount1));
    const POINTL pts[TXTBOX_COUNT] = {
        {0, f.ascent}, {0, -f.descent}, {w, f.ascent}, {w, -f.descent}, {w, 0}};
    for (LONG i = 0; i < std::min<LONG>(lCount2, TXTBOX_COUNT); ++i) aptlPoints[i] = pts[i];
    return TRUE;
}

BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
    if (!FindPS(hps) || !pfmMetrics || lMetricsLength < 0) return FALSE;
    const FontInfo f = CurrentDriver().font();
    FONTMETRICS fm{};
    fm.lMaxAscender = f.ascent;
    fm.lMaxDescender = f.descent;
    fm.lMaxBaselineExt = f.height();
    fm.lAveCharWidth = CurrentDriver().aveCharWidth();
    fm.lMaxCharInc = f.maxCharInc;
    fm.lEmHeight = f.height();
    // A shorter buffer gets the leading part of the structure; a longer one keeps its remaining
    // bytes as they were.
    std::memcpy(pfmMetrics, &fm, std::min<size_t>(sizeof fm, static_cast<size_t>(lMetricsLength)));
    return TRUE;
}

LONG APIENTRY GpiSetColor(HPS hps, LONG lColor) {
    PresentationSpace* ps = FindPS(hps);
    if (!ps) return FALSE;
    // Kept unresolved; the drawing calls pass it to ResolveColor each time they use it.
    ps->color = lColor;
    return TRUE;
}

BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptl) {
    PresentationSpace* ps = FindPS(hps);
    if (!ps || !pptl) return FALSE;
    ps->pos = *pptl;
    return TRUE;
}

LONG APIENTRY GpiLine(HPS hps, PPOINTL pptlEndPoint) {
    PresentationSpace* ps = FindPS(hps);
    if (!ps || !pptlEndPoint) return 0;
    if (Target t = Draw(hps))
        t.canvas->line(t.X(ps->pos.x), t.Y(ps->pos.y), t.X(pptlEndPoint->x), t.Y(pptlEndPoint->y),
                       ResolveColor(ps->color));
    // Moves even without a canvas, so a chain of lines continues from the right point.
    ps->pos = *pptlEndPoint;
    return 1;
}

LONG APIENTRY GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG, LONG) {
    PresentationSpace* ps = FindPS(hps);
    if (!ps || !pptlPoint) return 0;
    // The two corners may come in either order. The current position is only read here, so it
    // stays where it was after the box.
    const LONG x0 = std::min(ps->pos.x, pptlPoint->x), x1 = std::max(ps->pos.x, pptlPoint->x);
    const LONG y0 = std::min(ps->pos.y, pptlPoint->y), y1 = std::max(ps->pos.y, pptlPoint->y);
    if (Target t = Draw(hps)) {
        const uint32_t rgb = ResolveColor(ps->color);
        // The + 1 counts both corners: from 2 to 5 is 4 pixels.
        if (lControl == DRO_FILL || lControl == DRO_OUTLINEFILL)
            t.canvas->fill(IRect{t.X(x0), t.Y(y0), x1 - x0 + 1, y1 - y0 + 1}, rgb);
        if (lControl == DRO_OUTLINE || lControl == DRO_OUTLINEFILL) {
            t.canvas->line(t.X(x0), t.Y(y0), t.X(x1), t.Y(y0), rgb);
            t.canvas->line(t.X(x1), t.Y(y0), t.X(x1), t.Y(y1), rgb);
            t.canvas->line(t.X(x1), t.Y(y1), t.X(x0), t.Y(y1), rgb);
            t.canvas->line(t.X(x0), t.Y(y1), t.X(x0), t.Y(y0), rgb);
        }
    }
    return 1;
}

LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString) {
    PresentationSpace* ps = FindPS(hps);
    if (!ps || !pptlPoint || lCount < 0 || (lCount > 0 && !pchString)) return 0;
    const int n = static_cast<int>(lCount);
    if (Target t = Draw(hps))
        t.canvas->text(t.X(pptlPoint->x), t.Y(pptlPoint->y), pchString, n, ResolveColor(ps->color));
    // Advances by the text's width, so the next string can follow on the same baseline.
    ps->pos = POINTL{pptlPoint->x + Width(pchString, n), pptlPoint->y};
    return 1;
}

[[gnu::hot]] BOOL APIENTRY WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    if (!FindPS(hps) || !prcl) return FALSE;
    if (Target t = Draw(hps)) {
        IRect r = FromRectl(*prcl);
        if (!Empty(r)) t.canvas->fill(IRect{t.X(r.x), t.Y(r.y), r.cx, r.cy}, ResolveColor(lColor));
    }
    return TRUE;
}

// Handles one line per call. With DT_WORDBREAK the result is the number of characters consumed, so
// a caller draws the next line from lpchText plus that count.
[[gnu::hot]] LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl,
                                       LONG clrFore, LONG clrBack, ULONG flCmd) {
    if (!FindPS(hps) || !prcl || !lpchText) return 0;
    int n = cchText < 0 ? static_cast<int>(std::strlen(lpchText)) : static_cast<int>(cchText);
    const bool mnemonic = flCmd & DT_MNEMONIC;
    int used = n;
    int lineLen = n;
    if (flCmd & DT_WORDBREAK) {
        lineLen = LineBreak(lpchText, n, prcl->xRight - prcl->xLeft, mnemonic, used);
    } else {
        const char* nl = static_cast<const char*>(std::memchr(lpchText, '\n', n));
        if (nl) lineLen = static_cast<int>(nl - lpchText);
    }
    int marked;
    const std::string shown = Shown(lpchText, lineLen, mnemonic, marked);
    const int len = static_cast<int>(shown.size());
    const FontInfo f = CurrentDriver().font();
    const int width = Width(shown.data(), len);

    // A 40 pixel text in a rectangle from 10 to 110 is centred at 10 + 60 / 2 = 40. Text wider
    // than the rectangle starts left of it. DT_CENTER wins over DT_RIGHT, as DT_VCENTER does over
    // DT_BOTTOM.
    LONG x = prcl->xLeft;
    if (flCmd & DT_CENTER)
        x = prcl->xLeft + (prcl->xRight - prcl->xLeft - width) / 2;
    else if (flCmd & DT_RIGHT)
        x = prcl->xRight - width;
    // y grows upwards and base is the baseline, so the ascent is taken off the top edge and the
    // descent added to the bottom one.
    LONG base = prcl->yTop - f.ascent;
    if (flCmd & DT_VCENTER)
        base = prcl->yBottom + (prcl->yTop - prcl->yBottom - f.height()) / 2 + f.descent;
    else if (flCmd & DT_BOTTOM)
        base = prcl->yBottom + f.descent;

    // Comes after the alignment so the caller gets the place the text would take, and before the
    // canvas is needed.
    if (flCmd & DT_QUERYEXTENT) {
        *prcl = RECTL{x, base - f.descent, x + width, base + f.ascent};
        return used;
    }
    Target t = Draw(hps);
    if (!t) return used;
    // Clears the caller's entire rectangle, not just the text's extent, and must precede the text.
    if (flCmd & DT_ERASERECT) {
        const IRect r = FromRectl(*prcl);
        if (!Empty(r)) t.canvas->fill(IRect{t.X(r.x), t.Y(r.y), r.cx, r.cy}, ResolveColor(clrBack));
    }
    const uint32_t fore = ResolveColor((flCmd & DT_HALFTONE) ? SYSCLR_MENUDISABLEDTEXT : clrFore);
    if (len > 0) t.canvas->text(t.X(x), t.Y(base), shown.data(), len, fore);
    if (flCmd & DT_UNDERSCORE) t.canvas->underline(t.X(x), t.Y(base), width, f.descent, fore);
    if (marked >= 0) {
        const int x0 = Width(shown.data(), marked), x1 = Width(shown.data(), marked + 1);
        t.canvas->underline(t.X(x) + x0, t.Y(base), std::max(1, x1 - x0), f.descent, fore);
    }
    return used;
}

BOOL APIENTRY WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore,
                            LONG clrBack, ULONG flCmd) {
    if (!FindPS(hps) || !prcl) return FALSE;
    Target t = Draw(hps);
    if (!t) return TRUE;
    const IRect r = FromRectl(*prcl);
    if (Empty(r)) return TRUE;
    // A negative thickness becomes 0, which leaves those sides out; the empty rectangle has been
    // turned away above.
    const int bx = std::clamp<int>(cx, 0, r.cx), by = std::clamp<int>(cy, 0, r.cy);
    const int X = t.X(r.x), Y = t.Y(r.y);
    if (flCmd & DB_INTERIOR) {
        const IRect in{X + bx, Y + by, r.cx - 2 * bx, r.cy - 2 * by};
        if (!Empty(in)) t.canvas->fill(in, ResolveColor(clrBack));
    }
    // Both colours stay the same for a flat border; DB_RAISED wins if DB_DEPRESSED is set too.
    uint32_t topLeft = ResolveColor(clrFore), bottomRight = topLeft;
    if (flCmd & DB_RAISED) {
        topLeft = ResolveColor(SYSCLR_BUTTONLIGHT);
        bottomRight = ResolveColor(SYSCLR_BUTTONDARK);
    } else if (flCmd & DB_DEPRESSED) {
        topLeft = ResolveColor(SYSCLR_BUTTONDARK);
        bottomRight = ResolveColor(SYSCLR_BUTTONLIGHT);
    }
    if (by > 0) {
        // The horizontal strips span the full width and own the corners; the vertical ones below
        // fill only the height between them.
        t.canvas->fill(IRect{X, Y + r.cy - by, r.cx, by}, topLeft);  // top
        t.canvas->fill(IRect{X, Y, r.cx, by}, bottomRight);          // bottom
    }
    if (bx > 0) {
        t.canvas->fill(IRect{X, Y + by, bx, r.cy - 2 * by}, topLeft);                  // left
        t.canvas->fill(IRect{X + r.cx - bx, Y + by, bx, r.cy - 2 * by}, bottomRight);  // right
    }
    return TRUE;
}

HPOINTER APIENTRY WinLoadPointer(HWND, HMODULE, ULONG idres) {
    // Loading the same icon again returns the handle it already has.
    return LoadIconPointer(idres);
}

BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG) {
    // A bad handle gives an image without argb, hence FALSE; a valid space without a canvas still
    // returns TRUE.
    const IconImage img = PointerImage(hptr);
    if (!FindPS(hps) || !img.argb) return FALSE;
    DrawIconImage(hps, x, y, img);
    return TRUE;
}

}  // extern "C"
