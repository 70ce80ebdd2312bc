// Window timers on the driver's clock.
#include "pm/win/timers.h"

#include <algorithm>
#include <vector>

#include "pm/win/anchor.h"
#include "pm/win/driver.h"
#include "pm/win/queue.h"
#include "pm/win/seams.h"
#include "pm/win/window.h"

namespace pm {
namespace {

constexpr int kDefaultTimers = 32;

struct Timer {
    HWND hwnd;
    ULONG id;
    int64_t period;
    int64_t due;
    bool pending;  // its WM_TIMER waits to be taken
};

struct TimerTable {
    std::vector<Timer> list;
    int limit = kDefaultTimers;
    ULONG nextQueueId = 0x1000;
};

TimerTable& Timers() {
    static TimerTable t;
    return t;
}

Timer* Lookup(HWND hwnd, ULONG id) {
    for (Timer& t : Timers().list)
        if (t.hwnd == hwnd && t.id == id) return &t;
    return nullptr;
}

}  // namespace

void SetFreeTimers(int n) {
    Timers().limit = static_cast<int>(Timers().list.size()) + std::max(n, 0);
}

[[gnu::hot]] int64_t NextTimerDeadline() {
    int64_t best = -1;
    for (const Timer& t : Timers().list)
        if (!t.pending && (best < 0 || t.due < best)) best = t.due;
    return best;
}

[[gnu::hot]] void MarkDueTimers(int64_t now) {
    for (Timer& t : Timers().list) {
        if (t.pending || now < t.due) continue;
        t.pending = true;
        // Late by more than a period (a stall, a long modal loop): carry on from now
        // instead of delivering the missed ticks in a burst.
        t.due += t.period;
        if (t.due <= now) t.due = now + t.period;
    }
}

[[gnu::hot]] bool TakeTimer(HWND filter, ULONG first, ULONG last, bool remove, QMSG& out) {
    for (Timer& t : Timers().list) {
        if (!t.pending || !QueueMatches(t.hwnd, WM_TIMER, filter, first, last)) continue;
        out = QMSG{};
        out.hwnd = t.hwnd;
        out.msg = WM_TIMER;
        out.mp1 = MPFROMSHORT(t.id);
        out.time = static_cast<ULONG>(CurrentDriver().nowMs());
        if (remove) t.pending = false;
        return true;
    }
    return false;
}

namespace {
// A window's timers go with it.
void RemoveTimersFor(HWND hwnd) {
    auto& l = Timers().list;
    l.erase(std::remove_if(l.begin(), l.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
            l.end());
}
const WindowHooks kHooks{nullptr, RemoveTimersFor};

void ResetTimers() {
    Timers().list.clear();
}  // the limit is the driver's, it stays
const AnchorReset kReset{ResetTimers};
}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    if (!IsAnchor(hab) || (hwnd != NULLHANDLE && !Find(hwnd))) return 0;
    const int64_t now = CurrentDriver().nowMs();
    const int64_t period = std::max<int64_t>(dtTimeout, 1);
    if (hwnd == NULLHANDLE) idTimer = Timers().nextQueueId++;
    if (Timer* t = Lookup(hwnd, idTimer)) {  // restarting resets it
        t->period = period;
        t->due = now + period;
        t->pending = false;
        return idTimer ? idTimer : TRUE;
    }
    if (static_cast<int>(Timers().list.size()) >= Timers().limit) return 0;
    Timers().list.push_back(Timer{hwnd, idTimer, period, now + period, false});
    return idTimer ? idTimer : TRUE;
}

BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer) {
    if (!IsAnchor(hab)) return FALSE;
    auto& l = Timers().list;
    for (auto it = l.begin(); it != l.end(); ++it) {
        if (it->hwnd == hwnd && it->id == idTimer) {
            l.erase(it);  // its waiting WM_TIMER goes with it
            return TRUE;
        }
    }
    return FALSE;
}

}  // extern "C"
