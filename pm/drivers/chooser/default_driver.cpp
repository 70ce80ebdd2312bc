// The programs' default driver: X11 when $DISPLAY names a display, else the terminal of
// standard input and output (so an empty DISPLAY runs the program in the terminal), else
// one line on standard error naming what is missing, and exit status 1. On X11 a screen
// reader can reach the program: its bridge starts when the session's bus is there.
//
// A display that cannot be had (a tmux session that outlived its X session keeps a
// DISPLAY that names nothing) leaves the terminal: the program runs there, after one
// line saying why, written before the terminal is taken over so that it stays on the
// shell's screen.
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "pm/a11y/atspi.h"
#include "pm/win/a11y.h"
#include "pm/win/driver.h"
#include "pm/drivers/tty/tty_driver.h"
#include "pm/drivers/x11/x11_driver.h"

namespace pm {

std::unique_ptr<Driver> CreateDefaultDriver() {
    std::string why;
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        if (auto d = x11::OpenX11Driver(why)) {
            SetAccessibilityFactory(&a11y::OpenAtspiBridge);
            return d;
        }
        std::string whyTerminal;
        if (auto d = tty::OpenTtyDriver(whyTerminal, std::string(program_invocation_short_name) +
                                                         ": " + why + "; running in the terminal"))
            return d;
        why += ", and " + whyTerminal;
    } else {
        if (auto d = tty::OpenTtyDriver(why)) return d;
        why = "cannot open display: DISPLAY is not set, and " + why;
    }
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    std::exit(1);
}

}  // namespace pm
