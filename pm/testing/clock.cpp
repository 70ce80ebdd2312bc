// The virtual clock: what happens when the program would block.
#include "pm/testing/clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pm::headless {

bool VirtualClock::idle(int64_t deadline) {
    if (runDueStep()) return true;
    int64_t target = deadline < 0 ? limit_ : std::min(deadline, limit_);
    if (!steps_.empty()) target = std::min(target, steps_.front().at);
    if (target > now) now = target;
    if (now >= limit_) {
        // A program that goes on waiting after it was asked to end would never stop.
        if (++quitCalls_ > 1000) {
            std::fprintf(stderr, "headless: the program did not end after the time limit\n");
            std::abort();
        }
        return false;
    }
    runDueStep();
    return true;
}

void VirtualClock::at(int64_t ms, std::function<void()> step) {
    Step st{ms, nextSeq_++, std::move(step)};
    auto pos = std::upper_bound(steps_.begin(), steps_.end(), st, [](const Step& a, const Step& b) {
        return a.at != b.at ? a.at < b.at : a.seq < b.seq;
    });
    steps_.insert(pos, std::move(st));
}

bool VirtualClock::runDueStep() {
    if (!stepDue()) return false;
    auto fn = std::move(steps_.front().fn);
    steps_.erase(steps_.begin());
    fn();
    return true;
}

}  // namespace pm::headless
