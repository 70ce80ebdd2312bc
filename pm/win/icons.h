// icons.h - pointer handles (HPOINTER) of the program's icon resources, decoded once,
// and smaller copies of them for the system-menu button.
#ifndef PM_WIN_ICONS_H
#define PM_WIN_ICONS_H

#include "pm/win/driver.h"
#include "pm/pmwin.h"

namespace pm {

HPOINTER LoadIconPointer(ULONG id);  // 0 when the program has no such icon
// The image of hptr; with size > 0 scaled to fit size by size (larger: by the largest
// whole factor that fits). Empty for a bad handle.
IconImage PointerImage(HPOINTER hptr, int size = 0);

}  // namespace pm

#endif  // PM_WIN_ICONS_H
