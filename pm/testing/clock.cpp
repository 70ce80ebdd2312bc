// The virtual clock: what happens when the program would block.
#include "pm/testing/clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pm::headless {

bool VirtualClock::idle(int64_t deadline) {
    if (!stepDue()) {
        int64_t target = deadline < 0 ? limit_ : std::min(deadline, limit_);
        if (!steps_.empty()) target = std::min(target, steps_.back().at);
        if (target > now) now = target;
        if (now >= limit_) {
            // A program that goes on waiting after it was asked to end would never stop.
            if (++quitCalls_ > 1000) {
                std::fprintf(stderr, "headless: the program did not end after the time limit\n");
                std::abort();
            }
            return false;
        }
        if (!stepDue()) return true;
    }
    runNextStep();
    return true;
}

void VirtualClock::at(int64_t ms, std::function<void()> step) {
    Step st{ms, nextSeq_++, std::move(step)};
    // Before every step that comes later than it, after every one that comes sooner.
    auto pos = std::upper_bound(steps_.begin(), steps_.end(), st, [](const Step& a, const Step& b) {
        return a.at != b.at ? a.at > b.at : a.seq > b.seq;
    });
    steps_.insert(pos, std::move(st));
}

bool VirtualClock::runDueStep() {
    if (!stepDue()) return false;
    runNextStep();
    return true;
}

void VirtualClock::runNextStep() {
    auto fn = std::move(steps_.back().fn);
    steps_.pop_back();
    fn();
}

}  // namespace pm::headless
