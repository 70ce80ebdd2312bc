// Activation, keyboard focus, pointer capture and enabling.
#include "pm/win/focus.h"

#include "pm/win/a11y.h"
#include "pm/win/anchor.h"
#include "pm/win/paint.h"
#include "pm/win/window.h"

namespace pm {
namespace {

struct FocusState {
    HWND focus = NULLHANDLE;
    HWND active = NULLHANDLE;
    HWND capture = NULLHANDLE;
};

FocusState& Focus() {
    static FocusState s;
    return s;
}

// A null or dead handle fails at Find. WS_DISABLED is not tested here, so callers that must pass
// over disabled windows, such as Successor, check it themselves.
bool CanActivate(HWND top) {
    Window* w = Find(top);
    return w && w->native && w->kind != TopKind::Popup && !w->destroying && IsShown(w);
}

// Yields a reference to the static pointer, so SetFocusWatcher assigns through the call and
// MoveFocus reads it; null means nobody is watching.
void (*&Watcher())(HWND) {
    static void (*watcher)(HWND) = nullptr;
    return watcher;
}

// The new focus is stored before any message goes out, so a procedure that asks for the focus
// while losing it already sees the new holder. Both messages name the other window in mp1 and
// carry loss or gain in mp2.
void MoveFocus(HWND to) {
    const HWND from = Focus().focus;
    if (from == to) return;
    Focus().focus = to;
    if (Find(from)) WinSendMsg(from, WM_SETFOCUS, MPFROMHWND(to), MPFROMSHORT(FALSE));
    // The procedure losing the focus may have moved it again or destroyed the target. The nested
    // MoveFocus has then sent its own messages, so each remaining step runs only while the focus
    // is still on this target.
    if (Find(to) && Focus().focus == to)
        WinSendMsg(to, WM_SETFOCUS, MPFROMHWND(from), MPFROMSHORT(TRUE));
    if (Watcher() && Find(to) && Focus().focus == to) Watcher()(to);
    if (AccessibilityBridge* a = CurrentAccessibility(); a && Focus().focus == to)
        a->focusChanged(to);
}

// The window to activate when top goes away: its owner's top-level window if that can
// take it, else the top-most other one shown.
HWND Successor(HWND top) {
    Window* w = Find(top);
    if (w) {
        const HWND ownerTop = TopOf(w->owner);
        Window* o = Find(ownerTop);
        if (o && ownerTop != top && CanActivate(ownerTop) && !(o->style & WS_DISABLED))
            return ownerTop;
    }
    const auto& tops = Desktop().children;
    // Children are kept bottom to top, so walking backwards meets the top-most candidate first.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* c = Find(*it);
        if (*it != top && CanActivate(*it) && !(c->style & WS_DISABLED)) return *it;
    }
    return NULLHANDLE;
}

}  // namespace

void SetFocusWatcher(void (*watcher)(HWND)) {
    Watcher() = watcher;
}

bool ActivateOwnedBy(HWND top) {
    const auto& tops = Desktop().children;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = Find(*it);
        if (!w || w->kind == TopKind::Popup || !IsShown(w) || (w->style & WS_DISABLED)) continue;
        HWND o = TopOf(w->owner);
        // Climbs the chain of owners. For a dialog owned by a dialog owned by top, o starts as the
        // inner owner and reaches top after one hop. The limit of 64 ends the walk should the
        // chain loop.
        for (int hops = 0; o && o != top && hops < 64; ++hops) o = TopOf(Find(o)->owner);
        if (o == top) {
            SetActiveTop(*it, true);
            return true;
        }
    }
    return false;
}

// A destroyed window may leave its handle behind in the state; this getter and the two below clear
// such a handle when asked, so callers receive either a live window or null.
HWND FocusHwnd() {
    if (!Find(Focus().focus)) Focus().focus = NULLHANDLE;
    return Focus().focus;
}
HWND ActiveTop() {
    if (!Find(Focus().active)) Focus().active = NULLHANDLE;
    return Focus().active;
}
HWND CaptureHwnd() {
    if (!Find(Focus().capture)) Focus().capture = NULLHANDLE;
    return Focus().capture;
}

// Deactivates the old window completely before the new one is touched. A null top stops after that
// first half, and a top that cannot be activated leaves everything as it was.
void SetActiveTop(HWND top, bool tellDriver) {
    if (top && !CanActivate(top)) return;
    const HWND old = ActiveTop();
    if (old == top) return;
    if (old) {
        Window* o = Find(old);
        if (FocusHwnd() && IsAncestorOrSelf(old, FocusHwnd())) {
            // Must come before MoveFocus, which overwrites the focus; the next activation of this
            // window reads it back from savedFocus.
            o->savedFocus = FocusHwnd();
            MoveFocus(NULLHANDLE);
        }
        // Cleared before WM_ACTIVATE is sent, so a procedure that activates another window from
        // there does not deactivate this one a second time.
        Focus().active = NULLHANDLE;
        if (AccessibilityBridge* a = CurrentAccessibility()) a->activated(old, false);
        WinSendMsg(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(old));
    }
    // The messages to the old window may have destroyed top, hence the second lookup.
    if (!top || !Find(top)) return;
    Focus().active = top;
    if (AccessibilityBridge* a = CurrentAccessibility()) a->activated(top, true);
    WinSendMsg(top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(top));
    if (ActiveTop() != top) return;  // the procedure activated something else
    if (tellDriver) CurrentDriver().activateTop(top);
    // Looked up afresh after the message and the driver call. A saved focus window that is gone,
    // or no longer lies inside top, is replaced by top itself.
    Window* t = Find(top);
    HWND f = t ? t->savedFocus : NULLHANDLE;
    if (!Find(f) || !IsAncestorOrSelf(top, f)) f = top;
    MoveFocus(f);
}

void FocusChangedByDriver(HWND top, bool gained) {
    if (gained) {
        Window* w = Find(top);
        // The window manager focused the owner of a modal dialog: the dialog takes it.
        if (w && (w->style & WS_DISABLED) && ActivateOwnedBy(top)) return;
        // Passing false keeps the report from being sent back to the window manager as a new
        // request.
        SetActiveTop(top, false);
    } else if (ActiveTop() == top) {
        // Reached only while top is still the active one: if B has already replaced A, a late
        // report that A lost the focus changes nothing.
        SetActiveTop(NULLHANDLE, false);
    }
}

namespace {
// hwnd and its descendants are about to be destroyed: focus, activation and capture move
// out of them.
void ForgetFocusIn(HWND hwnd) {
    if (CaptureHwnd() && IsAncestorOrSelf(hwnd, CaptureHwnd())) Focus().capture = NULLHANDLE;
    const HWND top = TopOf(hwnd);
    if (ActiveTop() && ActiveTop() == hwnd) {
        SetActiveTop(Successor(hwnd), true);
        // A procedure told about the change may have activated hwnd again, so it is deactivated
        // once more, this time without a successor.
        if (ActiveTop() == hwnd) SetActiveTop(NULLHANDLE, false);
    } else if (FocusHwnd() && IsAncestorOrSelf(hwnd, FocusHwnd())) {
        // When only a child goes, its top-level window inherits the focus and activation stays
        // put.
        MoveFocus(top != hwnd && Find(top) ? top : NULLHANDLE);
    }
}
const WindowHooks kHooks{ForgetFocusIn, nullptr};
}  // namespace

// Showing a frame does not activate it (SWP_ACTIVATE or a click does): a program started
// at login or from a terminal leaves the focus where the user has it. A dialog comes
// from what the user just did and takes it.
void TopShown(HWND top) {
    Window* w = Find(top);
    if (w && w->kind == TopKind::Dialog && !(w->style & WS_DISABLED)) SetActiveTop(top, true);
}

void TopHidden(HWND top) {
    if (CaptureHwnd() && IsAncestorOrSelf(top, CaptureHwnd())) Focus().capture = NULLHANDLE;
    // Show has already cleared WS_VISIBLE by now, so the hidden window cannot pass CanActivate
    // again.
    if (ActiveTop() == top) {
        SetActiveTop(Successor(top), true);
        if (ActiveTop() == top) SetActiveTop(NULLHANDLE, false);
    }
}

namespace {
// Drops all three handles silently: no window gets WM_SETFOCUS or WM_ACTIVATE for it.
void ResetFocus() {
    Focus() = FocusState{};
}
const AnchorReset kReset{ResetFocus};
}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinSetFocus(HWND, HWND hwndNewFocus) {
    if (hwndNewFocus == HWND_DESKTOP) {
        MoveFocus(NULLHANDLE);
        return TRUE;
    }
    Window* w = Find(hwndNewFocus);
    if (!w) return FALSE;
    const HWND top = TopOf(hwndNewFocus);
    if (top != ActiveTop()) {
        if (Window* t = Find(top)) {
            // CanActivate would refuse a popup or a hidden window, so here the focus moves alone
            // and the active window stays as it is.
            if (t->kind == TopKind::Popup || !IsShown(t)) {
                MoveFocus(hwndNewFocus);
                return TRUE;
            }
            // Planting the target in savedFocus lets SetActiveTop hand the focus straight to it,
            // rather than first to the window that had it last.
            t->savedFocus = hwndNewFocus;
        }
        SetActiveTop(top, true);
        // Covers an activation that was refused or that a procedure diverted: the target still
        // gets the focus if it exists.
        if (FocusHwnd() != hwndNewFocus && Find(hwndNewFocus)) MoveFocus(hwndNewFocus);
        return TRUE;
    }
    MoveFocus(hwndNewFocus);
    return TRUE;
}

HWND APIENTRY WinQueryFocus(HWND) {
    return FocusHwnd();
}

BOOL APIENTRY WinSetActiveWindow(HWND, HWND hwnd) {
    const HWND top = TopOf(hwnd);
    if (!top || !CanActivate(top)) return FALSE;
    SetActiveTop(top, true);
    // Compared afterwards because a WM_ACTIVATE procedure may have activated something else; that
    // counts as failure.
    return ActiveTop() == top ? TRUE : FALSE;
}

HWND APIENTRY WinQueryActiveWindow(HWND) {
    return ActiveTop();
}

BOOL APIENTRY WinSetCapture(HWND, HWND hwnd) {
    if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP) {
        Focus().capture = NULLHANDLE;
        return TRUE;
    }
    if (!Find(hwnd)) return FALSE;
    Focus().capture = hwnd;
    return TRUE;
}

HWND APIENTRY WinQueryCapture(HWND) {
    return CaptureHwnd();
}

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable) {
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    const bool enable = fEnable != FALSE;
    const bool was = !(w->style & WS_DISABLED);
    // Asking for the state it already has succeeds without a repaint or WM_ENABLE.
    if (was == enable) return TRUE;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (w->native) CurrentDriver().setTopEnabled(hwnd, enable);
    // Capture is dropped for descendants too, so a disabled window does not go on holding the
    // pointer through one of its children.
    if (!enable && CaptureHwnd() && IsAncestorOrSelf(hwnd, CaptureHwnd()))
        Focus().capture = NULLHANDLE;
    if (!w->native) InvalidateWindow(hwnd, nullptr);  // controls look greyed when disabled
    if (AccessibilityBridge* a = CurrentAccessibility()) a->stateChanged(hwnd);
    WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(enable ? TRUE : FALSE), MPVOID);
    return TRUE;
}

BOOL APIENTRY WinIsWindowEnabled(HWND hwnd) {
    // Looks at the window's own style bit; a disabled parent does not show here.
    Window* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

}  // extern "C"
