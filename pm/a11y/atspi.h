// atspi.h - the bridge to screen readers on Linux: the program's windows, controls and
// menu items as AT-SPI objects on the accessibility bus (D-Bus), with the events a reader
// follows (focus, names, states, windows coming and going).
#ifndef PM_A11Y_ATSPI_H
#define PM_A11Y_ATSPI_H

#include <memory>

#include "pm/win/a11y.h"

namespace pm::a11y {

// Connects to the accessibility bus at address and announces the program to the
// registry there; nullptr when sd-bus cannot be loaded or the bus cannot be reached.
// Without an address the session bus decides: the program is on the accessibility bus
// while the bus launcher there says the session has accessibility on.
std::unique_ptr<AccessibilityBridge> OpenAtspiBridge(const char* address);

}  // namespace pm::a11y

#endif  // PM_A11Y_ATSPI_H
