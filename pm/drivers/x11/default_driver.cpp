// The X11 driver as a program's default: the display named by $DISPLAY, or one line
// on standard error and exit status 1 when there is none to be had.
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "pm/win/driver.h"
#include "pm/drivers/x11/x11_driver.h"

namespace pm {

std::unique_ptr<Driver> CreateDefaultDriver() {
    std::string why;
    if (auto d = x11::OpenX11Driver(why)) return d;
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    std::exit(1);
}

}  // namespace pm
