// stack.h - how much room is left on the calling thread's stack, so that a window
// procedure re-entering WinSendMsg without end gets a failed send instead of a crash.
#ifndef PM_WIN_STACK_H
#define PM_WIN_STACK_H

#include <cstddef>

namespace pm {

// Bytes kept free below the deepest procedure call: enough for the procedure's own
// locals, a driver call and (in a sanitizer build) its larger frames.
constexpr size_t kStackReserve = 256 * 1024;

// False once fewer than kStackReserve bytes (or a quarter of a small stack) are left,
// plus extra: a call that sends messages itself asks for more than the send will.
bool StackHasRoom(size_t extra = 0);

}  // namespace pm

#endif  // PM_WIN_STACK_H
