// msgbox.h - WinMessageBox's pieces: the layout of a box from its text and buttons, and
// the class that draws its icon (warning, error, information, question).
#ifndef PM_WIN_MSGBOX_H
#define PM_WIN_MSGBOX_H

#include <vector>

#include "pm/pmwin.h"

namespace pm {

void RegisterMessageBoxClasses(HAB hab);

// The buttons of an MB_ style, left to right: their MBID_ identifiers.
std::vector<USHORT> MessageBoxButtons(ULONG style);
// The one a style makes the default (MB_DEFBUTTONn), as an index into the buttons.
size_t MessageBoxDefault(ULONG style, size_t count);
const char* MessageBoxButtonText(USHORT mbid);
// A box WinMessageBox made, and the control that draws its icon.
bool IsMessageBox(HWND dlg);
bool IsMessageBoxIcon(HWND hwnd);

}  // namespace pm

#endif  // PM_WIN_MSGBOX_H
