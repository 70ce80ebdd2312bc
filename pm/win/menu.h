// menu.h - the menu class (WC_MENU): the system-menu button of a frame (MS_TITLEBUTTON)
// and the pull-down it opens, with the item messages (MM_*), menu mode (pointer and
// keyboard grabbed by the open pull-down) and the commands its items send.
#ifndef PM_WIN_MENU_H
#define PM_WIN_MENU_H

#include <string>

#include "pm/pmwin.h"

namespace pm {

MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void RegisterMenuClass(HAB hab);

// The frame's FID_SYSMENU with the standard pull-down, showing the frame's icon (or
// none); entries the frame cannot carry out are disabled.
HWND CreateSystemMenu(HWND frame, HPOINTER icon);

// The pull-down in menu mode (it receives all pointer and key input), or NULLHANDLE.
HWND OpenMenu();
void CloseMenu();

// The items of a pull-down as a screen reader walks them.
int MenuItemCount(HWND menu);
// Item index: its record and its text (label, then after a tab the accelerator).
bool MenuItemAt(HWND menu, int index, MENUITEM& mi, std::string& text);
// Where the look puts item index, in the pull-down's coordinates.
bool MenuItemRect(HWND popup, int index, RECTL& r);
// The item the highlight is on, or -1.
int MenuSelection(HWND popup);
// Chooses item index of a pull-down as a click on it does.
bool ChooseMenuItem(HWND popup, int index);

}  // namespace pm

#endif  // PM_WIN_MENU_H
