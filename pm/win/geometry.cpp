// Position, size, z-order and visibility of windows; coordinate mapping; system values.
#include <algorithm>

#include "pm/win/a11y.h"
#include "pm/win/focus.h"
#include "pm/win/metrics.h"
#include "pm/win/paint.h"
#include "pm/win/window.h"

using namespace pm;

namespace {

void InvalidateInParent(const Window& w, IRect r) {
    // A top-level window has no parent of ours to repaint beneath it.
    if (w.parent == HWND_DESKTOP) return;
    InvalidateWindow(w.parent, &r);
}

// The child list runs from bottom to top. Taking the window out first keeps it from appearing
// twice: placing A behind C in [A, B, C] gives [B, C] and then [B, A, C].
void Raise(Window& w, HWND behind) {
    Window* p = FindOrDesktop(w.parent);
    if (!p) return;
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), w.hwnd), c.end());
    if (behind == HWND_BOTTOM) {
        c.insert(c.begin(), w.hwnd);
        return;
    }
    // Searched only after the erase, which invalidates iterators. A handle that is not a sibling,
    // or is the window itself, is not found and puts the window on top.
    auto at = std::find(c.begin(), c.end(), behind);
    if (behind == HWND_TOP || at == c.end())
        c.push_back(w.hwnd);
    else
        c.insert(at, w.hwnd);  // directly below `behind`
}

void Show(HWND hwnd, bool show) {
    Window* w = Find(hwnd);
    // No change means no WM_SHOW and no call to the driver.
    if (!w || ((w->style & WS_VISIBLE) != 0) == show) return;
    if (show) {
        w->style |= WS_VISIBLE;
        if (w->native) {
            // A top-level window comes to the front of our own order whenever it is shown, before
            // the driver displays it.
            Raise(*w, HWND_TOP);
            CurrentDriver().showTop(hwnd, true);
        }
        InvalidateWindow(hwnd, nullptr);
        if (AccessibilityBridge* a = CurrentAccessibility(); a && w->native) a->shown(hwnd, true);
        // Looked up again, so that TopShown is not called for a window that has gone in the
        // meantime.
        if (Window* again = Find(hwnd); again && again->native && again->kind != TopKind::Popup)
            TopShown(hwnd);
    } else {
        // Cleared before TopHidden runs, so the search for a new active window already sees this
        // one as hidden.
        w->style &= ~WS_VISIBLE;
        // A hidden window has nothing to paint, so its pending update is dropped.
        ValidateWindow(hwnd);
        if (w->native) {
            CurrentDriver().showTop(hwnd, false);
            if (AccessibilityBridge* a = CurrentAccessibility()) a->shown(hwnd, false);
            TopHidden(hwnd);
        } else {
            // The parent has to redraw the area the child covered.
            InvalidateInParent(*w, IRect{w->x, w->y, w->cx, w->cy});
        }
    }
    WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(show ? TRUE : FALSE), MPVOID);
}

bool Inside(const Window* w, LONG x, LONG y) {
    // Left and bottom edges belong to the window, right and top edges do not, so two windows side
    // by side never both claim a point.
    return x >= w->x && y >= w->y && x < w->x + w->cx && y < w->y + w->cy;
}

// A child takes the pointer where its parent's class lets it (a frame: where it shows).
bool TakesPointer(const Window* parent, const Window* child, LONG x, LONG y) {
    // A parent without class data sets no limits.
    return !parent->data || parent->data->childTakesPointer(*parent, *child, x, y);
}

// Finds the top-most visible child under the point, or hwnd itself when there is none. Disabled
// children are found too.
HWND ChildAt(HWND hwnd, LONG x, LONG y, bool deep) {
    Window* w = Find(hwnd);
    if (!w) return NULLHANDLE;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = Find(*it);
        if (!c || !(c->style & WS_VISIBLE) || !Inside(c, x, y) || !TakesPointer(w, c, x, y))
            continue;
        // Each level works in its own coordinates: the point (50, 40) over a child at (10, 5) is
        // searched inside it as (40, 35).
        return deep ? ChildAt(*it, x - c->x, y - c->y, true) : *it;
    }
    return hwnd;
}

// In cells a frame is a box around one title row, and the screen is all the desktop
// there is: a frame reaching past an edge would hide its title or its system-menu button,
// and no window manager's edge lets the user take it back. So wherever it is put (a
// stored position, a drag, the keyboard's move) it stays wholly on the screen; one larger
// than the screen keeps its left and top edges there.
void KeepFrameWhole(LONG& x, LONG& y, LONG cx, LONG cy) {
    Driver& d = CurrentDriver();
    const LONG cxScreen = d.screenWidth(), cyScreen = d.screenHeight();
    // The limit applied last wins when the frame does not fit. On a screen of 80 by 25, a frame of
    // 100 by 30 gets x 0 and y -5, so its left edge is at 0 and its top at 25. Swapping min and
    // max in either line would keep the opposite edge instead.
    x = std::max<LONG>(std::min<LONG>(x, cxScreen - cx), 0);
    y = std::min<LONG>(std::max<LONG>(y, 0), cyScreen - cy);
}

}  // namespace

namespace pm {

// For monitors of 1920 by 1080 side by side, a window at x 1800 that is 400 wide and 100 high
// covers 12000 on the first and 28000 on the second, so the result is 1. With no monitors the
// result is 0, so the caller must rule that out before using it as an index.
int MonitorOf(const IRect* mons, int n, LONG x, LONG y, LONG cx, LONG cy) {
    // Sums in 64 bits: the window may stand anywhere a LONG reaches.
    const int64_t x0 = x, y0 = y, x1 = x0 + std::max<LONG>(cx, 0), y1 = y0 + std::max<LONG>(cy, 0);
    int best = 0;
    int64_t bestArea = 0;
    double bestDistance = 0;
    for (int i = 0; i < n; ++i) {
        const IRect& m = mons[i];
        const int64_t mx1 = int64_t{m.x} + m.cx, my1 = int64_t{m.y} + m.cy;
        const int64_t w = std::min(x1, mx1) - std::max(x0, int64_t{m.x});
        const int64_t h = std::min(y1, my1) - std::max(y0, int64_t{m.y});
        // A window without width or height has no area anywhere and is placed by distance, which
        // is 0 for a monitor it lies in.
        const int64_t area = w > 0 && h > 0 ? w * h : 0;
        // The gap between facing edges, or 0 where the two overlap on this axis. It is a double
        // because the square of a gap as wide as LONG's range can exceed int64_t. The root is not
        // needed for comparing.
        const double dx = static_cast<double>(std::max({int64_t{m.x} - x1, x0 - mx1, int64_t{0}}));
        const double dy = static_cast<double>(std::max({int64_t{m.y} - y1, y0 - my1, int64_t{0}}));
        const double distance = dx * dx + dy * dy;
        // Most shown wins; where none shows it, the nearest (the first of equals).
        if (area > bestArea ||
            (bestArea == 0 && area == 0 && (i == 0 || distance < bestDistance))) {
            best = i;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace pm

extern "C" {

BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                              ULONG fl) {
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    // Kept for WM_SIZE, which reports the old size, and for repainting the area that was left.
    const IRect old{w->x, w->y, w->cx, w->cy};
    cx = std::max<LONG>(cx, 0);
    cy = std::max<LONG>(cy, 0);
    if (w->native && w->kind == TopKind::Frame && (fl & (SWP_MOVE | SWP_SIZE)) &&
        CurrentDriver().device().cells) {
        // Arguments whose flag is absent carry no meaning, so the current values stand in for them
        // before the frame is fitted to the screen.
        if (!(fl & SWP_MOVE)) x = w->x, y = w->y;
        if (!(fl & SWP_SIZE)) cx = w->cx, cy = w->cy;
        KeepFrameWhole(x, y, cx, cy);
        // A change of size alone can force a move: on a screen 80 wide, a frame at x 50 that grows
        // from 20 to 40 must shift to x 40.
        fl |= SWP_MOVE;
    }
    // The flags only permit a change; messages, repainting and the driver call follow from real
    // differences, so setting the same rectangle again stays quiet.
    const bool moved = (fl & SWP_MOVE) && (x != w->x || y != w->y);
    const bool sized = (fl & SWP_SIZE) && (cx != w->cx || cy != w->cy);
    if (moved) {
        w->x = x;
        w->y = y;
    }
    if (sized) {
        w->cx = cx;
        w->cy = cy;
    }
    if (w->native && (moved || sized))
        CurrentDriver().setTopRect(hwnd, IRect{w->x, w->y, w->cx, w->cy});
    if (fl & SWP_ZORDER) Raise(*w, hwndInsertBehind);
    if (sized) {
        // The class lays out its own parts before the window's procedure hears of the new size.
        if (w->data) w->data->resized(hwnd);
        InvalidateWindow(hwnd, nullptr);
        WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(old.cx, old.cy), MPFROM2SHORT(cx, cy));
    }
    // The WM_SIZE procedure may have destroyed the window. The call still succeeds, with nothing
    // left to do.
    w = Find(hwnd);
    if (!w) return TRUE;
    if (!w->native && (moved || sized) && (w->style & WS_VISIBLE)) {
        // Both rectangles are needed: the old one uncovers what lay beneath, the new one may cover
        // other ground.
        InvalidateInParent(*w, old);
        InvalidateInParent(*w, IRect{w->x, w->y, w->cx, w->cy});
    }
    if (moved && w->cls && (w->cls->style & CS_MOVENOTIFY))
        WinSendMsg(hwnd, WM_MOVE, MPVOID, MPVOID);
    // Showing comes before activation because CanActivate refuses a hidden window. With both flags
    // given, the window ends up hidden.
    if (fl & SWP_SHOW) Show(hwnd, true);
    if (fl & SWP_HIDE) Show(hwnd, false);
    if (fl & SWP_ACTIVATE) WinSetActiveWindow(HWND_DESKTOP, hwnd);
    return TRUE;
}

BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
    Window* w = FindOrDesktop(hwnd);
    if (!w || !prcl) return FALSE;
    *prcl = RECTL{0, 0, w->cx, w->cy};
    return TRUE;
}

// Success means that the window exists, not that its visibility changed.
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow) {
    if (!Find(hwnd)) return FALSE;
    Show(hwnd, fShow != FALSE);
    return TRUE;
}

BOOL APIENTRY WinIsWindowVisible(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && IsShown(w) ? TRUE : FALSE;
}

BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
    Window* from = FindOrDesktop(hwndFrom);
    Window* to = FindOrDesktop(hwndTo);
    if (!from || !to || !prgptl || cwpt < 0) return FALSE;
    // Going through screen coordinates reduces to one offset: from an origin of (100, 50) to one
    // of (30, 20), the point (5, 5) becomes (75, 35). A count of 0 succeeds and changes nothing.
    const POINTL a = hwndFrom == HWND_DESKTOP ? POINTL{0, 0} : ScreenOrigin(from);
    const POINTL b = hwndTo == HWND_DESKTOP ? POINTL{0, 0} : ScreenOrigin(to);
    for (LONG i = 0; i < cwpt; ++i) {
        prgptl[i].x += a.x - b.x;
        prgptl[i].y += a.y - b.y;
    }
    return TRUE;
}

// The point is relative to hwnd. Over the desktop a miss returns the desktop, while a point
// outside a given window returns null. Without fChildren the search stops at the first level: a
// top-level window of the desktop, or a direct child of hwnd.
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
    if (!pptl) return NULLHANDLE;
    if (hwnd == HWND_DESKTOP) {
        const auto& tops = Desktop().children;
        for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
            Window* t = Find(*it);
            if (!t || !(t->style & WS_VISIBLE) || !Inside(t, pptl->x, pptl->y)) continue;
            return fChildren ? ChildAt(*it, pptl->x - t->x, pptl->y - t->y, true) : *it;
        }
        return HWND_DESKTOP;
    }
    Window* w = Find(hwnd);
    if (!w || pptl->x < 0 || pptl->y < 0 || pptl->x >= w->cx || pptl->y >= w->cy) return NULLHANDLE;
    return ChildAt(hwnd, pptl->x, pptl->y, fChildren != FALSE);
}

BOOL APIENTRY WinQueryDisplayRect(HWND hwndDesktop, ULONG fl, LONG x, LONG y, LONG cx, LONG cy,
                                  PRECTL prclDisplay) {
    if (hwndDesktop != HWND_DESKTOP || !prclDisplay || (fl != QDR_PRIMARY && fl != QDR_WINDOW))
        return FALSE;
    IRect mons[16];
    // Clamped to the array's size, so the count can be used to index it whatever the driver
    // returns.
    const int n = std::clamp(CurrentDriver().monitors(mons, 16), 0, 16);
    if (n == 0) return FALSE;
    // The primary monitor is taken to be the driver's first entry; x, y, cx and cy matter for
    // QDR_WINDOW alone.
    const IRect& m = mons[fl == QDR_WINDOW ? MonitorOf(mons, n, x, y, cx, cy) : 0];
    *prclDisplay = RECTL{m.x, m.y, m.x + m.cx, m.y + m.cy};
    return TRUE;
}

// The state functions below hand these bits to and from the driver without translating them, so
// the two sets of values must agree.
static_assert(MGS_ABOVE == TS_ABOVE && MGS_BELOW == TS_BELOW && MGS_STICKY == TS_STICKY);

ULONG APIENTRY WinQueryManagerState(HWND hwndFrame) {
    Window* w = Find(hwndFrame);
    if (!w || !w->native || w->kind == TopKind::Popup) return 0;
    // Any other state bits of the driver are masked out of the answer.
    return CurrentDriver().topState(hwndFrame) & (MGS_ABOVE | MGS_BELOW | MGS_STICKY);
}

BOOL APIENTRY WinSetManagerState(HWND hwndFrame, ULONG flState) {
    Window* w = Find(hwndFrame);
    if (!w || !w->native || w->kind == TopKind::Popup) return FALSE;
    // One unknown bit rejects the whole request before the driver is asked.
    if (flState & ~static_cast<ULONG>(MGS_ABOVE | MGS_BELOW | MGS_STICKY)) return FALSE;
    // Above and below exclude each other: above wins.
    if (flState & MGS_ABOVE) flState &= ~static_cast<ULONG>(MGS_BELOW);
    CurrentDriver().setTopState(hwndFrame, flState);
    return TRUE;
}

PCSZ APIENTRY WinQueryPositionKey(HWND hwndDesktop) {
    if (hwndDesktop != HWND_DESKTOP) return nullptr;
    // The result is a string literal, valid for good and not to be freed. Null means that there is
    // no such key for this device.
    return CurrentDriver().device().cells ? "TerminalPosition" : nullptr;
}

// An unknown value also yields 0, so callers cannot tell it from a metric that is 0. The
// horizontal and vertical border values share one metric.
LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue) {
    if (hwndDesktop != HWND_DESKTOP) return 0;  // the values are the desktop's only
    Driver& d = CurrentDriver();
    const Metrics m = CurrentMetrics();
    switch (iSysValue) {
        case SV_CXSCREEN:
            return d.screenWidth();
        case SV_CYSCREEN:
            return d.screenHeight();
        case SV_CXBORDER:
        case SV_CYBORDER:
            return m.border;
        case SV_CXDLGFRAME:
        case SV_CYDLGFRAME:
        case SV_CXSIZEBORDER:
        case SV_CYSIZEBORDER:
            return m.dlgBorder;
        case SV_CYTITLEBAR:
            return m.titleBarHeight;
        case SV_DBLCLKTIME:
            return m.dblClickMs;
        case SV_CXDBLCLK:
            return m.dblClickDx;
        case SV_CYDBLCLK:
            return m.dblClickDy;
        case SV_CXMOTIONSTART:
            return m.dragDx;
        case SV_CYMOTIONSTART:
            return m.dragDy;
        case SV_CXICON:
            return m.iconCx;
        case SV_CYICON:
            return m.iconCy;
        case SV_CYMENU:
            return m.menuItemHeight;
        default:
            return 0;
    }
}

}  // extern "C"
