// Invalidation, paint rounds and presentation spaces.
#include "pm/win/paint.h"

#include <algorithm>
#include <vector>

#include "pm/win/anchor.h"
#include "pm/win/queue.h"
#include "pm/win/window.h"

namespace pm {
namespace {

struct Round {
    HWND top = NULLHANDLE;
    IRect dirty;
    Canvas* canvas = nullptr;
};

// Small vectors that keep their capacity: once warm, a repaint allocates nothing.
struct PaintState {
    std::vector<PresentationSpace> spaces;
    std::vector<Round> rounds;  // open driver paints, one per top-level window
    HPS nextHps = 0x20000;
};

PaintState& Painting() {
    static PaintState s;
    return s;
}

Round* FindRound(HWND top) {
    for (Round& r : Painting().rounds)
        if (r.top == top) return &r;
    return nullptr;
}

// The part of w that its ancestors leave visible, in top-level coordinates: each cuts
// its children where its class says they show (a frame at its border, or at the view
// of a dialog that shows part of its controls).
[[gnu::hot]] IRect VisibleRect(const Window* w) {
    const POINTL o = TopOrigin(w);
    IRect r{o.x, o.y, w->cx, w->cy};
    for (const Window* c = w; c->parent != HWND_DESKTOP;) {
        const Window* p = Find(c->parent);
        if (!p) break;
        const POINTL po = TopOrigin(p);
        const IRect in = p->data ? p->data->childClip(*p, *c) : IRect{0, 0, p->cx, p->cy};
        r = Intersect(r, IRect{po.x + in.x, po.y + in.y, in.cx, in.cy});
        c = p;
    }
    return r;
}

// Everything waiting to be painted in the window tree under hwnd, top coordinates.
[[gnu::hot]] void Pending(HWND hwnd, IRect& acc, bool& any) {
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return;
    if (w->needsPaint) {
        const POINTL o = TopOrigin(w);
        IRect u{w->update.x + o.x, w->update.y + o.y, w->update.cx, w->update.cy};
        u = Intersect(u, VisibleRect(w));
        acc = any ? Unite(acc, u) : u;
        any = true;
    }
    for (HWND c : w->children) Pending(c, acc, any);
}

[[gnu::hot]] bool FindPaint(HWND hwnd, HWND filter, ULONG first, ULONG last, HWND& out) {
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return false;
    if (w->needsPaint && QueueMatches(hwnd, WM_PAINT, filter, first, last)) {
        out = hwnd;
        return true;
    }
    for (HWND c : w->children)
        if (FindPaint(c, filter, first, last, out)) return true;
    return false;
}

[[gnu::hot]] void EndRound(HWND top) {
    auto& v = Painting().rounds;
    auto it = std::find_if(v.begin(), v.end(), [&](const Round& r) { return r.top == top; });
    if (it == v.end()) return;
    v.erase(it);
    CurrentDriver().endPaint(top);
}

bool HasPending(HWND top) {
    IRect acc{};
    bool any = false;
    Pending(top, acc, any);
    return any;
}

}  // namespace

[[gnu::hot]] PresentationSpace* FindPS(HPS hps) {
    for (PresentationSpace& ps : Painting().spaces)
        if (ps.hps == hps) return &ps;
    return nullptr;
}

[[gnu::hot]] Canvas* CanvasFor(PresentationSpace& ps) {
    Window* top = Find(ps.top);
    if (!top || !IsShown(top) || Empty(ps.clip)) return nullptr;
    Round* r = FindRound(ps.top);
    if (r && !Contains(r->dirty, ps.clip)) {
        EndRound(ps.top);
        r = nullptr;
    }
    if (!r) {
        IRect dirty = ps.clip;
        bool any = true;
        Pending(ps.top, dirty, any);
        dirty = Intersect(dirty, IRect{0, 0, top->cx, top->cy});
        Canvas* canvas = CurrentDriver().beginPaint(ps.top, dirty);
        Painting().rounds.push_back(Round{ps.top, dirty, canvas});
        r = &Painting().rounds.back();
    }
    if (r->canvas) r->canvas->setClip(Intersect(ps.clip, r->dirty));
    return r->canvas;
}

[[gnu::hot]] void InvalidateWindow(HWND hwnd, const IRect* r) {
    Window* w = Find(hwnd);
    if (!w || !IsShown(w) || w->cx <= 0 || w->cy <= 0) return;
    IRect area{0, 0, w->cx, w->cy};
    if (r) area = Intersect(area, *r);
    if (Empty(area)) return;
    w->update = w->needsPaint ? Unite(w->update, area) : area;
    w->needsPaint = true;
    PaintMayBePending() = true;
    for (HWND c : w->children) {
        Window* k = Find(c);
        if (!k) continue;
        const IRect sub{area.x - k->x, area.y - k->y, area.cx, area.cy};
        InvalidateWindow(c, &sub);
    }
}

[[gnu::hot]] bool TakePaint(HWND filter, ULONG first, ULONG last, QMSG& out) {
    if (!PaintMayBePending()) return false;
    for (HWND top : Desktop().children) {
        HWND hwnd = NULLHANDLE;
        if (FindPaint(top, filter, first, last, hwnd)) {
            out = QMSG{};
            out.hwnd = hwnd;
            out.msg = WM_PAINT;
            out.time = static_cast<ULONG>(CurrentDriver().nowMs());
            return true;
        }
    }
    if (filter == NULLHANDLE && first == 0 && last == 0) PaintMayBePending() = false;
    return false;
}

void ValidateWindow(HWND hwnd) {
    if (Window* w = Find(hwnd)) w->needsPaint = false;
}

[[gnu::hot]] void CloseFinishedRounds() {
    auto& v = Painting().rounds;
    for (size_t i = 0; i < v.size();) {
        if (!Find(v[i].top) || !HasPending(v[i].top))
            EndRound(v[i].top);
        else
            ++i;
    }
}

[[gnu::hot]] void CloseAllRounds() {
    while (!Painting().rounds.empty()) EndRound(Painting().rounds.front().top);
}

namespace {
// A window that goes ends its paint; its spaces stay valid handles that draw nothing.
void ForgetPaint(HWND hwnd) {
    EndRound(hwnd);
    for (PresentationSpace& ps : Painting().spaces)
        if (ps.hwnd == hwnd) ps.clip = IRect{};
}
const WindowHooks kHooks{nullptr, ForgetPaint};

void ResetPaint() {
    // Handles go on counting, so a space kept from before is never taken for a new one.
    const HPS next = Painting().nextHps;
    Painting() = PaintState{};
    Painting().nextHps = next;
}
const AnchorReset kReset{ResetPaint};
}  // namespace

}  // namespace pm

using namespace pm;

namespace {

[[gnu::hot]] HPS NewPS(Window* w, IRect clipWindow) {
    PresentationSpace ps;
    ps.hps = Painting().nextHps++;
    ps.hwnd = w->hwnd;
    ps.top = TopOf(w->hwnd);
    ps.origin = TopOrigin(w);
    const IRect c{clipWindow.x + ps.origin.x, clipWindow.y + ps.origin.y, clipWindow.cx,
                  clipWindow.cy};
    ps.clip = Intersect(c, VisibleRect(w));
    Painting().spaces.push_back(ps);
    return ps.hps;
}

}  // namespace

extern "C" {

BOOL APIENTRY WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL) {
    if (hwnd == HWND_DESKTOP) {
        for (HWND top : std::vector<HWND>(Desktop().children)) InvalidateWindow(top, nullptr);
        return TRUE;
    }
    if (!Find(hwnd)) return FALSE;
    if (prcl) {
        const IRect r = FromRectl(*prcl);
        InvalidateWindow(hwnd, &r);
    } else {
        InvalidateWindow(hwnd, nullptr);
    }
    return TRUE;
}

[[gnu::hot]] HPS APIENTRY WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
    Window* w = Find(hwnd);
    if (!w) return NULLHANDLE;
    const IRect area = w->needsPaint ? w->update : IRect{};
    w->needsPaint = false;
    if (prclPaint) *prclPaint = RECTL{area.x, area.y, area.x + area.cx, area.y + area.cy};
    return NewPS(w, area);
}

[[gnu::hot]] BOOL APIENTRY WinEndPaint(HPS hps) {
    auto& v = Painting().spaces;
    auto it =
        std::find_if(v.begin(), v.end(), [&](const PresentationSpace& p) { return p.hps == hps; });
    if (it == v.end()) return FALSE;
    v.erase(it);
    return TRUE;
}

HPS APIENTRY WinGetPS(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return NULLHANDLE;
    return NewPS(w, IRect{0, 0, w->cx, w->cy});
}

BOOL APIENTRY WinReleasePS(HPS hps) {
    PresentationSpace* ps = FindPS(hps);
    if (!ps) return FALSE;
    const HWND top = ps->top;
    WinEndPaint(hps);
    // Drawing outside WM_PAINT is presented when the space is released, unless a paint
    // of that window is still to come and will present it.
    if (FindRound(top) && !HasPending(top)) EndRound(top);
    return TRUE;
}

}  // extern "C"
