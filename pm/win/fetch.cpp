// Fetching messages: what WinGetMsg and WinPeekMsg hand out next (posted messages,
// WM_PAINT, WM_TIMER), the wait on the driver in between, and WinDispatchMsg.
#include <malloc.h>

#include "pm/win/a11y.h"
#include "pm/win/anchor.h"
#include "pm/win/input.h"
#include "pm/win/paint.h"
#include "pm/win/queue.h"
#include "pm/win/timers.h"
#include "pm/win/window.h"

using namespace pm;

namespace {

// Posted messages first, then WM_PAINT, then WM_TIMER, as the real system orders them.
[[gnu::hot]] bool TakeAny(QMSG& out, HWND filter, ULONG first, ULONG last, bool remove) {
    MarkDueTimers(CurrentDriver().nowMs());
    if (TakePosted(filter, first, last, remove, out)) return true;
    CloseFinishedRounds();
    if (TakePaint(filter, first, last, out)) return true;
    return TakeTimer(filter, first, last, remove, out);
}

// Start-up (the font configuration above all) frees far more heap than it keeps; the
// pages it freed would stay with the process for its whole life. Given back once, when
// the loop first has nothing to do.
[[gnu::hot]] void GiveBackStartupHeap() {
    static bool given = false;
    if (given) return;
    given = true;
    malloc_trim(0);
}

}  // namespace

extern "C" {

[[gnu::hot]] BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst,
                                     ULONG msgLast) {
    // A filter window that is gone would wait for ever for a message that cannot come.
    if (!IsAnchor(hab) || !pqmsg || (hwndFilter && !Find(hwndFilter))) return FALSE;
    for (;;) {
        CollectGarbage();
        if (TakeAny(*pqmsg, hwndFilter, msgFirst, msgLast, true))
            return pqmsg->msg == WM_QUIT ? FALSE : TRUE;
        CloseAllRounds();
        GiveBackStartupHeap();
        CurrentDriver().wait(AccessibilityDeadline(NextTimerDeadline()), CoreSink());
        AccessibilityAfterWait();
    }
}

BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast,
                         ULONG fl) {
    if (!IsAnchor(hab) || !pqmsg || (hwndFilter && !Find(hwndFilter))) return FALSE;
    const bool remove = (fl & PM_REMOVE) != 0;
    if (TakeAny(*pqmsg, hwndFilter, msgFirst, msgLast, remove)) return TRUE;
    Driver& d = CurrentDriver();
    AccessibilityDeadline(-1);
    d.wait(d.nowMs(), CoreSink());  // a poll: input that is there already
    AccessibilityAfterWait();
    return TakeAny(*pqmsg, hwndFilter, msgFirst, msgLast, remove) ? TRUE : FALSE;
}

[[gnu::hot]] MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg) {
    if (!IsAnchor(hab) || !pqmsg) return nullptr;
    Window* w = Find(pqmsg->hwnd);
    if (!w) return nullptr;
    const IRect before = w->update;
    MRESULT r = WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    if (pqmsg->msg == WM_PAINT) {
        // A procedure that ignored WM_PAINT would otherwise get it for ever.
        Window* after = Find(pqmsg->hwnd);
        if (after && after->needsPaint && after->update.x == before.x &&
            after->update.y == before.y && after->update.cx == before.cx &&
            after->update.cy == before.cy)
            ValidateWindow(pqmsg->hwnd);
    }
    return r;
}

}  // extern "C"
