// The message queue and the calls that send, post and fetch messages.
#include "pm/win/queue.h"

#include <malloc.h>

#include <algorithm>
#include <deque>

#include "pm/win/a11y.h"
#include "pm/win/anchor.h"
#include "pm/win/input.h"
#include "pm/win/paint.h"
#include "pm/win/stack.h"
#include "pm/win/timers.h"
#include "pm/win/window.h"

namespace pm {
namespace {

constexpr HMQ kQueue = 1;

struct QueueState {
    std::deque<QMSG> posted;
    bool queued = false;  // between WinCreateMsgQueue and WinDestroyMsgQueue
};

QueueState& Queue() {
    static QueueState s;
    return s;
}

void ResetQueue() {
    Queue() = QueueState{};
}
const AnchorReset kReset{ResetQueue};

QMSG Make(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    QMSG q{};
    q.hwnd = hwnd;
    q.msg = msg;
    q.mp1 = mp1;
    q.mp2 = mp2;
    q.time = static_cast<ULONG>(CurrentDriver().nowMs());
    q.ptl = PointerPos();
    return q;
}

// Posted messages first, then WM_PAINT, then WM_TIMER, as the real system orders them.
bool TakeAny(QMSG& out, HWND filter, ULONG first, ULONG last, bool remove) {
    MarkDueTimers(CurrentDriver().nowMs());
    auto& q = Queue().posted;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!QueueMatches(it->hwnd, it->msg, filter, first, last)) continue;
        out = *it;
        if (remove) q.erase(it);
        return true;
    }
    CloseFinishedRounds();
    if (TakePaint(filter, first, last, out)) return true;
    return TakeTimer(filter, first, last, remove, out);
}

// Start-up (the font configuration above all) frees far more heap than it keeps; the
// pages it freed would stay with the process for its whole life. Given back once, when
// the loop first has nothing to do.
void GiveBackStartupHeap() {
    static bool given = false;
    if (given) return;
    given = true;
    malloc_trim(0);
}

}  // namespace

bool IsQueue(HMQ hmq) {
    return hmq == kQueue && Queue().queued;
}

bool QueueMatches(HWND hwnd, ULONG msg, HWND filter, ULONG first, ULONG last) {
    if (msg == WM_QUIT) return true;  // never filtered away, so a loop can always end
    if (filter && filter != hwnd && !IsAncestorOrSelf(filter, hwnd)) return false;
    if (first == 0 && last == 0) return true;
    return msg >= first && msg <= last;
}

void PostInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto& q = Queue().posted;
    if (msg == WM_MOUSEMOVE && !q.empty() && q.back().msg == WM_MOUSEMOVE &&
        q.back().hwnd == hwnd) {
        q.back() = Make(hwnd, msg, mp1, mp2);
        return;
    }
    q.push_back(Make(hwnd, msg, mp1, mp2));
}

void RemoveMessagesFor(HWND hwnd) {
    auto& q = Queue().posted;
    // A WM_QUIT outlives its window: the loop must still end.
    for (QMSG& m : q)
        if (m.hwnd == hwnd && m.msg == WM_QUIT) m.hwnd = NULLHANDLE;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const QMSG& m) { return m.hwnd == hwnd; }),
            q.end());
}

}  // namespace pm

using namespace pm;

extern "C" {

HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG) {
    if (!IsAnchor(hab)) return NULLHANDLE;
    Queue().queued = true;
    return kQueue;
}

BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq) {
    if (!IsQueue(hmq)) return FALSE;
    for (HWND top : std::vector<HWND>(Desktop().children)) WinDestroyWindow(top);
    ResetQueue();
    return TRUE;
}

BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (hwnd != NULLHANDLE && !Find(hwnd)) return FALSE;
    Queue().posted.push_back(Make(hwnd, msg, mp1, mp2));
    return TRUE;
}

MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    if (!w || !w->proc) return nullptr;
    // A procedure that keeps sending to itself ends with a failed send, not a crash.
    if (!StackHasRoom()) return nullptr;
    const PFNWP proc = w->proc;  // w may be gone once the procedure returns
    ++CallDepth();
    MRESULT r = proc(hwnd, msg, mp1, mp2);
    if (--CallDepth() == 0) CollectGarbage();
    return r;
}

BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast) {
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

MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg) {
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
