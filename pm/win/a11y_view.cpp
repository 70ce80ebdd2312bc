// The screen reader's view of the windows: every frame, dialog, control and menu item as
// a node, read from the classes that make them. It sits on top of pm/win: it reads them all.
#include <errno.h>

#include <algorithm>

#include "pm/win/a11y.h"
#include "pm/win/dialog_nav.h"
#include "pm/win/focus.h"
#include "pm/win/menu.h"
#include "pm/win/mnemonic.h"
#include "pm/win/msgbox.h"
#include "pm/win/resources.h"
#include "pm/win/window.h"

namespace pm {
namespace {

// Presents the live windows as a tree of nodes and lets a reader act on them. A11yTops gives the
// roots, and A11yChildren and A11yParent walk down and up from there; both place dialog controls
// through Holder, so the two directions agree. A11yDescribe fills in one node, and A11yPress and
// A11yFocus describe a node first and act only on what its states allow. Nothing is kept between
// calls: handles are looked up again with Find, so a node whose window has gone is answered with
// an empty or false result.
bool IsTop(const Window* w) {
    return w && w->native && w->kind != TopKind::Popup && !w->destroying && IsShown(w);
}

// The low four bits of a static's style are one number, its kind, so they are compared whole and
// not tested as flags.
bool IsGroupBox(const Window* w) {
    return IsClass(w, WC_STATIC) && (w->style & 0xFu) == SS_GROUPBOX;
}

bool IsTitleButton(const Window* w) {
    return IsClass(w, WC_MENU) && (w->style & MS_TITLEBUTTON);
}

// The pull-down a title-bar menu opens: its first item's submenu.
HWND PullDownOf(HWND button) {
    MENUITEM mi{};
    std::string text;
    return MenuItemAt(button, 0, mi, text) ? mi.hwndSubMenu : NULLHANDLE;
}

// Compares raw positions, so both windows must have the same parent. Edges that touch still count
// as inside.
bool Contains(const Window* outer, const Window* inner) {
    return inner->x >= outer->x && inner->y >= outer->y &&
           inner->x + inner->cx <= outer->x + outer->cx &&
           inner->y + inner->cy <= outer->y + outer->cy;
}

// The group box a dialog control lies in (the smallest that holds it), or the dialog.
HWND Holder(HWND dlg, const std::vector<HWND>& items, HWND item) {
    // Callers have already found item: Contains reads w without a test.
    const Window* w = Find(item);
    HWND best = dlg;
    LONG area = 0;
    for (HWND g : items) {
        const Window* b = Find(g);
        if (g == item || !b || !IsGroupBox(b) || !Contains(b, w)) continue;
        const LONG a = b->cx * b->cy;
        // While best is still dlg no box has been found and area means nothing. After that the
        // smaller box wins: of two nested boxes of 200 x 100 and 80 x 50, 4000 beats 20000 and the
        // inner one holds the control.
        if (best == dlg || a < area) {
            best = g;
            area = a;
        }
    }
    return best;
}

// The title bar and system menu are children of the dialog window too, but are not controls, so
// group boxes never claim them.
bool IsDialogItem(const Window* w) {
    const Window* p = Find(w->parent);
    return p && IsTop(p) && p->kind == TopKind::Dialog && w->id != FID_TITLEBAR &&
           w->id != FID_SYSMENU;
}

// Window positions count y upward from the lower-left corner, a reader's downward from the top. On
// a screen 768 high, a window at y 100 with height 200 has its top at 768 - 300 = 468.
IRect TopDown(POINTL lowerLeft, LONG cx, LONG cy) {
    const int h = CurrentDriver().screenHeight();
    return IRect{lowerLeft.x, h - (lowerLeft.y + cy), cx, cy};
}

void ButtonInfo(const Window* w, A11yInfo& out) {
    const ULONG kind = w->style & BS_PRIMARYSTYLES;
    // The check state belongs to the button class, so it is asked for by message: 0 clear, 1
    // checked, 2 indeterminate.
    const USHORT check = SHORT1FROMMR(WinSendMsg(w->hwnd, BM_QUERYCHECK, MPVOID, MPVOID));
    switch (kind) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            out.role = A11yRole::CheckBox;
            break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            out.role = A11yRole::RadioButton;
            break;
        default:
            out.role = A11yRole::PushButton;
            break;
    }
    if (out.role == A11yRole::PushButton) {
        if (w->style & BS_DEFAULT) out.states |= A11Y_DEFAULT;
    } else {
        out.states |= A11Y_CHECKABLE;
        if (check == 1) out.states |= A11Y_CHECKED;
        if (check == 2) out.states |= A11Y_INDETERMINATE;
    }
    out.states |= A11Y_FOCUSABLE;
    // Set for a disabled button as well; A11yPress tests A11Y_SENSITIVE separately.
    out.pressable = true;
}

}  // namespace

std::string A11yProgramName() {
    const RESOURCETABLE* r = Resources();
    if (r && r->pszProgram && *r->pszProgram) return r->pszProgram;
    // The C library's own name for the running program, used when the resources give none or an
    // empty one.
    return program_invocation_short_name;
}

std::vector<A11yNode> A11yTops() {
    std::vector<A11yNode> out;
    for (HWND h : Desktop().children)
        if (IsTop(Find(h))) out.push_back(A11yNode{h, -1});
    return out;
}

A11yNode A11yParent(A11yNode n) {
    // An item's parent is the button that owns the pull-down. The pull-down window itself is no
    // node: A11yChildren lists its items directly under the button.
    if (n.item >= 0) {
        const Window* pull = Find(n.hwnd);
        return pull ? A11yNode{pull->owner, -1} : A11yNode{};
    }
    const Window* w = Find(n.hwnd);
    if (!w || IsTop(w)) return A11yNode{};
    if (IsDialogItem(w)) return A11yNode{Holder(w->parent, DialogItems(w->parent), n.hwnd), -1};
    return A11yNode{w->parent, -1};
}

std::vector<A11yNode> A11yChildren(A11yNode n) {
    std::vector<A11yNode> out;
    const Window* w = Find(n.hwnd);
    if (!w || n.item >= 0) return out;
    if (IsTitleButton(w)) {
        const HWND pull = PullDownOf(n.hwnd);
        for (int i = 0; i < MenuItemCount(pull); ++i) out.push_back(A11yNode{pull, i});
        return out;
    }
    if (IsTop(w) && w->kind == TopKind::Frame) {
        const HWND sys = WinWindowFromID(n.hwnd, FID_SYSMENU);
        if (const Window* s = Find(sys); s && (s->style & WS_VISIBLE))
            out.push_back(A11yNode{sys, -1});
        return out;
    }
    // Frames have returned above, so a top-level window here is a dialog. A group box is answered
    // from its dialog's items, since the controls inside it are its siblings and not its children;
    // anything else is a leaf.
    const HWND dlg = IsTop(w) ? n.hwnd : IsGroupBox(w) && IsDialogItem(w) ? w->parent : NULLHANDLE;
    if (!dlg) return out;
    const std::vector<HWND> items = DialogItems(dlg);
    for (HWND item : items) {
        const Window* c = Find(item);
        // Comparing the holder puts a control under one node only: the dialog leaves out what lies
        // in a group box, and the box lists it instead.
        if (c && (c->style & WS_VISIBLE) && Holder(dlg, items, item) == n.hwnd)
            out.push_back(A11yNode{item, -1});
    }
    return out;
}

// Only adds to out, so out must come in fresh, as A11yDescribe hands it over.
static bool Describe(A11yNode n, A11yInfo& out) {
    const Window* w = Find(n.hwnd);
    if (!w) return false;
    if (n.item >= 0) {
        MENUITEM mi{};
        std::string text;
        if (!MenuItemAt(n.hwnd, n.item, mi, text)) return false;
        if (mi.afStyle & MIS_SEPARATOR) {
            out.role = A11yRole::Separator;
        } else {
            // "~Close\tAlt+F4" gives the name "Close", the mnemonic 'c' and the shortcut "Alt+F4".
            // Without a tab, find gives npos and the label is the whole text.
            const size_t tab = text.find('\t');
            const std::string label = text.substr(0, tab);
            ShownText(label, out.name);
            if (tab != std::string::npos) ShownText(text.substr(tab + 1), out.shortcut);
            out.mnemonic = MnemonicOf(label);
            out.role = A11yRole::MenuItem;
            out.states |= A11Y_SELECTABLE;
            if (!(mi.afAttribute & MIA_DISABLED)) out.states |= A11Y_SENSITIVE;
            if (mi.afAttribute & MIA_CHECKED) out.states |= A11Y_CHECKED;
            if (MenuSelection(n.hwnd) == n.item) out.states |= A11Y_SELECTED;
            out.pressable = (out.states & A11Y_SENSITIVE) != 0;
        }
        // Only the open pull-down has its items on the screen; in a closed one they keep an empty
        // rectangle and are not showing.
        RECTL r{};
        if (OpenMenu() == n.hwnd && MenuItemRect(n.hwnd, n.item, r)) {
            out.states |= A11Y_SHOWING;
            // The item's rectangle is relative to the pull-down with y up, so its bottom edge is
            // added to the window's origin: origin y 200 and yBottom 20 put the lower edge at 220.
            const POINTL o = ScreenOrigin(w);
            out.screen = TopDown(POINTL{o.x + r.xLeft, o.y + r.yBottom}, r.xRight - r.xLeft,
                                 r.yTop - r.yBottom);
        }
        return true;
    }
    out.screen = TopDown(ScreenOrigin(w), w->cx, w->cy);
    // A control scrolled out of its dialog's view shows nowhere.
    const Window* top = Find(TopOf(n.hwnd));
    if (IsShown(w) &&
        (top == w ||
         (top && !Empty(Intersect(out.screen, TopDown(ScreenOrigin(top), top->cx, top->cy))))))
        out.states |= A11Y_SHOWING;
    if (IsEnabledChain(w)) out.states |= A11Y_SENSITIVE;
    // The second test catches a top-level window that is hidden or being destroyed, which IsTop
    // refuses; it is still described as a frame or dialog and not as a control.
    if (IsTop(w) || (w->native && w->kind != TopKind::Popup)) {
        out.name = w->text;
        out.role = w->kind == TopKind::Frame ? A11yRole::Frame
                   : IsMessageBox(n.hwnd)    ? A11yRole::Alert
                                             : A11yRole::Dialog;
        if (ActiveTop() == n.hwnd) out.states |= A11Y_ACTIVE;
        if (w->kind == TopKind::Dialog) out.states |= A11Y_MODAL;
        out.states |= A11Y_FOCUSABLE;
        return true;
    }
    if (IsTitleButton(w)) {
        out.role = A11yRole::Menu;
        out.name = "System menu";
        out.pressable = true;
        out.shortcut = "Alt+Space";
        // Both sides can be NULLHANDLE, with no menu open and no pull-down found, so the first
        // test keeps that from counting as expanded.
        if (OpenMenu() && OpenMenu() == PullDownOf(n.hwnd)) out.states |= A11Y_EXPANDED;
        return true;
    }
    out.mnemonic = MnemonicOf(w->text);
    ShownText(w->text, out.name);
    if (IsClass(w, WC_BUTTON)) {
        ButtonInfo(w, out);
    } else if (IsClass(w, WC_STATIC)) {
        const ULONG kind = w->style & 0xFu;
        out.role = kind == SS_GROUPBOX ? A11yRole::Grouping
                   : kind == SS_ICON   ? A11yRole::Icon
                                       : A11yRole::Label;
        if (kind == SS_ICON) out.name.clear();
        // Only plain text keeps its mnemonic; a group box loses the letter but keeps its name.
        if (kind != SS_TEXT) out.mnemonic = 0;
    } else if (IsMessageBoxIcon(n.hwnd)) {
        out.role = A11yRole::Icon;
        out.name.clear();
    }
    return true;
}

bool A11yDescribe(A11yNode n, A11yInfo& out) {
    out = A11yInfo{};
    if (!Describe(n, out)) return false;
    // Compares the whole node, item included, so while a pull-down is open the control behind it
    // is not reported as focused.
    if (A11yFocusNode() == n) out.states |= A11Y_FOCUSED;
    return true;
}

A11yNode A11yFocusNode() {
    // In menu mode the highlighted item has it, or before there is one the menu itself.
    if (const HWND pull = OpenMenu()) {
        const int sel = MenuSelection(pull);
        if (sel >= 0) return A11yNode{pull, sel};
        const Window* p = Find(pull);
        return A11yNode{p ? p->owner : NULLHANDLE, -1};
    }
    return A11yNode{FocusHwnd(), -1};
}

bool A11yPress(A11yNode n) {
    A11yInfo info;
    // Separators and labels stop here as not pressable, disabled buttons and items as not
    // sensitive.
    if (!A11yDescribe(n, info) || !info.pressable || !(info.states & A11Y_SENSITIVE)) return false;
    if (n.item >= 0) return ChooseMenuItem(n.hwnd, n.item);
    const Window* w = Find(n.hwnd);
    if (IsTitleButton(w)) {
        WinSendMsg(n.hwnd, MM_STARTMENUMODE, MPFROMSHORT(TRUE), MPVOID);
        return true;
    }
    // As the pointer does: the button takes the focus, then it is clicked.
    if (!(w->style & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, n.hwnd);
    // Moving the focus runs other windows' code, which may destroy the button, so it is looked up
    // again and w is not used past this point.
    if (Find(n.hwnd)) WinSendMsg(n.hwnd, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
    return true;
}

bool A11yFocus(A11yNode n) {
    A11yInfo info;
    // Only top-level windows and buttons are marked focusable, so menu items, labels and the
    // system-menu button are refused.
    if (n.item >= 0 || !A11yDescribe(n, info) || !(info.states & A11Y_FOCUSABLE) ||
        !(info.states & A11Y_SENSITIVE))
        return false;
    const Window* w = Find(n.hwnd);
    // A top-level window is activated; a control inside it is given the focus directly.
    if (IsTop(w)) return WinSetActiveWindow(HWND_DESKTOP, n.hwnd) != FALSE;
    return WinSetFocus(HWND_DESKTOP, n.hwnd) != FALSE;
}

}  // namespace pm
