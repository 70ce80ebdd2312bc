// clock.h - the test session's virtual clock and the steps scheduled on it.
//
// Time only moves when the program waits with nothing to do (the headless driver calls
// idle): the clock jumps to the earliest of the wait's deadline (the core's next timer),
// the next step and the end of the run, and runs a step that is due, one per wait.
#ifndef PM_TESTING_CLOCK_H
#define PM_TESTING_CLOCK_H

#include <cstdint>
#include <functional>
#include <vector>

#include "pm/drivers/headless/headless_driver.h"

namespace pm::headless {

class VirtualClock final : public Host {
  public:
    // The run ends at limitMs: from then on every wait asks the program to quit.
    explicit VirtualClock(int64_t limitMs) : limit_(limitMs) {}

    bool idle(int64_t deadlineMs) override;

    // Runs step at an idle point once the clock has reached ms; steps due at the same
    // time run in the order they were scheduled.
    void at(int64_t ms, std::function<void()> step);
    bool stepDue() const { return !steps_.empty() && steps_.back().at <= now; }
    int64_t nextStepAt() const { return steps_.empty() ? -1 : steps_.back().at; }
    // Runs the first step that is due, if any.
    bool runDueStep();

  private:
    struct Step {
        int64_t at;
        uint64_t seq;
        std::function<void()> fn;
    };
    void runNextStep();
    std::vector<Step> steps_;  // the next one last: by time, then by the order scheduled
    uint64_t nextSeq_ = 0;
    int64_t limit_;
    int quitCalls_ = 0;
};

}  // namespace pm::headless

#endif  // PM_TESTING_CLOCK_H
