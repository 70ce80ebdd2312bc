// The programs' default driver: the first of kChoices, in their order, that can be had
// (X11 when $DISPLAY names a display, else the terminal of standard input and output, so
// that an empty DISPLAY runs the program in the terminal); else one line on standard
// error naming what each one misses, and exit status 1. On X11 a screen reader can reach
// the program: its bridge starts when the session's bus is there.
//
// A driver that was asked for and cannot be had (a tmux session that outlived its X
// session keeps a DISPLAY that names nothing) leaves the next: the program runs there,
// after one line saying why, written before a terminal is taken over so that it stays on
// the shell's screen.
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "pm/a11y/atspi.h"
#include "pm/drivers/tty/tty_driver.h"
#include "pm/drivers/x11/x11_driver.h"
#include "pm/win/a11y.h"
#include "pm/win/driver.h"

namespace pm {
namespace {

struct Choice {
    const char* place;  // where the program runs with it: "running <place>"
    // Whether the user's environment asks for it at all; when not, why is what it misses.
    bool (*wanted)(std::string& why);
    // The driver, or nullptr with why. sayFirst: a line for standard error once the
    // driver is sure to be had, before it takes its screen over.
    std::unique_ptr<Driver> (*open)(std::string& why, const std::string& sayFirst);
};

bool DisplayNamed(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    why = "cannot open display: DISPLAY is not set";
    return false;
}

bool AlwaysWanted(std::string&) {
    return true;
}

std::unique_ptr<Driver> OpenX11(std::string& why, const std::string& sayFirst) {
    auto d = x11::OpenX11Driver(why);
    if (!d) return nullptr;
    if (!sayFirst.empty()) std::fprintf(stderr, "%s\n", sayFirst.c_str());
    SetAccessibilityFactory(&a11y::OpenAtspiBridge);
    return d;
}

std::unique_ptr<Driver> OpenTerminal(std::string& why, const std::string& sayFirst) {
    return tty::OpenTtyDriver(why, sayFirst);
}

// Tried in this order; pm/drivers/README.md says what else a new driver takes.
constexpr Choice kChoices[] = {
    {"on the display", DisplayNamed, OpenX11},
    {"in the terminal", AlwaysWanted, OpenTerminal},
};

}  // namespace

std::unique_ptr<Driver> CreateDefaultDriver() {
    const std::string program = program_invocation_short_name;
    std::string why;      // what each driver before this one missed, joined
    std::string refusal;  // why the last one asked for could not be had
    for (const Choice& c : kChoices) {
        std::string missing;
        if (c.wanted(missing)) {
            const std::string say =
                refusal.empty() ? "" : program + ": " + refusal + "; running " + c.place;
            if (auto d = c.open(missing, say)) return d;
            refusal = missing;
        }
        why += (why.empty() ? "" : ", and ") + missing;
    }
    std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
    std::exit(1);
}

}  // namespace pm
