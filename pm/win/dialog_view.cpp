// A dialog's view onto its page, and the scroll bars that move it.
#include "pm/win/dialog_view.h"

#include <algorithm>
#include <map>

#include "pm/win/anchor.h"
#include "pm/win/dialog_units.h"
#include "pm/win/focus.h"
#include "pm/win/frame.h"
#include "pm/win/look.h"
#include "pm/win/paint.h"
#include "pm/win/window.h"

namespace pm {
namespace {

constexpr PCSZ kScrollBarClass = "PmDialogScrollBar";
constexpr int kWheelLines = 3;  // lines a notch of the wheel moves
// An arrow or the track held down scrolls again after a pause, then at a steady rate.
constexpr ULONG kRepeatTimer = 1, kRepeatDelayMs = 400, kRepeatMs = 60;

// The anchor block the classes were registered for: the bars' timers run on it.
HAB& Anchor() {
    static HAB hab = NULLHANDLE;
    return hab;
}

// How a dialog's client area shows its page.
struct View {
    LONG pageCx = 0, pageCy = 0;  // the page: the area the controls are laid out in
    LONG sx = 0, sy = 0;          // how far the view stands right of and below the page's top-left
    IRect area;                   // the view, in the frame's coordinates
    bool scrolls = false;
};

// The views of the dialogs, each kept until its dialog goes.
std::map<HWND, View>& Views() {
    static std::map<HWND, View> views;
    return views;
}

void ForgetView(HWND hwnd) {
    Views().erase(hwnd);
}
const WindowHooks kHooks{nullptr, ForgetView};

void ResetViews() {
    Views().clear();
}
const AnchorReset kReset{ResetViews};

// The view of a dialog, or nullptr for any other window.
View* ViewOf(HWND dlg) {
    if (!Find(dlg)) return nullptr;
    auto it = Views().find(dlg);
    return it == Views().end() ? nullptr : &it->second;
}

POINTL Origin(const View& v) {
    return POINTL{v.area.x - v.sx, v.area.y + v.area.cy - v.pageCy + v.sy};
}

LONG MaxX(const View& v) {
    return std::max<LONG>(v.pageCx - v.area.cx, 0);
}
LONG MaxY(const View& v) {
    return std::max<LONG>(v.pageCy - v.area.cy, 0);
}

// The page's corner went from before to after: the dialog's own controls (not its frame
// controls and scroll bars) go with it.
void MovePage(HWND dlg, POINTL before, POINTL after) {
    Window* d = Find(dlg);
    if (!d || (before.x == after.x && before.y == after.y)) return;
    const std::vector<HWND> kids = d->children;
    for (HWND c : kids)
        if (Window* w = Find(c); w && !IsFrameControl(w->id))
            WinSetWindowPos(c, NULLHANDLE, w->x + after.x - before.x, w->y + after.y - before.y, 0,
                            0, SWP_MOVE);
}

// What a line of the dialog is: its font's height, two average characters across.
POINTL LineOf(HWND dlg) {
    const DialogUnits u = UnitsOf(dlg);
    return POINTL{std::max<LONG>(2 * u.ave, 1), std::max<LONG>(u.height, 1)};
}

void InvalidateBars(HWND dlg) {
    for (ULONG id : {FID_VERTSCROLL, FID_HORZSCROLL})
        if (HWND bar = WinWindowFromID(dlg, id)) InvalidateWindow(bar, nullptr);
}

// Moves the view to (sx, sy), kept on the page; the controls move the other way.
void ScrollTo(HWND dlg, LONG sx, LONG sy) {
    View* v = ViewOf(dlg);
    if (!v) return;
    sx = std::clamp<LONG>(sx, 0, MaxX(*v));
    sy = std::clamp<LONG>(sy, 0, MaxY(*v));
    if (sx == v->sx && sy == v->sy) return;
    const POINTL before = Origin(*v);
    v->sx = sx;
    v->sy = sy;
    const POINTL after = Origin(*v);
    const IRect area = v->area;
    MovePage(dlg, before, after);
    InvalidateWindow(dlg, &area);
    InvalidateBars(dlg);
}

void ScrollBy(HWND dlg, LONG dx, LONG dy) {
    if (View* v = ViewOf(dlg)) ScrollTo(dlg, v->sx + dx, v->sy + dy);
}

// ---- the scroll bar ----

struct BarData : ClassData {
    ScrollBarFace::Part pressed = ScrollBarFace::None;
    LONG grab = 0;  // where along the thumb the pointer holds it
    LONG step = 0;  // what the held arrow or track scrolls by each time
    LONG at = 0;    // where the pointer is along the bar
};

BarData* DataOf(HWND bar) {
    Window* w = Find(bar);
    return w ? w->dataAs<BarData>() : nullptr;
}

bool IsVertical(const Window& bar) {
    return bar.id == FID_VERTSCROLL;
}

// The face of a bar from the view it moves: the thumb is to the track what the view is
// to the page.
ScrollBarFace FaceOf(const Window& bar, const View& v) {
    ScrollBarFace f;
    f.vertical = IsVertical(bar);
    const LONG len = f.vertical ? bar.cy : bar.cx, thick = f.vertical ? bar.cx : bar.cy;
    f.arrow = std::min<LONG>(thick, len / 3);
    const LONG track = len - 2 * f.arrow;
    const LONG page = f.vertical ? v.pageCy : v.pageCx, view = f.vertical ? v.area.cy : v.area.cx;
    const LONG pos = f.vertical ? v.sy : v.sx, max = f.vertical ? MaxY(v) : MaxX(v);
    const LONG least = std::min<LONG>(track, std::max<LONG>(thick / 2, 1));
    f.thumbLen = page > 0 ? std::clamp<LONG>(track * view / page, least, track) : track;
    f.thumb = f.arrow + (max > 0 ? (track - f.thumbLen) * pos / max : 0);
    f.atStart = pos <= 0;
    f.atEnd = pos >= max;
    return f;
}

// The distance along the bar's axis from its start to a point in it.
LONG Along(const Window& bar, MPARAM mp1) {
    const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    return IsVertical(bar) ? bar.cy - 1 - y : x;
}

void PaintBar(HWND hwnd) {
    Window* w = Find(hwnd);
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    View* v = w ? ViewOf(w->parent) : nullptr;
    if (w && v) {
        ScrollBarFace f = FaceOf(*w, *v);
        if (BarData* d = DataOf(hwnd)) f.pressed = d->pressed;
        CurrentLook().scrollBar(hps, w->cx, w->cy, f);
    }
    WinEndPaint(hps);
}

void Press(HWND hwnd, MPARAM mp1) {
    Window* w = Find(hwnd);
    BarData* d = DataOf(hwnd);
    View* v = w ? ViewOf(w->parent) : nullptr;
    if (!w || !d || !v) return;
    const HWND dlg = w->parent;
    const bool vertical = IsVertical(*w);
    const ScrollBarFace f = FaceOf(*w, *v);
    const LONG at = Along(*w, mp1), len = vertical ? w->cy : w->cx;
    const LONG line = vertical ? LineOf(dlg).y : LineOf(dlg).x;
    const LONG page = std::max<LONG>((vertical ? v->area.cy : v->area.cx) - line, line);
    LONG step = 0;
    if (at < f.arrow) {
        d->pressed = ScrollBarFace::Back;
        step = -line;
    } else if (at >= len - f.arrow) {
        d->pressed = ScrollBarFace::Forward;
        step = line;
    } else if (at >= f.thumb && at < f.thumb + f.thumbLen) {
        d->pressed = ScrollBarFace::Thumb;
        d->grab = at - f.thumb;
    } else {
        d->pressed = ScrollBarFace::Track;
        step = at < f.thumb ? -page : page;
    }
    d->step = step;
    d->at = at;
    WinSetCapture(HWND_DESKTOP, hwnd);
    InvalidateWindow(hwnd, nullptr);
    if (!step) return;
    ScrollBy(dlg, vertical ? 0 : step, vertical ? step : 0);
    WinStartTimer(Anchor(), hwnd, kRepeatTimer, kRepeatDelayMs);
}

// Held down: the arrow scrolls on; the track does until the thumb reaches the pointer.
void Repeat(HWND hwnd) {
    Window* w = Find(hwnd);
    BarData* d = DataOf(hwnd);
    View* v = w ? ViewOf(w->parent) : nullptr;
    if (!w || !d || !v || !d->step || d->pressed == ScrollBarFace::None) {
        WinStopTimer(Anchor(), hwnd, kRepeatTimer);
        return;
    }
    if (d->pressed == ScrollBarFace::Track) {
        const ScrollBarFace f = FaceOf(*w, *v);
        if (d->step < 0 ? d->at >= f.thumb : d->at < f.thumb + f.thumbLen) return;
    }
    const bool vertical = IsVertical(*w);
    ScrollBy(w->parent, vertical ? 0 : d->step, vertical ? d->step : 0);
    WinStartTimer(Anchor(), hwnd, kRepeatTimer, kRepeatMs);
}

// The thumb follows the pointer; the view follows the thumb.
void Drag(HWND hwnd, MPARAM mp1) {
    Window* w = Find(hwnd);
    BarData* d = DataOf(hwnd);
    View* v = w ? ViewOf(w->parent) : nullptr;
    if (w && d) d->at = Along(*w, mp1);
    if (!w || !d || !v || d->pressed != ScrollBarFace::Thumb) return;
    const bool vertical = IsVertical(*w);
    const ScrollBarFace f = FaceOf(*w, *v);
    const LONG len = vertical ? w->cy : w->cx;
    const LONG room = len - 2 * f.arrow - f.thumbLen;  // how far the thumb can travel
    if (room <= 0) return;
    const LONG thumb = std::clamp<LONG>(Along(*w, mp1) - d->grab - f.arrow, 0, room);
    const LONG max = vertical ? MaxY(*v) : MaxX(*v);
    const LONG pos = (thumb * max + room / 2) / room;
    ScrollTo(w->parent, vertical ? v->sx : pos, vertical ? pos : v->sy);
}

void Release(HWND hwnd) {
    BarData* d = DataOf(hwnd);
    if (!d || d->pressed == ScrollBarFace::None) return;
    d->pressed = ScrollBarFace::None;
    WinStopTimer(Anchor(), hwnd, kRepeatTimer);
    if (CaptureHwnd() == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    InvalidateWindow(hwnd, nullptr);
}

MRESULT EXPENTRY ScrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    switch (msg) {
        case WM_CREATE:
            w->data = std::make_unique<BarData>();
            return nullptr;
        case WM_PAINT:
            PaintBar(hwnd);
            return nullptr;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:  // a quick second click scrolls again
            Press(hwnd, mp1);
            return MRFROMSHORT(TRUE);
        case WM_MOUSEMOVE:
            Drag(hwnd, mp1);
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1UP:
            Release(hwnd);
            return MRFROMSHORT(TRUE);
        case WM_TIMER:
            if (SHORT1FROMMP(mp1) == kRepeatTimer) Repeat(hwnd);
            return nullptr;
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_SCROLLBAR);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// A bar along one side of the view, made, placed or removed as the view needs.
void PlaceBar(HWND dlg, ULONG id, bool wanted, IRect r) {
    HWND bar = WinWindowFromID(dlg, id);
    if (!wanted) {
        if (bar) WinDestroyWindow(bar);
        return;
    }
    if (!bar) {
        bar = WinCreateWindow(dlg, kScrollBarClass, "", WS_VISIBLE, r.x, r.y, r.cx, r.cy, dlg,
                              HWND_TOP, id, nullptr, nullptr);
        return;
    }
    WinSetWindowPos(bar, HWND_TOP, r.x, r.y, r.cx, r.cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
    InvalidateWindow(bar, nullptr);
}

// The focus moved: where it went into a dialog that scrolls, bring it into view.
void OnFocus(HWND hwnd) {
    const HWND top = TopOf(hwnd);
    if (top != hwnd && DialogScrolls(top)) ShowInDialogView(top, hwnd);
}

}  // namespace

void RegisterDialogViewClasses(HAB hab) {
    Anchor() = hab;
    WinRegisterClass(hab, kScrollBarClass, ScrollBarProc, 0, 0);
    SetFocusWatcher(OnFocus);
}

void AddDialogView(HWND dlg) {
    if (Find(dlg)) Views()[dlg] = View{};
}

void SetDialogPage(HWND dlg, LONG cx, LONG cy) {
    Window* w = Find(dlg);
    View* view = ViewOf(dlg);
    if (!w || !view) return;
    const POINTL before = Origin(*view);
    RECTL r{0, 0, cx, cy};
    WinCalcFrameRect(dlg, &r, FALSE);
    View& v = *view;
    v = View{};
    v.pageCx = cx;
    v.pageCy = cy;
    v.area = IRect{static_cast<int>(-r.xLeft), static_cast<int>(-r.yBottom), cx, cy};
    if (FrameData* fd = w->dataAs<FrameData>()) fd->view = IRect{};
    PlaceBar(dlg, FID_VERTSCROLL, false, {});
    PlaceBar(dlg, FID_HORZSCROLL, false, {});
    const POINTL after = Origin(v);
    MovePage(dlg, before, after);
    WinSetWindowPos(dlg, NULLHANDLE, 0, 0, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_SIZE);
}

namespace {

// What a dialog needs on a display: its frame's size, and which bars.
struct Fit {
    LONG cx = 0, cy = 0;
    bool across = false, down = false;  // a horizontal bar, a vertical bar
};

Fit FitOn(const Window& w, const View& v, const RECTL& display) {
    const int b = FrameBorderWidth(&w), th = FrameTitleHeight(&w);
    const int sb = std::max(CurrentMetrics().scrollBar, 1);
    const LONG dcx = display.xRight - display.xLeft, dcy = display.yTop - display.yBottom;
    const LONG fullCx = v.pageCx + 2 * b, fullCy = v.pageCy + 2 * b + th;
    // A bar along one side takes room from the other.
    Fit f;
    f.across = fullCx > dcx;
    f.down = fullCy > dcy;
    if (f.across && !f.down) f.down = fullCy + sb > dcy;
    if (f.down && !f.across) f.across = fullCx + sb > dcx;
    f.cx = std::min<LONG>(fullCx + (f.down ? sb : 0), dcx);
    f.cy = std::min<LONG>(fullCy + (f.across ? sb : 0), dcy);
    return f;
}

}  // namespace

POINTL FittedDialogSize(HWND dlg, const RECTL& display) {
    Window* w = Find(dlg);
    View* v = ViewOf(dlg);
    if (!w || !v) return POINTL{0, 0};
    const Fit f = FitOn(*w, *v, display);
    return POINTL{f.cx, f.cy};
}

void FitDialogView(HWND dlg, const RECTL& display) {
    Window* w = Find(dlg);
    View* v = ViewOf(dlg);
    if (!w || !v) return;
    const int b = FrameBorderWidth(w), th = FrameTitleHeight(w);
    const int sb = std::max(CurrentMetrics().scrollBar, 1);  // as FitOn has it
    const Fit fit = FitOn(*w, *v, display);
    const LONG cx = fit.cx, cy = fit.cy;
    const bool across = fit.across, down = fit.down;
    const POINTL before = Origin(*v);
    v->scrolls = across || down;
    if (v->scrolls) {
        const int hb = across ? sb : 0, vb = down ? sb : 0;
        v->area = IRect{b, b + hb, std::max<int>(static_cast<int>(cx) - 2 * b - vb, 1),
                        std::max<int>(static_cast<int>(cy) - 2 * b - th - hb, 1)};
    } else {
        v->area = IRect{b, b, static_cast<int>(v->pageCx), static_cast<int>(v->pageCy)};
    }
    v->sx = std::clamp<LONG>(v->sx, 0, MaxX(*v));
    v->sy = std::clamp<LONG>(v->sy, 0, MaxY(*v));
    const IRect a = v->area;
    if (FrameData* fd = w->dataAs<FrameData>()) fd->view = v->scrolls ? a : IRect{};
    const POINTL after = Origin(*v);
    MovePage(dlg, before, after);
    WinSetWindowPos(dlg, NULLHANDLE, 0, 0, cx, cy, SWP_SIZE);
    PlaceBar(dlg, FID_VERTSCROLL, down, IRect{a.x + a.cx, a.y, sb, a.cy});
    PlaceBar(dlg, FID_HORZSCROLL, across, IRect{a.x, a.y - sb, a.cx, sb});
    InvalidateWindow(dlg, nullptr);
    // Smaller than before: the focus stays in view.
    const HWND focus = FocusHwnd();
    if (focus && focus != dlg && IsAncestorOrSelf(dlg, focus)) ShowInDialogView(dlg, focus);
}

POINTL DialogPageOrigin(HWND dlg) {
    View* v = ViewOf(dlg);
    return v ? Origin(*v) : POINTL{0, 0};
}

bool DialogScrolls(HWND dlg) {
    View* v = ViewOf(dlg);
    return v && v->scrolls;
}

void ShowInDialogView(HWND dlg, HWND hwnd) {
    View* v = ViewOf(dlg);
    if (!v || !v->scrolls) return;
    Window* c = Find(hwnd);
    while (c && c->parent != dlg) c = Find(c->parent);  // the control of dlg holding it
    if (!c || IsFrameControl(c->id)) return;
    const IRect a = v->area;
    LONG dx = 0, dy = 0;
    // Right and down first, so that the left and top edges win where it is too large.
    if (c->x + c->cx > a.x + a.cx) dx = c->x + c->cx - (a.x + a.cx);
    if (c->x - dx < a.x) dx = c->x - a.x;
    if (c->y < a.y) dy = a.y - c->y;
    if (c->y + dy + c->cy > a.y + a.cy) dy = a.y + a.cy - (c->y + c->cy);
    ScrollBy(dlg, dx, dy);
}

bool HandleDialogViewKey(HWND dlg, USHORT vk, USHORT fs, bool arrowsFree) {
    View* v = ViewOf(dlg);
    if (!v || !v->scrolls || (fs & KC_KEYUP) || (fs & KC_ALT)) return false;
    const POINTL line = LineOf(dlg);
    const LONG page = std::max<LONG>(v->area.cy - line.y, line.y);
    switch (vk) {
        case VK_PAGEUP:
            ScrollBy(dlg, 0, -page);
            return true;
        case VK_PAGEDOWN:
            ScrollBy(dlg, 0, page);
            return true;
        case VK_HOME:
            ScrollTo(dlg, 0, 0);
            return true;
        case VK_END:
            ScrollTo(dlg, 0, MaxY(*v));
            return true;
        case VK_UP:
        case VK_DOWN:
            if (!arrowsFree) return false;
            ScrollBy(dlg, 0, vk == VK_UP ? -line.y : line.y);
            return true;
        case VK_LEFT:
        case VK_RIGHT:
            if (!arrowsFree) return false;
            ScrollBy(dlg, vk == VK_LEFT ? -line.x : line.x, 0);
            return true;
        default:
            return false;
    }
}

bool HandleDialogWheel(HWND dlg, SHORT dx, SHORT dy) {
    if (!DialogScrolls(dlg)) return false;
    const POINTL line = LineOf(dlg);
    ScrollBy(dlg, dx * kWheelLines * line.x, -dy * kWheelLines * line.y);
    return true;
}

}  // namespace pm
