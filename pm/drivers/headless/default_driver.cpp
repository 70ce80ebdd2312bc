// Test executables draw on the headless driver: the current Session's, or a fresh one.
#include "pm/drivers/headless/headless_driver.h"

namespace pm {

std::unique_ptr<Driver> CreateDefaultDriver() {
    auto state = headless::CurrentState();
    if (!state) state = std::make_shared<headless::State>();
    return std::make_unique<headless::HeadlessDriver>(state);
}

}  // namespace pm
