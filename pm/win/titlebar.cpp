// The title bar: the frame's text on the active or inactive colour, the drag that moves
// the frame, and every other mouse message handed on to the frame.
#include <cstring>

#include "pm/win/driver.h"
#include "pm/win/frame.h"
#include "pm/win/input.h"
#include "pm/win/look.h"
#include "pm/win/paint.h"

namespace pm {
namespace {

struct TitleBarData : ClassData {
    bool hilite = false;
    bool armed = false;  // button 1 went down here: a drag moves the frame
    // The text as last painted, when it was short enough to keep.
    char painted[64] = {};
    bool kept = false;
};

TitleBarData* Data(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->dataAs<TitleBarData>() : nullptr;
}

void Paint(HWND hwnd) {
    Window* w = Find(hwnd);
    TitleBarData* d = Data(hwnd);
    const bool on = d && d->hilite;
    if (d) {
        d->kept = w->text.size() < sizeof d->painted;
        if (d->kept) std::memcpy(d->painted, w->text.c_str(), w->text.size() + 1);
    }
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    CurrentLook().titleBar(hps, w->cx, w->cy, w->text.c_str(), on);
    WinEndPaint(hps);
}

bool IsMouse(ULONG msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
           (msg >= WM_BUTTON1MOTIONSTART && msg <= WM_BUTTON3CLICK);
}

}  // namespace

[[gnu::hot]] MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    switch (msg) {
        case WM_CREATE:
            w->data = std::make_unique<TitleBarData>();
            return nullptr;
        case WM_PAINT:
            Paint(hwnd);
            return nullptr;
        case WM_SETWINDOWPARAMS: {
            // A monitor's figure changes a digit or two at a time: only what can differ is
            // painted again (and sent to the screen).
            const TitleBarData* d = Data(hwnd);
            if (d && d->kept && !w->needsPaint) {
                const RECTL r =
                    CurrentLook().titleChange(w->cx, w->cy, d->painted, w->text.c_str());
                const IRect part{r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom};
                if (!Empty(part)) InvalidateWindow(hwnd, &part);
            } else {
                InvalidateWindow(hwnd, nullptr);
            }
            return MRFROMSHORT(TRUE);
        }
        case TBM_SETHILITE: {
            TitleBarData* d = Data(hwnd);
            const bool on = SHORT1FROMMP(mp1) != 0;
            // Setting the look it already has draws nothing: the frame sets it again on
            // every WM_PAINT, which must not start another paint.
            if (d && d->hilite != on) {
                d->hilite = on;
                InvalidateWindow(hwnd, nullptr);
            }
            return MRFROMSHORT(TRUE);
        }
        case TBM_QUERYHILITE:
            return MRFROMSHORT(Data(hwnd) && Data(hwnd)->hilite);
        case WM_BUTTON1DOWN:
            if (TitleBarData* d = Data(hwnd)) d->armed = true;
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1MOTIONSTART: {
            TitleBarData* d = Data(hwnd);
            if (!d || !d->armed) return MRFROMSHORT(TRUE);
            d->armed = false;
            // Released already (a quick flick whose events came in one burst): a move
            // loop now would follow a pointer that no longer holds the frame.
            if (!ButtonIsDown(1)) return MRFROMSHORT(TRUE);
            const HWND frame = w->parent;
            // The window manager's move and our own loop both keep the point pressed
            // under the pointer.
            const POINTL o = ScreenOrigin(w);
            const POINTL pressed{o.x + static_cast<SHORT>(SHORT1FROMMP(mp1)),
                                 o.y + static_cast<SHORT>(SHORT2FROMMP(mp1))};
            if (CurrentDriver().startMove(TopOf(frame), pressed.x, pressed.y, 1))
                return MRFROMSHORT(TRUE);
            StartMoveLoop(frame, pressed, false);
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1MOTIONEND:
            return MRFROMSHORT(TRUE);
        default:
            if (IsMouse(msg)) {
                if (msg == WM_BUTTON1UP)
                    if (TitleBarData* d = Data(hwnd)) d->armed = false;
                // Everything else the mouse does here is the frame's, in its coordinates.
                const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)) + w->x;
                const LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1)) + w->y;
                return WinSendMsg(w->parent, msg, MPFROM2SHORT(x, y), mp2);
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm
