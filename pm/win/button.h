// button.h - the button class (WC_BUTTON): push buttons (default or not), check boxes
// (plain, automatic, 3-state, automatic 3-state) and radio buttons (plain, automatic).
#ifndef PM_WIN_BUTTON_H
#define PM_WIN_BUTTON_H

#include "pm/pmwin.h"

namespace pm {

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm

#endif  // PM_WIN_BUTTON_H
