// The bridge's place in the core: the hooks it is told through, and its part in the loop.
#include "pm/win/a11y.h"

#include <algorithm>

#include "pm/win/anchor.h"

namespace pm {
namespace {

struct A11yState {
    std::unique_ptr<AccessibilityBridge> bridge;
    AccessibilityFactory factory = nullptr;
    std::string address;  // the bus the bridge is on
    bool ready = false;   // its descriptor was ready at the last wait
};

A11yState& Bridge() {
    static A11yState s;
    return s;
}

void EndBridge() {
    if (!Bridge().bridge) return;
    Bridge().bridge.reset();
    Bridge().address.clear();
    if (HasDriver()) CurrentDriver().watch(-1, 0);
}

// The bridge goes with the anchor block; the factory stays with the driver.
void ResetA11y() {
    Bridge().bridge.reset();
    Bridge().address.clear();
    Bridge().ready = false;
}
const AnchorReset kReset{ResetA11y};

}  // namespace

[[gnu::hot]] AccessibilityBridge* CurrentAccessibility() {
    return Bridge().bridge.get();
}

void InstallAccessibility(std::unique_ptr<AccessibilityBridge> bridge) {
    EndBridge();
    Bridge().bridge = std::move(bridge);
}

void SetAccessibilityFactory(AccessibilityFactory factory) {
    Bridge().factory = factory;
}

void AccessibilityBusChanged(const char* address) {
    const std::string a = address ? address : "";
    if (Bridge().bridge && a == Bridge().address) return;
    EndBridge();
    if (a.empty() || !Bridge().factory) return;
    Bridge().bridge = Bridge().factory(a.c_str());
    if (Bridge().bridge) Bridge().address = a;
    Bridge().ready = true;  // what connecting read already
}

void AccessibilityFromSession() {
    if (Bridge().bridge || !Bridge().factory) return;
    Bridge().bridge = Bridge().factory(nullptr);
    Bridge().ready = true;
}

[[gnu::hot]] int64_t AccessibilityDeadline(int64_t timerDeadlineMs) {
    AccessibilityBridge* b = Bridge().bridge.get();
    if (!b) return timerDeadlineMs;
    short events = 0;
    const int fd = b->descriptor(events);
    CurrentDriver().watch(fd, events);
    const int64_t after = b->timeoutMs();
    if (after < 0) return timerDeadlineMs;
    const int64_t own = CurrentDriver().nowMs() + after;
    return timerDeadlineMs < 0 ? own : std::min(own, timerDeadlineMs);
}

void AccessibilityReady() {
    Bridge().ready = true;
}

[[gnu::hot]] void AccessibilityAfterWait() {
    AccessibilityBridge* b = Bridge().bridge.get();
    if (!b) return;
    const bool due = Bridge().ready || b->timeoutMs() == 0;
    Bridge().ready = false;
    if (due && !b->dispatch()) EndBridge();
}

}  // namespace pm
