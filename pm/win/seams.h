// seams.h - what the test session sets in the windowing layer: how many timers the
// system can still hand out, and an empty desktop when a test ends.
#ifndef PM_WIN_SEAMS_H
#define PM_WIN_SEAMS_H

namespace pm {

// How many more timers WinStartTimer may start from now on. The default allows 32
// running timers per process.
void SetFreeTimers(int n);

// Drops every window, message, timer and the anchor block without sending anything, so
// the next test starts from nothing whether the last one called WinTerminate or not.
void ResetCore();

}  // namespace pm

#endif  // PM_WIN_SEAMS_H
