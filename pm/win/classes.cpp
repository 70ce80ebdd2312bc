// WinInitialize: a new anchor block with the system's window classes (frame, menu, dialog
// controls, message box). It sits on top of pm/win, the one place that knows them all.
#include "pm/win/anchor.h"
#include "pm/win/dialog.h"
#include "pm/win/frame.h"
#include "pm/win/menu.h"
#include "pm/win/msgbox.h"

using namespace pm;

extern "C" HAB APIENTRY WinInitialize(ULONG) {
    const HAB hab = BeginAnchor();
    RegisterFrameClasses(hab);
    RegisterMenuClass(hab);
    RegisterDialogClasses(hab);
    RegisterMessageBoxClasses(hab);
    return hab;
}
