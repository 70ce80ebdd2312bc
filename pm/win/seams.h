// seams.h - what the test session sets in the windowing layer: how many timers the
// system can still hand out, an empty desktop when a test ends, and the look of its
// screen.
#ifndef PM_WIN_SEAMS_H
#define PM_WIN_SEAMS_H

namespace pm {

// How many more timers WinStartTimer may start from now on. The default allows 32
// running timers per process.
void SetFreeTimers(int n);

// Drops every window, message, timer and the anchor block without sending anything, so
// the next test starts from nothing whether the last one called WinTerminate or not.
void ResetCore();

// In pixels, draw with FixedLook() (look.h), whose sizes do not follow the font, in place
// of the pixel look; false: the pixel look again.
void UseFixedLook(bool on);

}  // namespace pm

#endif  // PM_WIN_SEAMS_H
