// static.h - the static control class (WC_STATIC): text (centred, or left and top, with
// word breaks and mnemonics), an icon from the program's resources, and a group box.
#ifndef PM_WIN_STATIC_H
#define PM_WIN_STATIC_H

#include "pm/pmwin.h"

namespace pm {

MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The kind of a static's style: SS_TEXT, SS_GROUPBOX, SS_ICON, ...
ULONG StaticKind(ULONG style);

// The icon resource an SS_ICON text names: "#12" -> 12; 0 for anything else.
ULONG IconIdFromText(const char* text);

}  // namespace pm

#endif  // PM_WIN_STATIC_H
