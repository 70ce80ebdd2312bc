// The button class: pressing, checking, notifying the owner, and drawing.
#include "pm/win/button.h"

#include <algorithm>
#include <memory>
#include <string>

#include "pm/win/a11y.h"
#include "pm/win/dialog_nav.h"
#include "pm/win/look.h"
#include "pm/win/window.h"

namespace pm {
namespace {

// Implements the button window class for push buttons, check boxes and radio buttons.
// ButtonWndProc turns pointer, keyboard and BM_ messages into changes of the ButtonData that
// WM_CREATE attaches, and a completed press into one call of Click, which updates the check state
// and tells the owner. SetHilite and SetCheck alone write the two drawn fields and repaint only on
// a change; Paint then draws from the data, the style and the current focus. Calls that reach
// other windows may destroy the button, so handles and data are looked up again or copied
// beforehand.
struct ButtonData : ClassData {
    USHORT check = 0;        // 0 clear, 1 checked, 2 indeterminate
    bool hilite = false;     // drawn pressed
    // Separate from hilite: with the pointer dragged off the button, tracking stays true while
    // hilite is false.
    bool tracking = false;   // button 1 went down here; the pointer is captured
    bool spaceDown = false;  // Space went down here; its release clicks
};

enum class Kind { Push, Check, Radio };

ULONG Primary(ULONG style) {
    return style & BS_PRIMARYSTYLES;
}

// Any style not listed counts as a push button. ButtonInfo in a11y_view.cpp sorts the styles the
// same way, so a new kind has to go into both.
Kind KindOf(ULONG style) {
    switch (Primary(style)) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return Kind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return Kind::Radio;
        default:
            return Kind::Push;
    }
}

ButtonData* Data(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->dataAs<ButtonData>() : nullptr;
}

// The window that hears of clicks: the owner if one is set, else the parent.
HWND Owner(const Window* w) {
    return w->owner ? w->owner : w->parent;
}

void SetHilite(HWND hwnd, bool on) {
    ButtonData* d = Data(hwnd);
    // Pointer moves call this each time while tracking; without the comparison every move would
    // repaint.
    if (!d || d->hilite == on) return;
    d->hilite = on;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Returns the state before the change, which BM_SETCHECK passes on as its answer.
USHORT SetCheck(HWND hwnd, USHORT state) {
    ButtonData* d = Data(hwnd);
    if (!d) return 0;
    const USHORT old = d->check;
    if (old != state) {
        d->check = state;
        WinInvalidateRect(hwnd, nullptr, FALSE);
        // Told after the new state is stored, so a bridge that asks with BM_QUERYCHECK at once
        // reads the new value.
        if (AccessibilityBridge* a = CurrentAccessibility()) a->stateChanged(hwnd);
    }
    return old;
}

// Clears the other radio buttons of hwnd's WS_GROUP group among its siblings.
void ClearGroup(HWND hwnd, HWND parent) {
    // items and nav run in parallel: index j means the same control in both.
    const std::vector<HWND> items = DialogItems(parent);
    const std::vector<NavItem> nav = Snapshot(items);
    const int i = IndexOf(items, hwnd);
    if (i < 0) return;
    // GroupEnd is one past the last member. The others are cleared with BM_SETCHECK and not by a
    // click, so the owner gets no BN_CLICKED for them.
    for (int j = GroupStart(nav, i); j < GroupEnd(nav, i); ++j)
        if (j != i && (nav[static_cast<size_t>(j)].code & DLGC_RADIOBUTTON))
            WinSendMsg(items[static_cast<size_t>(j)], BM_SETCHECK, MPFROMSHORT(0), MPVOID);
}

// What a click does: the automatic kinds change their own state first, then the owner
// hears of it. A plain or 3-state box shows only what the program sets.
void Click(HWND hwnd) {
    Window* w = Find(hwnd);
    ButtonData* d = Data(hwnd);
    if (!w || !d) return;
    // Copied now because ClearGroup sends messages, after which w may no longer be valid.
    const ULONG style = w->style;
    const USHORT id = w->id;
    const HWND owner = Owner(w);
    const HWND parent = w->parent;
    switch (Primary(style)) {
        case BS_AUTOCHECKBOX:
            // Any state but 0 goes to 0, so a box the program set to 2 is cleared by the next
            // click.
            SetCheck(hwnd, d->check ? 0 : 1);
            break;
        case BS_AUTO3STATE:
            // Cycles 0, 1, 2 and back: (2 + 1) % 3 is 0.
            SetCheck(hwnd, static_cast<USHORT>((d->check + 1) % 3));
            break;
        case BS_AUTORADIOBUTTON:
            // On a button already checked this changes nothing, but the owner is still notified
            // below.
            SetCheck(hwnd, 1);
            ClearGroup(hwnd, parent);
            break;
        default:
            break;
    }
    if (KindOf(style) == Kind::Push) {
        // Posted, as a menu command is: the button finishes its own release first.
        const ULONG msg = (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND
                          : (style & BS_HELP)     ? WM_HELP
                                                  : WM_COMMAND;
        WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    } else {
        // Sent, so the owner has dealt with it before Click returns and can already query the new
        // check state. It may destroy the button, so nothing is touched afterwards.
        WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), MPFROMHWND(hwnd));
    }
}

bool Inside(const Window* w, MPARAM mp1) {
    // With the pointer captured, positions left of or below the button arrive too. Read as signed,
    // 65531 is -5 and fails the test; unsigned it would be a large coordinate.
    const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const auto y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    // The far edges are exclusive: a width of 80 takes x from 0 to 79.
    return x >= 0 && y >= 0 && x < w->cx && y < w->cy;
}

bool IsSpace(MPARAM mp1, MPARAM mp2) {
    // True for press and release alike; the caller tells them apart by KC_KEYUP. With Alt or Ctrl
    // held the key is not the button's and goes to the default procedure.
    const USHORT fs = SHORT1FROMMP(mp1);
    if (fs & (KC_ALT | KC_CTRL)) return false;
    return ((fs & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) ||
           (!(fs & KC_VIRTUALKEY) && (fs & KC_CHAR) && SHORT1FROMMP(mp2) == ' ');
}

ULONG DlgCode(ULONG style) {
    switch (KindOf(style)) {
        case Kind::Check:
            return DLGC_BUTTON | DLGC_CHECKBOX;
        case Kind::Radio:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        default:
            return DLGC_BUTTON | DLGC_PUSHBUTTON | ((style & BS_DEFAULT) ? DLGC_DEFAULT : 0);
    }
}

// A push button looks like the default one when it has the focus, or when it is the
// dialog's default button and no other push button has the focus.
bool LooksDefault(const Window* w) {
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus == w->hwnd) return true;
    if (!(w->style & BS_DEFAULT)) return false;
    Window* f = Find(focus);
    // Only another push button with the same parent takes the look away. With the focus on a check
    // box the default button keeps it; with the focus on Cancel, Cancel has it instead.
    return !(f && f != w && f->parent == w->parent && IsClass(f, WC_BUTTON) &&
             KindOf(f->style) == Kind::Push);
}

// Push buttons of the same dialog show the default look in turn as the focus moves.
void RefreshPushButtons(HWND parent) {
    Window* p = Find(parent);
    if (!p) return;
    for (HWND c : p->children) {
        Window* b = Find(c);
        if (b && IsClass(b, WC_BUTTON) && KindOf(b->style) == Kind::Push)
            WinInvalidateRect(c, nullptr, FALSE);
    }
}

void Paint(HWND hwnd) {
    RECTL dirty;
    // Begun before the lookups and ended after them in every case, so the two calls stay paired
    // even when the window has no data.
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &dirty);
    Window* w = Find(hwnd);
    ButtonData* d = Data(hwnd);
    if (w && d) {
        ButtonFace f;
        const Kind kind = KindOf(w->style);
        f.kind = kind == Kind::Push    ? ButtonFace::Push
                 : kind == Kind::Check ? ButtonFace::Check
                                       : ButtonFace::Radio;
        // Points into the window's own text, so the face is good only for the drawing call below.
        f.text = w->text.c_str();
        f.check = d->check;
        f.pressed = d->hilite;
        f.focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
        f.isDefault = kind == Kind::Push && LooksDefault(w);
        f.disabled = (w->style & WS_DISABLED) != 0;
        CurrentLook().button(hps, w->cx, w->cy, f);
    }
    WinEndPaint(hps);
}

}  // namespace

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    switch (msg) {
        case WM_CREATE:
            w->data = std::make_unique<ButtonData>();
            return nullptr;
        case WM_PAINT:
            Paint(hwnd);
            return nullptr;
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DlgCode(w->style));
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: {
            // The second press of a double click is one more press, not something else:
            // two quick clicks on a check box toggle it twice.
            ButtonData* d = Data(hwnd);
            // A disabled button still answers TRUE: the press is used up and does nothing.
            if (!d || !WinIsWindowEnabled(hwnd)) return MRFROMSHORT(TRUE);
            if (!(w->style & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
            // Setting the focus sends messages that may destroy the button, so the data is fetched
            // again before it is written.
            if ((d = Data(hwnd))) {
                d->tracking = true;
                WinSetCapture(HWND_DESKTOP, hwnd);
                SetHilite(hwnd, true);
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_MOUSEMOVE: {
            ButtonData* d = Data(hwnd);
            // Dragging off the button shows it released and dragging back shows it pressed; no
            // click comes until button 1 goes up.
            if (d && d->tracking) SetHilite(hwnd, Inside(w, mp1));
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
        case WM_BUTTON1UP: {
            ButtonData* d = Data(hwnd);
            // A release whose press began elsewhere is not a click.
            if (!d || !d->tracking) return MRFROMSHORT(TRUE);
            d->tracking = false;
            // Another window may have taken the capture in the meantime; then it is left alone.
            if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
            SetHilite(hwnd, false);
            // Letting go outside the button cancels the press.
            if (Inside(w, mp1)) Click(hwnd);
            return MRFROMSHORT(TRUE);
        }
        case WM_CHAR: {
            ButtonData* d = Data(hwnd);
            if (d && IsSpace(mp1, mp2)) {
                if (!(SHORT1FROMMP(mp1) & KC_KEYUP)) {
                    // Auto-repeat while Space is held only sets the same state again; the single
                    // release makes the single click.
                    d->spaceDown = true;
                    SetHilite(hwnd, true);
                } else if (d->spaceDown) {
                    d->spaceDown = false;
                    SetHilite(hwnd, false);
                    Click(hwnd);
                }
                return MRFROMSHORT(TRUE);
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
        case WM_SETFOCUS: {
            ButtonData* d = Data(hwnd);
            if (d && !SHORT1FROMMP(mp2)) {  // losing it ends a keyboard press
                d->spaceDown = false;
                // A pointer press survives the loss of focus, so its highlight stays until button
                // 1 is released.
                if (!d->tracking) SetHilite(hwnd, false);
            }
            WinInvalidateRect(hwnd, nullptr, FALSE);
            // The focus decides which push button looks like the default, so the siblings are
            // redrawn as well.
            if (KindOf(w->style) == Kind::Push) RefreshPushButtons(w->parent);
            return nullptr;
        }
        case BM_CLICK:
            // Does not look at WS_DISABLED; A11yPress tests that itself before sending this.
            Click(hwnd);
            return nullptr;
        case BM_SETCHECK:
            if (KindOf(w->style) == Kind::Push) return MRFROMSHORT(0);
            // Values above 2 are stored as 2. Neither the owner nor the rest of the group hears of
            // it, so a program that checks a radio button this way clears the others itself.
            return MRFROMSHORT(
                SetCheck(hwnd, static_cast<USHORT>(std::min<USHORT>(SHORT1FROMMP(mp1), 2))));
        case BM_QUERYCHECK: {
            ButtonData* d = Data(hwnd);
            return MRFROMSHORT(d ? d->check : 0);
        }
        case BM_QUERYCHECKINDEX: {
            const std::vector<HWND> items = DialogItems(w->parent);
            const std::vector<NavItem> nav = Snapshot(items);
            const int i = IndexOf(items, hwnd);
            SHORT n = 0;
            // With i below 0 the button is not among its parent's items; the loop is skipped and
            // the answer is -1.
            for (int j = i < 0 ? 0 : GroupStart(nav, i); i >= 0 && j < GroupEnd(nav, i); ++j) {
                if (!(nav[static_cast<size_t>(j)].code & DLGC_RADIOBUTTON)) continue;
                if (SHORT1FROMMR(
                        WinSendMsg(items[static_cast<size_t>(j)], BM_QUERYCHECK, MPVOID, MPVOID)))
                    return MRFROMSHORT(n);
                // Counts radio buttons only: in a group of radio, label, checked radio the answer
                // is 1, not 2.
                ++n;
            }
            return MRFROMSHORT(-1);
        }
        case BM_SETHILITE: {
            ButtonData* d = Data(hwnd);
            const bool old = d && d->hilite;
            SetHilite(hwnd, SHORT1FROMMP(mp1) != 0);
            return MRFROMSHORT(old ? TRUE : FALSE);
        }
        case BM_QUERYHILITE: {
            ButtonData* d = Data(hwnd);
            return MRFROMSHORT(d && d->hilite ? TRUE : FALSE);
        }
        case BM_SETDEFAULT: {
            if (KindOf(w->style) != Kind::Push) return MRFROMSHORT(FALSE);
            // Changes this button alone, so moving the default takes a message to the old button
            // and one to the new.
            if (SHORT1FROMMP(mp1))
                w->style |= BS_DEFAULT;
            else
                w->style &= ~BS_DEFAULT;
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(TRUE);
        }
        // The press and release above have already made the click, so these are answered as
        // handled and go no further.
        case WM_BUTTON1CLICK:
        case WM_BUTTON1MOTIONSTART:
        case WM_BUTTON1MOTIONEND:
            return MRFROMSHORT(TRUE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm
