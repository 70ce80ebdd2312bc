// The message queue and the calls that send and post messages.
#include "pm/win/queue.h"

#include <algorithm>
#include <deque>

#include "pm/win/anchor.h"
#include "pm/win/stack.h"
#include "pm/win/window.h"

namespace pm {
namespace {

constexpr HMQ kQueue = 1;

struct QueueState {
    std::deque<QMSG> posted;
    bool queued = false;  // between WinCreateMsgQueue and WinDestroyMsgQueue
};

// Where the pointer is, as input tells it (PointerSource).
POINTL (*&Pointer())() {
    static POINTL (*pointer)() = nullptr;
    return pointer;
}

[[gnu::hot]] QueueState& Queue() {
    static QueueState s;
    return s;
}

void ResetQueue() {
    Queue() = QueueState{};
}
const AnchorReset kReset{ResetQueue};

// A WM_QUIT outlives its window: the loop must still end. The rest goes with it.
void RemoveMessagesFor(HWND hwnd) {
    auto& q = Queue().posted;
    for (QMSG& m : q)
        if (m.hwnd == hwnd && m.msg == WM_QUIT) m.hwnd = NULLHANDLE;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const QMSG& m) { return m.hwnd == hwnd; }),
            q.end());
}
const WindowHooks kHooks{nullptr, RemoveMessagesFor};

QMSG Make(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    QMSG q{};
    q.hwnd = hwnd;
    q.msg = msg;
    q.mp1 = mp1;
    q.mp2 = mp2;
    q.time = static_cast<ULONG>(CurrentDriver().nowMs());
    if (Pointer()) q.ptl = Pointer()();
    return q;
}

}  // namespace

bool IsQueue(HMQ hmq) {
    return hmq == kQueue && Queue().queued;
}

[[gnu::hot]] bool QueueMatches(HWND hwnd, ULONG msg, HWND filter, ULONG first, ULONG last) {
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

PointerSource::PointerSource(POINTL (*pointer)()) {
    Pointer() = pointer;
}

[[gnu::hot]] bool TakePosted(HWND filter, ULONG first, ULONG last, bool remove, QMSG& out) {
    auto& q = Queue().posted;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!QueueMatches(it->hwnd, it->msg, filter, first, last)) continue;
        out = *it;
        if (remove) q.erase(it);
        return true;
    }
    return false;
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

[[gnu::hot]] MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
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

}  // extern "C"
