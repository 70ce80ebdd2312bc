// anchor.h - the anchor block, from WinInitialize to WinTerminate, and the reset of the
// layer's state that comes with it.
//
// Each module that keeps state of its own registers how to drop it, from its own file, so
// that a new anchor block, WinTerminate and the end of a test session start from nothing
// without one file having to know every module. Resets run in no set order: each clears
// its own state only, sending nothing and calling no other module.
#ifndef PM_WIN_ANCHOR_H
#define PM_WIN_ANCHOR_H

#include "pm/pmwin.h"

namespace pm {

// The anchor block between WinInitialize and WinTerminate; anything else is a bad handle.
bool IsAnchor(HAB hab);

// Registers a module's reset. Meant for one object at namespace scope in the module's own
// file: `const AnchorReset kReset{ResetTimers};`.
struct AnchorReset {
    explicit AnchorReset(void (*reset)());
};

// WinInitialize's part below the window classes: every module's state dropped, a new
// anchor block, the driver installed (the default one unless one is installed already).
HAB BeginAnchor();

}  // namespace pm

#endif  // PM_WIN_ANCHOR_H
