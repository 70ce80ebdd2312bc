// dialog_view.h - the client area of a dialog as a view onto its page: the page is the
// area its controls are laid out in (the template's size). A dialog larger than its
// monitor keeps to the monitor and shows part of the page, with a scroll bar along each
// side that has more beyond it; the keys, the wheel and the scroll bars move the view,
// and the control that takes the focus is brought into view.
#ifndef PM_WIN_DIALOG_VIEW_H
#define PM_WIN_DIALOG_VIEW_H

#include "pm/pmwin.h"

namespace pm {

void RegisterDialogViewClasses(HAB hab);

// dlg, a new dialog frame, gets its view (all of an empty page).
void AddDialogView(HWND dlg);

// The page is cx by cy pixels: the frame is sized to show all of it, and nothing scrolls.
void SetDialogPage(HWND dlg, LONG cx, LONG cy);
// Makes the frame no larger than display (screen pixels), scrolling the page in it where
// it does not fit. The controls keep their places on the page.
void FitDialogView(HWND dlg, const RECTL& display);
// The frame's size on display, as FitDialogView makes it.
POINTL FittedDialogSize(HWND dlg, const RECTL& display);
// Where the page's lower-left corner is, in the frame's coordinates: a control at (x, y)
// on the page stands at this point plus (x, y).
POINTL DialogPageOrigin(HWND dlg);
// The view does not show the whole page.
bool DialogScrolls(HWND dlg);
// Moves the view so that all of hwnd (a control of dlg, or a window inside one) shows,
// or as much of it as the view holds, from its top-left corner.
void ShowInDialogView(HWND dlg, HWND hwnd);

// What moves the view: PgUp, PgDn, Home and End; the arrows where they lead to no other
// control (up and down, left and right: move); the wheel. False when the dialog has no
// use for it (it does not scroll, or it is another key).
bool HandleDialogViewKey(HWND dlg, USHORT vk, USHORT fs, bool arrowsFree);
bool HandleDialogWheel(HWND dlg, SHORT dx, SHORT dy);

}  // namespace pm

#endif  // PM_WIN_DIALOG_VIEW_H
