// Test executables draw on the headless driver: the current Session's, or a fresh one.
#include "pm/testing/session.h"
#include "pm/win/driver.h"

namespace pm {

std::unique_ptr<Driver> CreateDefaultDriver() {
    return headless::CreateSessionDriver();
}

}  // namespace pm
