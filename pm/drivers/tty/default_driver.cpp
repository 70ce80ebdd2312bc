// The terminal driver as a program's default: the terminal of standard input and
// output, or one line on standard error and exit status 1 when there is none to be had.
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "pm/win/driver.h"
#include "pm/drivers/tty/tty_driver.h"

namespace pm {

std::unique_ptr<Driver> CreateDefaultDriver() {
    std::string why;
    if (auto d = tty::OpenTtyDriver(why)) return d;
    std::fprintf(stderr, "%s: no terminal: %s\n", program_invocation_short_name, why.c_str());
    std::exit(1);
}

}  // namespace pm
