// Loading sd-bus on first use.
#include "pm/a11y/sdbus.h"

#include <dlfcn.h>

#include <cstdio>

namespace pm::a11y {

// Fills one static table with sd-bus function pointers from libsystemd on the first call and
// remembers the outcome, so later calls return the same table or nullptr.
const SdBus* LoadSdBus() {
    static SdBus bus;
    static int state = 0;  // 0 not tried, 1 loaded, -1 failed
    if (state) return state > 0 ? &bus : nullptr;
    // Set before trying, so each early return below leaves failure recorded: no retry, no repeated
    // message.
    state = -1;
    void* lib = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "accessibility: %s\n", dlerror());
        return nullptr;
    }
// The return here leaves LoadSdBus itself; a partly filled table stays hidden because state is
// still -1.
#define PM_SD_BUS_LOAD(name)                                                 \
    bus.name = reinterpret_cast<decltype(bus.name)>(dlsym(lib, #name));      \
    if (!bus.name) {                                                         \
        std::fprintf(stderr, "accessibility: libsystemd lacks %s\n", #name); \
        return nullptr;                                                      \
    }
    PM_SD_BUS_FUNCTIONS(PM_SD_BUS_LOAD)
#undef PM_SD_BUS_LOAD
    state = 1;
    return &bus;
}

}  // namespace pm::a11y
