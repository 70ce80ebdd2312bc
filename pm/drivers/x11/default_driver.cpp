// The X11 driver as the programs' default: the display named by $DISPLAY, or one line
// on standard error and exit status 1 when there is none to be had.
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "pm/win/driver.h"
#include "pm/drivers/x11/connection.h"
#include "pm/drivers/x11/x11_driver.h"

namespace pm {

std::unique_ptr<Driver> CreateDefaultDriver() {
    auto conn = x11::Connection::Open();
    if (!conn) {
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            std::fprintf(stderr, "%s: cannot open display '%s'\n", program_invocation_short_name,
                         display);
        else
            std::fprintf(stderr, "%s: cannot open display: DISPLAY is not set\n",
                         program_invocation_short_name);
        std::exit(1);
    }
    return std::make_unique<x11::X11Driver>(std::move(conn));
}

}  // namespace pm
