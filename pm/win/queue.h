// queue.h - the one message queue of the program: posted messages, and sending. What
// WinGetMsg/WinPeekMsg hand out (posted messages, WM_PAINT, WM_TIMER) is fetch.cpp's.
#ifndef PM_WIN_QUEUE_H
#define PM_WIN_QUEUE_H

#include "pm/pmwin.h"

namespace pm {

// Input messages: a WM_MOUSEMOVE replaces one for the same window still waiting at the
// end of the queue, so a burst of motion does not pile up.
void PostInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool QueueMatches(HWND hwnd, ULONG msg, HWND filter, ULONG first, ULONG last);
// Hands out the first posted message that matches the filter.
bool TakePosted(HWND filter, ULONG first, ULONG last, bool remove, QMSG& out);

// Where the pointer is on the screen, which each message is stamped with: input, above
// the queue, says so from its own file (`const PointerSource kPointer{PointerPos};`).
struct PointerSource {
    explicit PointerSource(POINTL (*pointer)());
};

// The queue between WinCreateMsgQueue and WinDestroyMsgQueue; anything else is a bad
// handle.
bool IsQueue(HMQ hmq);

}  // namespace pm

#endif  // PM_WIN_QUEUE_H
