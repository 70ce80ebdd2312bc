// The default window procedure: what a window does with a message it does not handle.
#include "pm/win/input.h"
#include "pm/win/paint.h"
#include "pm/win/window.h"

using namespace pm;

extern "C" MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    switch (msg) {
        case WM_CHAR: {
            // Keys a control does not use go to its owner (a dialog sees Tab, Enter, Esc),
            // but never beyond a top-level window.
            if (w->native) return MRFROMSHORT(FALSE);
            const HWND next = w->owner ? w->owner : w->parent;
            return Find(next) ? WinSendMsg(next, msg, mp1, mp2) : MRFROMSHORT(FALSE);
        }
        case WM_PMWHEEL: {
            // Up to the window that scrolls, never beyond a top-level window.
            if (w->native) return MRFROMSHORT(FALSE);
            const POINTL o{static_cast<SHORT>(SHORT1FROMMP(mp1)) + w->x,
                           static_cast<SHORT>(SHORT2FROMMP(mp1)) + w->y};
            return WinSendMsg(w->parent, msg, MPFROM2SHORT(o.x, o.y), mp2);
        }
        case WM_PAINT:
            WinEndPaint(WinBeginPaint(hwnd, NULLHANDLE, nullptr));
            return nullptr;
        case WM_CLOSE:
            WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
            return nullptr;
        case WM_SETWINDOWPARAMS:
            InvalidateWindow(hwnd, nullptr);
            return MRFROMSHORT(TRUE);
        default:
            return nullptr;
    }
}
