/*
 * Holds the process's single driver in a function-local static that starts empty: CurrentDriver
 * fills it on demand, falling back to NullDriver, while HasDriver only looks and ReleaseDriver
 * empties it again.
 */
#include "pm/win/driver.h"

#include "pm/win/null_driver.h"

namespace pm {
namespace {
[[gnu::hot]] std::unique_ptr<Driver>& Slot() {
    static std::unique_ptr<Driver> driver;
    return driver;
}
}  // namespace

[[gnu::hot]] Driver& CurrentDriver() {
    if (!Slot()) Slot() = CreateDefaultDriver();
    if (!Slot()) Slot() = std::make_unique<NullDriver>();
    return *Slot();
}

bool HasDriver() {
    return Slot() != nullptr;
}

void InstallDriver(std::unique_ptr<Driver> driver) {
    Slot() = std::move(driver);
}

std::unique_ptr<Driver> ReleaseDriver() {
    return std::move(Slot());
}

}  // namespace pm
