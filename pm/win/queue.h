// queue.h - the one message queue of the program: posted messages, and the order in
// which WinGetMsg/WinPeekMsg hand out posted messages, WM_PAINT and WM_TIMER.
#ifndef PM_WIN_QUEUE_H
#define PM_WIN_QUEUE_H

#include "pm/pmwin.h"

namespace pm {

// Input messages: a WM_MOUSEMOVE replaces one for the same window still waiting at the
// end of the queue, so a burst of motion does not pile up.
void PostInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void RemoveMessagesFor(HWND hwnd);
bool QueueMatches(HWND hwnd, ULONG msg, HWND filter, ULONG first, ULONG last);

// The queue between WinCreateMsgQueue and WinDestroyMsgQueue; anything else is a bad
// handle.
bool IsQueue(HMQ hmq);

}  // namespace pm

#endif  // PM_WIN_QUEUE_H
