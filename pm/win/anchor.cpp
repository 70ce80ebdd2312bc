// The anchor block and the resets every module registers with it.
#include "pm/win/anchor.h"

#include <cstdio>
#include <cstdlib>

#include "pm/win/driver.h"
#include "pm/win/seams.h"

namespace pm {
namespace {

constexpr HAB kAnchor = 1;

// Filled before main by the modules' AnchorReset objects; a fixed table, so registering
// allocates nothing and the table outlives every module's state.
struct Registry {
    static constexpr int kMax = 16;
    void (*resets[kMax])() = {};
    int count = 0;
    bool anchored = false;
};

Registry& Anchor() {
    static Registry r;
    return r;
}

void ResetModules() {
    for (int i = 0; i < Anchor().count; ++i) Anchor().resets[i]();
}

}  // namespace

AnchorReset::AnchorReset(void (*reset)()) {
    Registry& r = Anchor();
    if (r.count == Registry::kMax) {
        std::fputs("pm: too many module resets\n", stderr);
        std::abort();
    }
    r.resets[r.count++] = reset;
}

[[gnu::hot]] bool IsAnchor(HAB hab) {
    return hab == kAnchor && Anchor().anchored;
}

HAB BeginAnchor() {
    ResetModules();
    Anchor().anchored = true;
    CurrentDriver();  // installs the default driver unless one is installed already
    return kAnchor;
}

void ResetCore() {
    ResetModules();
    Anchor().anchored = false;
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinTerminate(HAB hab) {
    if (!IsAnchor(hab)) return FALSE;
    ResetCore();
    return TRUE;
}

}  // extern "C"
