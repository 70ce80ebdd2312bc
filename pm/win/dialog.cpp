// The dialog manager: dialogs from templates, the modal loop, dismissing, and the
// default dialog procedure.
#include "pm/win/dialog.h"

#include <algorithm>
#include <map>

#include "pm/win/anchor.h"
#include "pm/win/button.h"
#include "pm/win/dialog_nav.h"
#include "pm/win/dialog_view.h"
#include "pm/win/focus.h"
#include "pm/win/input.h"
#include "pm/win/resources.h"
#include "pm/win/static.h"
#include "pm/win/window.h"

namespace pm {
namespace {

// What the manager knows of one dialog. Looked up by handle every time: a dialog may be
// destroyed by any procedure the modal loop runs.
struct DialogState {
    PFNWP frameProc = nullptr;  // the frame's own procedure, behind the dialog procedure
    HWND owner = NULLHANDLE;
    bool dismissed = false;
    ULONG result = DID_ERROR;
    HWND disabledOwner = NULLHANDLE;  // the owner's top-level window this dialog disabled
};

std::map<HWND, DialogState>& Dialogs() {
    static std::map<HWND, DialogState> dialogs;
    return dialogs;
}

// The dialogs go with their windows when the anchor block ends.
void ResetDialogs() {
    Dialogs().clear();
}
const AnchorReset kReset{ResetDialogs};

DialogState* StateOf(HWND dlg) {
    if (!Find(dlg)) return nullptr;
    auto it = Dialogs().find(dlg);
    return it == Dialogs().end() ? nullptr : &it->second;
}

// Handles are never reused, so entries of destroyed dialogs can go at any quiet moment.
void ForgetDestroyed() {
    for (auto it = Dialogs().begin(); it != Dialogs().end();)
        it = Find(it->first) ? std::next(it) : Dialogs().erase(it);
}

POINTL ScreenPoint(HWND hwnd) {
    POINTL p{0, 0};
    if (Find(hwnd)) WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
}

HWND FromTemplate(const DLGTEMPLATE& t, HWND parent, HWND owner, PFNWP proc, PVOID create) {
    HWND dlg = CreateDialogFrame(parent, owner, t.pszTitle, t.flStyle, t.flCreateFlags, t.id);
    if (!dlg) return NULLHANDLE;
    const DialogUnits u = UnitsOf(dlg);
    const RECTL size = u.rect(0, 0, t.cx, t.cy);
    SetDialogClientSize(dlg, size.xRight, size.yTop);
    const POINTL o = ScreenPoint(owner);
    PlaceDialog(dlg, POINTL{o.x + u.x(t.x), o.y + u.y(t.y)});
    RECTL above{};
    for (ULONG i = 0; i < t.cItems && t.pItems; ++i) {
        const DLGITEMTEMPLATE& c = t.pItems[i];
        RECTL r = u.rect(c.x, c.y, c.cx, c.cy);
        if (u.cells && i > 0) {
            const DLGITEMTEMPLATE& p = t.pItems[i - 1];
            if (IsTextLine(p) && IsTextLine(c) && c.y < p.y && c.x < p.x + p.cx && p.x < c.x + c.cx)
                r = u.lineBelow(r, above, p.y - c.y);
        }
        above = r;
        AddDialogControl(dlg, c.pszClass, c.pszText, c.flStyle,
                         static_cast<ULONG>(static_cast<USHORT>(c.id)), r.xLeft, r.yBottom,
                         r.xRight - r.xLeft, r.yTop - r.yBottom);
    }
    StartDialog(dlg, proc, create);
    return Find(dlg) ? dlg : NULLHANDLE;
}

}  // namespace

void RegisterDialogClasses(HAB hab) {
    WinRegisterClass(hab, WC_BUTTON, ButtonWndProc, 0, 0);
    WinRegisterClass(hab, WC_STATIC, StaticWndProc, 0, 0);
    RegisterDialogViewClasses(hab);
}

bool IsTextLine(const DLGITEMTEMPLATE& c) {
    return c.pszClass == WC_STATIC && StaticKind(c.flStyle) == SS_TEXT && c.cy <= 16;
}

RECTL KeepOnScreen(RECTL r, const RECTL& display) {
    const LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    LONG x = std::min(r.xLeft, display.xRight - cx);
    x = std::max(x, display.xLeft);
    LONG y = std::max(r.yBottom, display.yBottom);
    y = std::min(y, display.yTop - cy);  // too tall: the top (title bar) stays on the screen
    return RECTL{x, y, x + cx, y + cy};
}

RECTL DialogDisplay(HWND dlg, LONG x, LONG y, LONG cx, LONG cy) {
    Driver& d = CurrentDriver();
    IRect mons[16], areas[16];
    const int n = std::clamp(d.monitors(mons, 16), 0, 16);
    IRect area{0, 0, d.screenWidth(), d.screenHeight()};
    if (n > 0) {
        const int i = MonitorOf(mons, n, x, y, cx, cy);
        area = mons[i];
        if (d.workAreas(areas, 16) == n) area = UsablePart(area, areas[i]);
    }
    area = InsideFrame(area, d.frameExtents(dlg));
    return RECTL{area.x, area.y, area.x + area.cx, area.y + area.cy};
}

HWND CreateDialogFrame(HWND parent, HWND owner, PCSZ title, ULONG style, ULONG fcf, ULONG id) {
    ForgetDestroyed();
    if (owner == HWND_DESKTOP) owner = NULLHANDLE;
    if (owner && !Find(owner)) return NULLHANDLE;  // a stale owner is an error, not "none"
    FRAMECDATA fcd{};
    fcd.cb = sizeof fcd;
    fcd.flCreateFlags = fcf;
    const HWND dlg =
        WinCreateWindow(parent ? parent : HWND_DESKTOP, WC_FRAME, title ? title : "",
                        style & ~WS_VISIBLE, 0, 0, 0, 0, owner, HWND_TOP, id, &fcd, nullptr);
    if (dlg) {
        Dialogs()[dlg].owner = owner;
        AddDialogView(dlg);
    }
    return dlg;
}

void SetDialogClientSize(HWND dlg, LONG cx, LONG cy) {
    SetDialogPage(dlg, cx, cy);
}

void PlaceDialog(HWND dlg, POINTL pt) {
    Window* w = Find(dlg);
    if (!w) return;
    // On the monitor that shows most of it (or the nearest), not across two; no larger
    // than the room it has there: what does not fit scrolls.
    const RECTL display = DialogDisplay(dlg, pt.x, pt.y, w->cx, w->cy);
    const LONG top = pt.y + w->cy;
    FitDialogView(dlg, display);
    if (!(w = Find(dlg))) return;
    // A dialog made shorter keeps its top edge where the template put it.
    RECTL r{pt.x, top - w->cy, pt.x + w->cx, top};
    r = KeepOnScreen(r, display);
    POINTL p{r.xLeft, r.yBottom};
    if (w->parent != HWND_DESKTOP) WinMapWindowPoints(HWND_DESKTOP, w->parent, &p, 1);
    WinSetWindowPos(dlg, NULLHANDLE, p.x, p.y, 0, 0, SWP_MOVE);
}

void RefitDialog(HWND dlg) {
    Window* w = Find(dlg);
    if (!w || w->parent != HWND_DESKTOP) return;
    const RECTL display = DialogDisplay(dlg, w->x, w->y, w->cx, w->cy);
    const POINTL size = FittedDialogSize(dlg, display);
    if (size.x == w->cx && size.y == w->cy) return;  // it fits as it is
    const LONG left = w->x, top = w->y + w->cy;
    FitDialogView(dlg, display);
    if (!(w = Find(dlg))) return;
    const RECTL r = KeepOnScreen(RECTL{left, top - w->cy, left + w->cx, top}, display);
    WinSetWindowPos(dlg, NULLHANDLE, r.xLeft, r.yBottom, 0, 0, SWP_MOVE);
}

HWND AddDialogControl(HWND dlg, PCSZ cls, PCSZ text, ULONG style, ULONG id, LONG x, LONG y, LONG cx,
                      LONG cy) {
    if (!StateOf(dlg) || !cls) return NULLHANDLE;
    const POINTL o = DialogPageOrigin(dlg);
    const HWND c = WinCreateWindow(dlg, cls, text ? text : "", style, o.x + x, o.y + y, cx, cy, dlg,
                                   HWND_TOP, id, nullptr, nullptr);
    // The frame's parts stay above the controls, which scroll beneath them.
    for (ULONG part : {FID_VERTSCROLL, FID_HORZSCROLL})
        if (HWND bar = WinWindowFromID(dlg, part))
            WinSetWindowPos(bar, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    return c;
}

void StartDialog(HWND dlg, PFNWP proc, PVOID createParams) {
    DialogState* s = StateOf(dlg);
    if (!s) return;
    s->frameProc = WinSubclassWindow(dlg, proc ? proc : WinDefDlgProc);

    const std::vector<HWND> items = DialogItems(dlg);
    const int first = InitialFocus(Snapshot(items));
    const HWND suggested = first >= 0 ? items[static_cast<size_t>(first)] : NULLHANDLE;
    const HWND before = FocusHwnd();
    const bool moved = WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(suggested), createParams) != nullptr;
    Window* w = Find(dlg);
    s = StateOf(dlg);
    if (!w || !s) return;
    // The focus goes where the procedure put it, else to the suggested control; it is
    // given to the dialog when it becomes active.
    HWND focus = Find(suggested) ? suggested : NULLHANDLE;
    const HWND now = FocusHwnd();
    if (moved && now && now != before && IsAncestorOrSelf(dlg, now)) focus = now;
    w->savedFocus = focus;
    if (DialogScrolls(dlg)) {
        // The default push button shows too, where the view holds both; else the focus.
        const std::vector<NavItem> nav = Snapshot(items);
        for (size_t i = 0; i < nav.size(); ++i)
            if ((nav[i].code & DLGC_DEFAULT) && nav[i].usable) {
                ShowInDialogView(dlg, items[i]);
                break;
            }
        if (focus) ShowInDialogView(dlg, focus);
    }
    if ((s = StateOf(dlg)) && !s->dismissed) WinShowWindow(dlg, TRUE);
}

}  // namespace pm

using namespace pm;

extern "C" {

HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE, ULONG idDlg,
                         PVOID pCreateParams) {
    const DLGTEMPLATE* t = FindDialog(idDlg);
    if (!t) return NULLHANDLE;
    if (hwndParent != HWND_DESKTOP && !Find(hwndParent)) return NULLHANDLE;
    return FromTemplate(*t, hwndParent, hwndOwner, pfnDlgProc, pCreateParams);
}

ULONG APIENTRY WinProcessDlg(HWND hwndDlg) {
    DialogState* s = StateOf(hwndDlg);
    if (!s) return DID_ERROR;
    if (!s->dismissed) {
        // Input to the owner is refused for as long as the dialog runs; an owner that is
        // itself a dialog is disabled already by its own loop.
        const HWND ownerTop = TopOf(s->owner);
        if (ownerTop && ownerTop != hwndDlg && WinIsWindowEnabled(ownerTop)) {
            WinEnableWindow(ownerTop, FALSE);
            if ((s = StateOf(hwndDlg))) s->disabledOwner = ownerTop;
        }
        if (Find(hwndDlg) && !WinIsWindowVisible(hwndDlg)) WinShowWindow(hwndDlg, TRUE);
        if (Find(hwndDlg)) WinSetActiveWindow(HWND_DESKTOP, hwndDlg);
    }
    // Every message is dispatched, whatever window it is for: the owner's timer goes on.
    QMSG qmsg{};
    bool quit = false;
    while ((s = StateOf(hwndDlg)) && !s->dismissed) {
        if (!WinGetMsg(1, &qmsg, NULLHANDLE, 0, 0)) {
            quit = true;
            WinDismissDlg(hwndDlg, DID_CANCEL);
            break;
        }
        WinDispatchMsg(1, &qmsg);
    }
    ULONG result = DID_ERROR;
    if ((s = StateOf(hwndDlg))) {
        result = s->result;
    } else {
        // Destroyed while running: still give the owner back its input.
        for (auto& [h, st] : Dialogs())
            if (h == hwndDlg && st.disabledOwner && Find(st.disabledOwner))
                WinEnableWindow(st.disabledOwner, TRUE);
    }
    // The application's loop must see WM_QUIT too, and end through its own teardown.
    if (quit) WinPostMsg(Find(qmsg.hwnd) ? qmsg.hwnd : NULLHANDLE, WM_QUIT, qmsg.mp1, qmsg.mp2);
    return result;
}

BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult) {
    DialogState* s = StateOf(hwndDlg);
    if (!s) return FALSE;
    if (s->dismissed) return TRUE;
    s->dismissed = true;
    s->result = usResult;
    const HWND owner = s->disabledOwner;
    s->disabledOwner = NULLHANDLE;
    // The owner is enabled before the dialog goes, so that activation passes to it.
    if (owner && Find(owner)) WinEnableWindow(owner, TRUE);
    WinShowWindow(hwndDlg, FALSE);
    const HWND ownerTop = owner ? owner : TopOf(s->owner);
    if (ownerTop && Find(ownerTop) && WinIsWindowEnabled(ownerTop) &&
        WinIsWindowVisible(ownerTop)) {
        const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        if (!active || active == hwndDlg) WinSetActiveWindow(HWND_DESKTOP, ownerTop);
    }
    return TRUE;
}

MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    DialogState* s = StateOf(hwndDlg);
    if (!s) return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    const PFNWP frameProc = s->frameProc ? s->frameProc : WinDefWindowProc;
    switch (msg) {
        case WM_INITDLG:
            return MRFROMSHORT(FALSE);
        case WM_COMMAND: {
            const USHORT cmd = SHORT1FROMMP(mp1);
            if (cmd == DID_OK || cmd == DID_CANCEL) WinDismissDlg(hwndDlg, cmd);
            return nullptr;
        }
        case WM_CONTROL:
            return nullptr;
        case WM_CLOSE:
            // Closing a dialog cancels it; it never ends the program.
            WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return nullptr;
        case WM_CHAR:
            if (HandleDialogKey(hwndDlg, mp1, mp2)) return MRFROMSHORT(TRUE);
            break;
        case WM_MOVE:
            RefitDialog(hwndDlg);
            break;
        case WM_PMWHEEL:
            if (HandleDialogWheel(hwndDlg, static_cast<SHORT>(SHORT1FROMMP(mp2)),
                                  static_cast<SHORT>(SHORT2FROMMP(mp2))))
                return MRFROMSHORT(TRUE);
            break;
        case WM_DISPLAYCHANGED: {
            // Fitted to the monitor it now comes to, then placed where it stands by the
            // rule of its opening.
            RefitDialog(hwndDlg);
            POINTL at{0, 0};
            WinMapWindowPoints(hwndDlg, HWND_DESKTOP, &at, 1);
            PlaceDialog(hwndDlg, at);
            return nullptr;
        }
        default:
            break;
    }
    return frameProc(hwndDlg, msg, mp1, mp2);
}

MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSendMsg(item, msg, mp1, mp2) : nullptr;
}

ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams) {
    const HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!dlg) return DID_ERROR;
    const ULONG result = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    return result;
}

}  // extern "C"
