// Raw input from the driver becomes queued messages here.
#include "pm/win/input.h"

#include <algorithm>
#include <cstdlib>

#include "pm/win/a11y.h"
#include "pm/win/anchor.h"
#include "pm/win/focus.h"
#include "pm/win/metrics.h"
#include "pm/win/paint.h"
#include "pm/win/queue.h"
#include "pm/win/window.h"

namespace pm {
namespace {

constexpr int kButtons = 3;

struct Press {
    bool down = false;
    bool motion = false;  // moved past the drag distance: WM_BUTTONxMOTIONSTART was sent
    HWND hwnd = NULLHANDLE;
    POINTL at{0, 0};
};

struct LastPress {  // for the double-click rule
    int button = 0;
    HWND hwnd = NULLHANDLE;
    int64_t time = 0;
    POINTL at{0, 0};
};

struct MoveLoop {
    bool active = false;
    bool keyboard = false;
    HWND frame = NULLHANDLE;
    POINTL grab{0, 0};   // pointer minus frame position (pointer mode)
    POINTL start{0, 0};  // where the frame was, for Esc
    POINTL lastPointer{0, 0};
};

struct InputState {
    POINTL pointer{0, 0};
    Press press[kButtons + 1];
    LastPress last;
    MoveLoop move;
};

InputState& Input() {
    static InputState s;
    return s;
}

// Menu mode, as the menus tell it.
struct MenuModeCalls {
    HWND (*open)() = nullptr;
    void (*close)() = nullptr;
};

MenuModeCalls& Menus() {
    static MenuModeCalls calls;
    return calls;
}

HWND OpenMenu() {
    return Menus().open ? Menus().open() : NULLHANDLE;
}

void CloseMenu() {
    if (Menus().close) Menus().close();
}

ULONG Msg(int button, ULONG first1) {  // first1: the button-1 message of the family
    return first1 + static_cast<ULONG>(button - 1) * 3;  // each family is spaced by 3
}

MPARAM Point(HWND hwnd, POINTL screen) {
    const POINTL o = ScreenOrigin(Find(hwnd));
    return MPFROM2SHORT(screen.x - o.x, screen.y - o.y);
}

void MoveFrameTo(LONG x, LONG y) {
    WinSetWindowPos(Input().move.frame, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}

void EndMove(bool cancel) {
    MoveLoop& m = Input().move;
    if (!m.active) return;
    if (cancel && Find(m.frame)) MoveFrameTo(m.start.x, m.start.y);
    if (CaptureHwnd() && IsAncestorOrSelf(m.frame, CaptureHwnd()))
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    m = MoveLoop{};
    for (Press& p : Input().press) p = Press{};
}

bool MovePointer(POINTL scr) {
    MoveLoop& m = Input().move;
    if (!m.active) return false;
    if (!Find(m.frame)) {
        EndMove(false);
        return false;
    }
    Window* f = Find(m.frame);
    if (m.keyboard) {
        MoveFrameTo(f->x + scr.x - m.lastPointer.x, f->y + scr.y - m.lastPointer.y);
        m.lastPointer = scr;
    } else {
        MoveFrameTo(scr.x - m.grab.x, scr.y - m.grab.y);
    }
    return true;
}

// The window that gets pointer input at scr, which arrived for the driver's window top.
HWND PointerTarget(HWND top, POINTL scr) {
    if (HWND cap = CaptureHwnd()) return cap;
    Window* t = Find(top);
    if (!t || !IsShown(t)) return NULLHANDLE;
    POINTL p{scr.x - t->x, scr.y - t->y};
    if (p.x < 0 || p.y < 0 || p.x >= t->cx || p.y >= t->cy) return NULLHANDLE;
    HWND h = WinWindowFromPoint(top, &p, TRUE);
    return h ? h : top;
}

class CoreInput final : public InputSink {
  public:
    void button(HWND top, int x, int y, int button, bool down, uint32_t kc, int64_t time) override {
        if (button < 1 || button > kButtons) return;
        const POINTL scr = ToScreen(top, x, y);
        Input().pointer = scr;
        MoveLoop& m = Input().move;
        if (m.active) {
            // Pointer mode ends with the release, keyboard mode with a click.
            if ((!m.keyboard && !down) || (m.keyboard && down)) EndMove(false);
            return;
        }
        HWND target = PointerTarget(top, scr);
        if (!target) return;
        if (!CaptureHwnd() && !IsEnabledChain(Find(target))) {
            // The owner of a modal dialog: a press brings the dialog forward instead.
            if (down) ActivateOwnedBy(TopOf(target));
            return;
        }
        const MPARAM mp2 = MPFROM2SHORT(HT_NORMAL, kc);
        Press& p = Input().press[button];
        if (down) {
            const HWND t = TopOf(target);
            if (!CaptureHwnd() && t != ActiveTop()) {
                SetActiveTop(t, true);
                if (!Find(target)) return;
            }
            const Metrics met = CurrentMetrics();
            LastPress& l = Input().last;
            const bool dbl = l.button == button && l.hwnd == target &&
                             time - l.time <= met.dblClickMs &&
                             std::abs(scr.x - l.at.x) <= met.dblClickDx &&
                             std::abs(scr.y - l.at.y) <= met.dblClickDy;
            // The second press of a double click is delivered as the double click only,
            // and a third press starts counting again.
            l = dbl ? LastPress{} : LastPress{button, target, time, scr};
            p = Press{true, false, target, scr};
            PostInput(target, Msg(button, dbl ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN),
                      Point(target, scr), mp2);
            return;
        }
        PostInput(target, Msg(button, WM_BUTTON1UP), Point(target, scr), mp2);
        if (p.down && Find(p.hwnd)) {
            if (p.motion)
                PostInput(p.hwnd, Msg(button, WM_BUTTON1MOTIONEND), Point(p.hwnd, scr), mp2);
            else if (p.hwnd == target)
                PostInput(p.hwnd, Msg(button, WM_BUTTON1CLICK), Point(p.hwnd, scr), mp2);
        }
        p = Press{};
    }

    void motion(HWND top, int x, int y, uint32_t kc, int64_t) override {
        const POINTL scr = ToScreen(top, x, y);
        Input().pointer = scr;
        if (MovePointer(scr)) return;
        const MPARAM mp2 = MPFROM2SHORT(HT_NORMAL, kc);
        HWND target = PointerTarget(top, scr);
        if (target && (CaptureHwnd() || IsEnabledChain(Find(target))))
            PostInput(target, WM_MOUSEMOVE, Point(target, scr), mp2);
        const Metrics met = CurrentMetrics();
        for (int b = 1; b <= kButtons; ++b) {
            Press& p = Input().press[b];
            if (!p.down || p.motion || !Find(p.hwnd)) continue;
            if (std::abs(scr.x - p.at.x) <= met.dragDx && std::abs(scr.y - p.at.y) <= met.dragDy)
                continue;
            p.motion = true;
            Input().last = LastPress{};  // a drag is not the first half of a double click
            PostInput(p.hwnd, Msg(b, WM_BUTTON1MOTIONSTART), Point(p.hwnd, p.at), mp2);
        }
    }

    void wheel(HWND top, int x, int y, int dx, int dy, uint32_t kc) override {
        const POINTL scr = ToScreen(top, x, y);
        Input().pointer = scr;
        if (Input().move.active || (!dx && !dy)) return;
        if ((kc & KC_SHIFT) && !dx) {
            dx = -dy;  // away from the user is to the left
            dy = 0;
        }
        const HWND target = PointerTarget(top, scr);
        if (!target || (!CaptureHwnd() && !IsEnabledChain(Find(target)))) return;
        PostInput(target, WM_PMWHEEL, Point(target, scr),
                  MPFROM2SHORT(static_cast<SHORT>(dx), static_cast<SHORT>(dy)));
    }

    void key(HWND, uint16_t vk, uint16_t ch, uint32_t kc) override {
        if (Input().move.active) {
            MoveKey(vk, kc);
            return;
        }
        HWND target = OpenMenu();
        if (!target) target = FocusHwnd() ? FocusHwnd() : ActiveTop();
        if (!target || (!OpenMenu() && !IsEnabledChain(Find(target)))) return;
        const USHORT fs = static_cast<USHORT>(kc | (vk ? KC_VIRTUALKEY : 0) | (ch ? KC_CHAR : 0));
        PostInput(target, WM_CHAR, MPFROMSH2CH(fs, 1, 0), MPFROM2SHORT(ch, vk));
    }

    void closeRequest(HWND top) override {
        Window* w = Find(top);
        if (!w || (w->style & WS_DISABLED)) return;  // a modal dialog is up
        WinPostMsg(top, WM_CLOSE, MPVOID, MPVOID);
    }

    void moved(HWND top, int x, int y) override {
        Window* w = Find(top);
        if (!w) return;
        w->x = x;
        w->y = y;
        // A dialog checks that it still fits the monitor it came to.
        if (w->kind == TopKind::Dialog) WinSendMsg(top, WM_MOVE, MPVOID, MPVOID);
    }

    void focusChanged(HWND top, bool gained) override { FocusChangedByDriver(top, gained); }

    void exposed(HWND top) override { InvalidateWindow(top, nullptr); }

    void quit() override { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); }
    void accessibilityBus(const char* address) override { AccessibilityBusChanged(address); }
    void accessibilityFromSession() override { AccessibilityFromSession(); }
    void watchedReady() override { AccessibilityReady(); }

    // A pull-down closes (its monitor may be gone); every frame and dialog is told, to
    // come back onto a monitor by its own rule.
    void displayChanged() override {
        CloseMenu();
        for (HWND top : Desktop().children) {
            const Window* t = Find(top);
            if (t && t->kind != TopKind::Popup) WinPostMsg(top, WM_DISPLAYCHANGED, MPVOID, MPVOID);
        }
    }

    // Dialogs (not frames, which keep to their monitors by their own rules) fit
    // themselves to the room they now have.
    void usableAreaChanged(HWND which) override {
        for (HWND top : Desktop().children) {
            const Window* t = Find(top);
            if (t && t->kind == TopKind::Dialog && (!which || which == top))
                WinPostMsg(top, WM_DISPLAYCHANGED, MPVOID, MPVOID);
        }
    }

  private:
    static POINTL ToScreen(HWND top, int x, int y) {
        Window* t = Find(top);
        return t ? POINTL{t->x + x, t->y + y} : POINTL{x, y};
    }

    static void MoveKey(uint16_t vk, uint32_t kc) {
        MoveLoop& m = Input().move;
        if ((kc & KC_KEYUP) || !Find(m.frame)) return;
        if (!m.keyboard) {
            if (vk == VK_ESC) EndMove(true);
            return;
        }
        Window* f = Find(m.frame);
        const Metrics met = CurrentMetrics();
        // Twice the drag distance, and never nothing (a driver in cells drags at once).
        const int step = (kc & KC_CTRL) ? 1 : std::max(1, 2 * met.dragDx);
        switch (vk) {
            case VK_LEFT:
                MoveFrameTo(f->x - step, f->y);
                break;
            case VK_RIGHT:
                MoveFrameTo(f->x + step, f->y);
                break;
            case VK_UP:
                MoveFrameTo(f->x, f->y + step);
                break;
            case VK_DOWN:
                MoveFrameTo(f->x, f->y - step);
                break;
            case VK_ENTER:
            case VK_NEWLINE:
                EndMove(false);
                break;
            case VK_ESC:
                EndMove(true);
                break;
            default:
                break;
        }
    }
};

}  // namespace

[[gnu::hot]] InputSink& CoreSink() {
    static CoreInput sink;
    return sink;
}

POINTL PointerPos() {
    return Input().pointer;
}

MenuModeHooks::MenuModeHooks(HWND (*open)(), void (*close)()) {
    Menus() = MenuModeCalls{open, close};
}

namespace {
const PointerSource kPointer{PointerPos};
}  // namespace

namespace {
void ResetInput() {
    Input() = InputState{};
}
const AnchorReset kReset{ResetInput};
}  // namespace

void StartMoveLoop(HWND frame, POINTL pointer, bool keyboard) {
    Window* f = Find(frame);
    if (!f || Input().move.active) return;
    MoveLoop& m = Input().move;
    m.active = true;
    m.keyboard = keyboard;
    m.frame = frame;
    m.start = POINTL{f->x, f->y};
    m.grab = POINTL{pointer.x - f->x, pointer.y - f->y};
    m.lastPointer = pointer;
    if (keyboard) return;
    WinSetCapture(HWND_DESKTOP, frame);
    MovePointer(Input().pointer);  // catch up with where the pointer is by now
}

bool MoveLoopActive() {
    return Input().move.active;
}

bool ButtonIsDown(int button) {
    return button >= 1 && button <= kButtons && Input().press[button].down;
}

}  // namespace pm
