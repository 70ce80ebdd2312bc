// focus.h - which top-level window is active, which window has the keyboard focus and
// which one has captured the pointer, and how those move when windows come and go.
#ifndef PM_WIN_FOCUS_H
#define PM_WIN_FOCUS_H

#include "pm/pmwin.h"

namespace pm {

HWND FocusHwnd();
HWND ActiveTop();
HWND CaptureHwnd();

// Makes top the active top-level window (WM_ACTIVATE to the old and the new one, focus
// restored to the window that last had it there). tellDriver: ask the window manager too
// (false when the window manager itself reported the change).
void SetActiveTop(HWND top, bool tellDriver);
// The window manager moved the input focus to or away from top.
void FocusChangedByDriver(HWND top, bool gained);
// A top-level window was shown or hidden.
void TopShown(HWND top);
// Activates the top-most enabled window owned (directly or not) by top, as when the owner
// of a modal dialog is clicked. False when there is none.
bool ActivateOwnedBy(HWND top);
void TopHidden(HWND top);
// Called with each window that has just been given the keyboard focus (the dialog
// manager brings it into view).
void SetFocusWatcher(void (*watcher)(HWND));

}  // namespace pm

#endif  // PM_WIN_FOCUS_H
