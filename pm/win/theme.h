// theme.h - the colours behind SYSCLR_*: a calm light look (light grey dialogs, blue
// active title with white text).
#ifndef PM_WIN_THEME_H
#define PM_WIN_THEME_H

#include <cstdint>

#include "pm/pmwin.h"

namespace pm {

// 0xRRGGBB for a colour argument: a system colour (negative) or an RGB value.
uint32_t ResolveColor(LONG color);

}  // namespace pm

#endif  // PM_WIN_THEME_H
