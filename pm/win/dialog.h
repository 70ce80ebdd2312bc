// dialog.h - the dialog manager's inside: dialog frames built from templates (or, for
// the message box, from code), a window's dialog units, placement on the screen, the
// modal loop's bookkeeping, and the registration of the control classes.
#ifndef PM_WIN_DIALOG_H
#define PM_WIN_DIALOG_H

#include "pm/win/dialog_units.h"
#include "pm/win/driver.h"
#include "pm/pmwin.h"

namespace pm {

// Registers WC_BUTTON, WC_STATIC and the dialog view's scroll bars (WinInitialize).
void RegisterDialogClasses(HAB hab);

// A template's control that is one line of text (a static text at most one row tall).
bool IsTextLine(const DLGITEMTEMPLATE& c);

// Moves a rectangle (screen pixels) as little as needed to lie on a monitor (display, in
// screen pixels); one larger than the monitor keeps its left and top edges visible (title
// bar first).
RECTL KeepOnScreen(RECTL r, const RECTL& display);
// The room a dialog at (x, y) of cx by cy has: the usable part (clear of panels) of the
// monitor that shows most of it, else of the nearest, less the frame the window manager
// puts around the dialog where it decorates it itself.
RECTL DialogDisplay(HWND dlg, LONG x, LONG y, LONG cx, LONG cy);

// A hidden dialog frame, not yet sized.
HWND CreateDialogFrame(HWND parent, HWND owner, PCSZ title, ULONG style, ULONG fcf, ULONG id);
// Sizes the frame so that its client area (inside the border, below the title bar) is
// cx by cy pixels; the dialog's controls are placed relative to that area.
void SetDialogClientSize(HWND dlg, LONG cx, LONG cy);
// Puts the dialog's lower-left corner at pt (screen pixels), kept on the screen.
void PlaceDialog(HWND dlg, POINTL pt);
// The dialog has come to stand somewhere else (moved by the window manager, or pulled
// back onto a terminal that shrank): where it no longer fits its monitor as it is, it is
// fitted again and kept on that monitor.
void RefitDialog(HWND dlg);
// A control at (x, y) relative to the dialog's client area, owned by the dialog.
HWND AddDialogControl(HWND dlg, PCSZ cls, PCSZ text, ULONG style, ULONG id, LONG x, LONG y, LONG cx,
                      LONG cy);
// Subclasses the frame with proc, sends WM_INITDLG, places the focus and shows it.
void StartDialog(HWND dlg, PFNWP proc, PVOID createParams);

// The dialog's keyboard interface (WM_CHAR in WinDefDlgProc): Tab, arrows, Enter, Esc
// and mnemonics. False for a key it has no use for.
bool HandleDialogKey(HWND dlg, MPARAM mp1, MPARAM mp2);

}  // namespace pm

#endif  // PM_WIN_DIALOG_H
