// timers.h - window timers: at most one WM_TIMER waiting per timer, no catching up after
// a stall, and a limited number of timers (what the system can still hand out).
#ifndef PM_WIN_TIMERS_H
#define PM_WIN_TIMERS_H

#include <cstdint>

#include "pm/pmwin.h"

namespace pm {

// Earliest deadline of a timer not yet due, or -1 when there is none.
int64_t NextTimerDeadline();
void MarkDueTimers(int64_t nowMs);
// Hands out the WM_TIMER of a due timer that matches the filter.
bool TakeTimer(HWND filter, ULONG first, ULONG last, bool remove, QMSG& out);

}  // namespace pm

#endif  // PM_WIN_TIMERS_H
