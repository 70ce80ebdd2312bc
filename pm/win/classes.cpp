// The system's window classes, which every anchor block starts with.
#include "pm/win/anchor.h"
#include "pm/win/dialog.h"
#include "pm/win/frame.h"
#include "pm/win/menu.h"

namespace pm {

void RegisterSystemClasses(HAB hab) {
    RegisterFrameClasses(hab);
    RegisterMenuClass(hab);
    RegisterDialogClasses(hab);
}

}  // namespace pm
