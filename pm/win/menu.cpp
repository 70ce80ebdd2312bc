// Menus: the system-menu button, pull-downs, their items and menu mode.
#include "pm/win/menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pm/win/a11y.h"
#include "pm/win/anchor.h"
#include "pm/win/input.h"
#include "pm/win/look.h"
#include "pm/win/mnemonic.h"
#include "pm/win/paint.h"
#include "pm/win/window.h"

namespace pm {
namespace {

// Runs a frame's system menu as two windows of one class, the button and the pull-down it owns,
// each holding its items in a MenuData hung on its Window. MenuWndProc picks the kind by style;
// both kinds first offer a message to MenuMessage and then handle painting, mouse and keys
// themselves. Open measures and places the pull-down, records the pair in the single MenuMode and
// captures the pointer; input then moves the highlight through Select or ends in Choose, which
// closes the menu before posting the command. Geometry is measured afresh from the items whenever
// it is needed, so painting, hit testing and sizing agree.
struct Item {
    MENUITEM mi{};
    std::string text;
};

// Created in MenuLife on WM_CREATE, for buttons and pull-downs alike. sel is an index into items,
// or -1 for no highlight, so whatever removes items has to adjust it.
struct MenuData : ClassData {
    std::vector<Item> items;
    int sel = -1;
    HPOINTER icon = NULLHANDLE;  // a system-menu button's: its frame's icon
};

// Menu mode is on exactly when popup is set. Both handles are set and cleared together.
struct Mode {
    HWND popup = NULLHANDLE;   // the open pull-down
    HWND button = NULLHANDLE;  // the menu it was opened from
};

// The one mode shared by all menus, so at most one pull-down is open at a time; Open closes an
// earlier one before it records its own.
Mode& MenuMode() {
    static Mode m;
    return m;
}

// Null when the window is gone or has no menu data. The pointer should be fetched again after a
// call that sends messages, since a handler may change or destroy the menu.
MenuData* Data(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->dataAs<MenuData>() : nullptr;
}

// Separators and disabled items take neither the highlight nor a choice; the pointer, key and
// accessibility paths all ask here.
bool Selectable(const Item& it) {
    return !(it.mi.afStyle & MIS_SEPARATOR) && !(it.mi.afAttribute & MIA_DISABLED);
}

// The item with id in hwnd (or, with deep, in its submenus): the menu that holds it.
Item* Lookup(HWND hwnd, USHORT id, bool deep, HWND* holder = nullptr, int* index = nullptr) {
    // The menu's own items are searched before any submenu, so an id used at both levels finds the
    // outer one, and among equal ids in one menu the first wins. holder and index are written only
    // on success. The result points into the items vector and goes stale once an item is inserted
    // or removed.
    MenuData* d = Data(hwnd);
    if (!d) return nullptr;
    for (size_t i = 0; i < d->items.size(); ++i) {
        if (d->items[i].mi.id == id) {
            if (holder) *holder = hwnd;
            if (index) *index = static_cast<int>(i);
            return &d->items[i];
        }
    }
    if (!deep) return nullptr;
    for (const Item& it : d->items)
        if (it.mi.hwndSubMenu)
            if (Item* found = Lookup(it.mi.hwndSubMenu, id, true, holder, index)) return found;
    return nullptr;
}

// Commands go to the window that owns the menu bar or button the pull-down hangs from.
HWND CommandTarget(HWND menu) {
    // Climbs the owner chain while the window is a menu: from the system pull-down to its button,
    // then to the frame, where it stops. If a handle on the way is no longer known, that handle
    // itself comes back, which is why CloseMenu checks the target with Find before sending.
    HWND h = menu;
    for (Window* w = Find(h); w && IsClass(w, WC_MENU); w = Find(h)) h = w->owner;
    return h;
}

// An item's text is its label, then after a tab its accelerator.
std::string_view Label(std::string_view t) {
    // Without a tab, find gives npos and substr takes the whole text. "~Close\tAlt+F4" gives
    // "~Close" here and "Alt+F4" from Accel.
    return t.substr(0, t.find('\t'));
}
std::string_view Accel(std::string_view t) {
    const size_t tab = t.find('\t');
    // The npos case needs its own answer: npos + 1 wraps to 0, and the whole label would come back
    // as the accelerator.
    return tab == std::string_view::npos ? std::string_view() : t.substr(tab + 1);
}

int ShownWidth(std::string_view s) {
    std::string out;
    // The width is taken from what ShownText yields, not from the raw text; an empty result is 0
    // without asking the driver.
    ShownText(s, out);
    return out.empty() ? 0 : CurrentDriver().textWidth(out.data(), static_cast<int>(out.size()));
}

// Pull-down geometry: where the look puts the rows of d's items.
MenuLayout Measure(const MenuData& d) {
    // One row goes in per item, in item order and separators included, so callers use a row's
    // index as the item's index.
    std::vector<MenuRowSize> rows;
    rows.reserve(d.items.size());
    for (const Item& it : d.items) {
        MenuRowSize r;
        r.separator = (it.mi.afStyle & MIS_SEPARATOR) != 0;
        // A separator keeps the default sizes of MenuRowSize, as it has no text to measure.
        if (!r.separator) {
            r.label = ShownWidth(Label(it.text));
            r.accel = ShownWidth(Accel(it.text));
        }
        rows.push_back(r);
    }
    return CurrentLook().menuLayout(rows);
}

// Turns a point in the pull-down's coordinates into an item index, or -1 when no row holds it.
// Separators and disabled items are returned too, so callers still ask Selectable.
int ItemAt(HWND popup, LONG x, LONG y) {
    MenuData* d = Data(popup);
    if (!d) return -1;
    const MenuLayout l = Measure(*d);
    for (size_t i = 0; i < l.rows.size(); ++i) {
        const IRect& r = l.rows[i];
        // The far edges are excluded, so a point on the line between two touching rows belongs to
        // one of them only.
        if (x >= r.x && x < r.x + r.cx && y >= r.y && y < r.y + r.cy) return static_cast<int>(i);
    }
    return -1;
}

void Select(HWND popup, int index) {
    MenuData* d = Data(popup);
    // An unchanged highlight returns early, so pointer moves within one row neither repaint nor
    // notify the screen reader.
    if (!d || d->sel == index) return;
    const MenuLayout l = Measure(*d);
    // Only the row losing the highlight and the row gaining it are repainted; -1 on either side is
    // skipped.
    for (int i : {d->sel, index})
        if (i >= 0 && i < static_cast<int>(l.rows.size())) InvalidateWindow(popup, &l.rows[i]);
    d->sel = index;
    if (AccessibilityBridge* a = CurrentAccessibility()) a->menuSelected(popup, index);
}

// Steps from one index to the next selectable item, wrapping at both ends. from may lie just
// outside the list: -1 with step 1 tries item 0 first. The starting item is tried last, so a sole
// selectable item finds itself, and an empty menu skips the loop and gives -1.
int NextSelectable(const MenuData& d, int from, int step) {
    const int n = static_cast<int>(d.items.size());
    for (int k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n. With 8 items,
        // from 0 and step -1, the first try is (-1 % 8 + 8) % 8 = 7, the last item.
        const int i = ((from + step * k) % n + n) % n;
        if (Selectable(d.items[i])) return i;
    }
    return -1;
}

// Ends menu mode and posts the item's command. An index out of range, including the -1 of no
// highlight, or an item that can't be selected does nothing and leaves the menu open.
void Choose(HWND popup, int index, bool byPointer) {
    MenuData* d = Data(popup);
    if (!d || index < 0 || index >= static_cast<int>(d->items.size())) return;
    // Item and target are taken before CloseMenu, which sends WM_MENUEND at once; its handler may
    // change or destroy this menu. d must not be used after that call.
    const Item it = d->items[index];
    if (!Selectable(it)) return;
    const HWND target = CommandTarget(popup);
    CloseMenu();
    const ULONG msg = (it.mi.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
    // Posted, not sent, so the command runs after this input has been dealt with, and the owner
    // sees WM_MENUEND first.
    WinPostMsg(target, msg, MPFROMSHORT(it.mi.id),
               MPFROM2SHORT(CMDSRC_MENU, byPointer ? TRUE : FALSE));
}

// Opens the pull-down attached to the button's first item; a button without one is left alone.
// With keyboard the first selectable item starts highlighted, otherwise none does.
void Open(HWND button, bool keyboard) {
    MenuData* d = Data(button);
    if (!d || d->items.empty() || !d->items[0].mi.hwndSubMenu) return;
    const HWND popup = d->items[0].mi.hwndSubMenu;
    MenuData* pd = Data(popup);
    Window* b = Find(button);
    if (!pd || !b) return;
    if (MenuMode().popup) CloseMenu();
    // Sent before measuring, so the owner can enable, disable or add items and the pull-down is
    // still sized to fit them.
    WinSendMsg(CommandTarget(button), WM_INITMENU, MPFROMSHORT(d->items[0].mi.id),
               MPFROMHWND(popup));
    // The handler of WM_INITMENU may have destroyed either window, so both pointers are looked up
    // again.
    pd = Data(popup);
    b = Find(button);
    if (!pd || !b) return;
    const MenuLayout l = Measure(*pd);
    const POINTL at = ScreenOrigin(b);
    const Window* top = Find(TopOf(button));
    const IRect anchor = CurrentLook().menuAnchor(
        IRect{at.x, at.y, b->cx, b->cy},
        top ? IRect{top->x, top->y, top->cx, top->cy} : IRect{at.x, at.y, b->cx, b->cy});
    // On the button's monitor.
    RECTL mon{0, 0, CurrentDriver().screenWidth(), CurrentDriver().screenHeight()};
    WinQueryDisplayRect(HWND_DESKTOP, QDR_WINDOW, at.x, at.y, b->cx, b->cy, &mon);
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp does
    // not allow. On a monitor from 0 to 800 a menu 1000 wide gets bounds 0 and 0 and sits at the
    // left edge.
    LONG x = std::clamp<LONG>(at.x, mon.xLeft, std::max<LONG>(mon.xLeft, mon.xRight - l.cx));
    // y grows upwards and names the bottom edge. With the anchor at y 100 and 20 high, a menu 150
    // high would start at -50; on a monitor whose bottom is 0 it goes to 120 instead.
    LONG y = anchor.y - l.cy;                       // below the button...
    if (y < mon.yBottom) y = anchor.y + anchor.cy;  // ...or above it when there is no room
    y = std::clamp<LONG>(y, mon.yBottom, std::max<LONG>(mon.yBottom, mon.yTop - l.cy));
    pd->sel = keyboard ? NextSelectable(*pd, -1, 1) : -1;
    // Recorded before the window is shown, so that code run by the calls below already finds menu
    // mode on.
    MenuMode() = Mode{popup, button};
    WinSetWindowPos(popup, HWND_TOP, x, y, l.cx, l.cy, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    // With the capture, presses outside the pull-down reach it too, and PullDownInput can close
    // the menu on them.
    WinSetCapture(HWND_DESKTOP, popup);
    CurrentDriver().grab(popup, true);
    // The button draws itself differently while its menu is open, so it is repainted here and
    // again in CloseMenu.
    InvalidateWindow(button, nullptr);
}

void PaintButton(HWND hwnd) {
    Window* w = Find(hwnd);
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    const MenuData* d = Data(hwnd);
    CurrentLook().sysMenuButton(hps, w->cx, w->cy, d ? d->icon : NULLHANDLE,
                                MenuMode().button == hwnd);
    WinEndPaint(hps);
}

void PaintPullDown(HWND hwnd) {
    Window* w = Find(hwnd);
    MenuData* d = Data(hwnd);
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    const Look& look = CurrentLook();
    look.menuFrame(hps, w->cx, w->cy);
    const MenuLayout l = Measure(*d);
    // The loop is bounded by both lists because the rows come from the look. label and accel are
    // views into the item's text, so the item must stay put until menuRow returns.
    for (size_t i = 0; i < d->items.size() && i < l.rows.size(); ++i) {
        const Item& it = d->items[i];
        MenuRowFace row;
        row.separator = (it.mi.afStyle & MIS_SEPARATOR) != 0;
        row.label = Label(it.text);
        row.accel = Accel(it.text);
        row.selected = static_cast<int>(i) == d->sel;
        row.disabled = (it.mi.afAttribute & MIA_DISABLED) != 0;
        row.checked = (it.mi.afAttribute & MIA_CHECKED) != 0;
        look.menuRow(hps, l.rows[i], row);
    }
    WinEndPaint(hps);
}

// Called after a change to the items of hwnd. A closed menu needs no resizing, since Open measures
// it again; an open one is fitted to its new contents at once.
void Changed(HWND hwnd) {
    InvalidateWindow(hwnd, nullptr);
    if (MenuMode().popup != hwnd) return;
    Window* w = Find(hwnd);
    MenuData* d = Data(hwnd);
    if (!w || !d) return;
    const MenuLayout l = Measure(*d);
    // y is the bottom edge, so it moves to keep the top still: at y 100 and 160 high, growing to
    // 180 gives y 80, and the top stays at 260.
    if (l.cx != w->cx || l.cy != w->cy)
        WinSetWindowPos(hwnd, NULLHANDLE, w->x, w->y + w->cy - l.cy, l.cx, l.cy,
                        SWP_MOVE | SWP_SIZE);
}

MRESULT PullDownInput(HWND hwnd, ULONG msg, MPARAM mp1) {
    Window* w = Find(hwnd);
    // The halves are read as signed because captured input may lie left of or below the window:
    // 0xFFFB must mean -5, not 65531.
    const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    const bool inside = x >= 0 && y >= 0 && x < w->cx && y < w->cy;
    const int at = inside ? ItemAt(hwnd, x, y) : -1;
    MenuData* d = Data(hwnd);
    switch (msg) {
        case WM_MOUSEMOVE:
            // Over a separator or a disabled item the highlight goes out; outside the window it
            // stays where it was.
            if (inside) Select(hwnd, at >= 0 && Selectable(d->items[at]) ? at : -1);
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1DOWN:
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DBLCLK:
        case WM_BUTTON3DBLCLK:
            if (!inside) {
                CloseMenu();  // a click outside ends menu mode and goes nowhere else
                return MRFROMSHORT(TRUE);
            }
            Select(hwnd, at >= 0 && Selectable(d->items[at]) ? at : -1);
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1UP:
        case WM_BUTTON2UP:
        case WM_BUTTON3UP:
            // A release outside does nothing, so letting go of the press that opened the menu,
            // still over the button, leaves it open. Dragging from there onto an item and
            // releasing chooses it.
            if (inside && at >= 0 && Selectable(d->items[at])) Choose(hwnd, at, true);
            return MRFROMSHORT(TRUE);
        default:
            return MRFROMSHORT(TRUE);
    }
}

// Handles a key while the pull-down is open. Each key is answered with TRUE, used or not, so none
// goes on to the default procedure.
MRESULT PullDownKey(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    // Releases are dropped, or each keystroke would act twice.
    if (fs & KC_KEYUP) return MRFROMSHORT(TRUE);
    MenuData* d = Data(hwnd);
    const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    const UCHAR ch = (fs & KC_CHAR) ? static_cast<UCHAR>(SHORT1FROMMP(mp2)) : 0;
    switch (vk) {
        case VK_ESC:
            CloseMenu();
            return MRFROMSHORT(TRUE);
        case VK_DOWN:
            Select(hwnd, NextSelectable(*d, d->sel, 1));
            return MRFROMSHORT(TRUE);
        case VK_UP:
            // With no highlight the search starts from 0 so that the last item is tried first;
            // starting from -1 with 8 items would begin at 6 and pass over 7.
            Select(hwnd, NextSelectable(*d, d->sel < 0 ? 0 : d->sel, -1));
            return MRFROMSHORT(TRUE);
        case VK_HOME:
            Select(hwnd, NextSelectable(*d, -1, 1));
            return MRFROMSHORT(TRUE);
        case VK_END:
            Select(hwnd, NextSelectable(*d, 0, -1));
            return MRFROMSHORT(TRUE);
        case VK_ENTER:
        case VK_NEWLINE:
            Choose(hwnd, d->sel, false);
            return MRFROMSHORT(TRUE);
        default:
            break;
    }
    if (ch && ch != ' ') {
        const char want = static_cast<char>(std::tolower(ch));
        for (size_t i = 0; i < d->items.size(); ++i) {
            // The first selectable match wins when two items share a mnemonic. The loop must stop
            // after Choose, because closing the menu can change the items and leave d stale.
            if (Selectable(d->items[i]) && MnemonicOf(Label(d->items[i].text)) == want) {
                Choose(hwnd, static_cast<int>(i), false);
                break;
            }
        }
    }
    return MRFROMSHORT(TRUE);
}

}  // namespace

HWND OpenMenu() {
    // If the pull-down's window has vanished, the mode is just forgotten: there is nothing left to
    // hide or release.
    if (MenuMode().popup && !Find(MenuMode().popup)) MenuMode() = Mode{};
    return MenuMode().popup;
}

void CloseMenu() {
    const Mode m = MenuMode();
    if (!m.popup) return;
    // Cleared before anything else happens, so a nested call from one of the steps below, or from
    // the WM_MENUEND handler, finds no menu open and returns.
    MenuMode() = Mode{};
    if (MenuData* d = Data(m.popup)) d->sel = -1;
    // The capture is released only if the pull-down still holds it, so one taken since by another
    // window is kept.
    if (WinQueryCapture(HWND_DESKTOP) == m.popup) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    if (Find(m.popup)) {
        CurrentDriver().grab(m.popup, false);
        WinShowWindow(m.popup, FALSE);
    }
    InvalidateWindow(m.button, nullptr);
    const HWND target = CommandTarget(m.popup);
    if (Find(target)) WinSendMsg(target, WM_MENUEND, MPFROMSHORT(0), MPFROMHWND(m.popup));
}

int MenuItemCount(HWND menu) {
    MenuData* d = Data(menu);
    return d ? static_cast<int>(d->items.size()) : 0;
}

bool MenuItemAt(HWND menu, int index, MENUITEM& mi, std::string& text) {
    MenuData* d = Data(menu);
    if (!d || index < 0 || index >= static_cast<int>(d->items.size())) return false;
    mi = d->items[static_cast<size_t>(index)].mi;
    text = d->items[static_cast<size_t>(index)].text;
    return true;
}

bool MenuItemRect(HWND popup, int index, RECTL& r) {
    MenuData* d = Data(popup);
    if (!d) return false;
    const MenuLayout l = Measure(*d);
    if (index < 0 || index >= static_cast<int>(l.rows.size())) return false;
    const IRect& row = l.rows[static_cast<size_t>(index)];
    r = RECTL{row.x, row.y, row.x + row.cx, row.y + row.cy};
    return true;
}

int MenuSelection(HWND popup) {
    MenuData* d = Data(popup);
    // A closed menu reports -1 even if MM_SELECTITEM has set a highlight in it.
    return d && MenuMode().popup == popup ? d->sel : -1;
}

bool ChooseMenuItem(HWND popup, int index) {
    MenuData* d = Data(popup);
    // Checked here as well as in Choose, which returns nothing and so could not tell the caller
    // that the item was refused.
    if (!d || index < 0 || index >= static_cast<int>(d->items.size()) ||
        !Selectable(d->items[static_cast<size_t>(index)]))
        return false;
    Choose(popup, index, true);
    return true;
}

namespace {
// Only forgets the mode: unlike CloseMenu it hides no window, releases no capture and sends no
// WM_MENUEND.
void ResetMenus() {
    MenuMode() = Mode{};
}
const AnchorReset kReset{ResetMenus};
const MenuModeHooks kMenuMode{OpenMenu, CloseMenu};
}  // namespace

namespace {

bool IsMouse(ULONG msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
           (msg >= WM_BUTTON1MOTIONSTART && msg <= WM_BUTTON3CLICK);
}

// A menu's life, alike for both kinds: its data, and its submenus, which go with it.
std::optional<MRESULT> MenuLife(HWND hwnd, ULONG msg) {
    switch (msg) {
        case WM_CREATE:
            // The item messages rely on this data, and the Window must already be findable when
            // WM_CREATE arrives.
            Find(hwnd)->data = std::make_unique<MenuData>();
            // A null result still counts as an answer: the optional holds a value. Only nullopt
            // passes the message on.
            return nullptr;
        case WM_DESTROY: {
            // Done while the data and the owner chain are still there, since CloseMenu uses both.
            if (MenuMode().popup == hwnd || MenuMode().button == hwnd) CloseMenu();
            // The handles are copied out first, so the items are not being walked while windows
            // are destroyed.
            std::vector<HWND> subs;
            if (MenuData* d = Data(hwnd))
                for (const Item& it : d->items)
                    if (it.mi.hwndSubMenu) subs.push_back(it.mi.hwndSubMenu);
            for (HWND s : subs) WinDestroyWindow(s);
            return nullptr;
        }
        case MM_ENDMENUMODE:
            if (MenuMode().popup == hwnd || MenuMode().button == hwnd) CloseMenu();
            return MRFROMSHORT(TRUE);
        default:
            return std::nullopt;
    }
}

// The item messages that change a menu.
std::optional<MRESULT> ChangeItem(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MenuData* d = Data(hwnd);
    // id and deep apply only where mp1 packs an id and a flag. For MM_INSERTITEM mp1 is a pointer
    // and neither is used.
    const USHORT id = SHORT1FROMMP(mp1);
    const bool deep = SHORT2FROMMP(mp1) != 0;
    switch (msg) {
        case MM_INSERTITEM: {
            auto* mi = static_cast<const MENUITEM*>(PVOIDFROMMP(mp1));
            if (!d || !mi) return MRFROMSHORT(MIT_ERROR);
            Item it;
            it.mi = *mi;
            if (mp2) it.text = static_cast<PCSZ>(PVOIDFROMMP(mp2));
            const int n = static_cast<int>(d->items.size());
            // A negative position or one past the end appends: with 8 items, 20 becomes 8, while 3
            // inserts ahead of the present item 3.
            const int pos = (mi->iPosition < 0 || mi->iPosition > n) ? n : mi->iPosition;
            it.mi.iPosition = static_cast<SHORT>(pos);
            // Owning the submenu links it into the chain that CommandTarget climbs, so its
            // commands reach this menu's owner.
            if (Window* sub = Find(it.mi.hwndSubMenu)) sub->owner = hwnd;
            d->items.insert(d->items.begin() + pos, it);
            Changed(hwnd);
            return MRFROMSHORT(pos);
        }
        case MM_DELETEITEM:
        case MM_REMOVEITEM: {
            HWND holder = NULLHANDLE;
            int index = -1;
            if (!Lookup(hwnd, id, deep, &holder, &index))
                return MRFROMSHORT(d ? d->items.size() : 0);  // nothing to remove
            MenuData* hd = Data(holder);
            const HWND sub = hd->items[index].mi.hwndSubMenu;
            hd->items.erase(hd->items.begin() + index);
            // The highlight stays on the same item: with item 5 selected, removing item 2 makes it
            // 4. Removing the selected item itself clears it.
            if (hd->sel == index)
                hd->sel = -1;
            else if (hd->sel > index)
                --hd->sel;
            // Counted before the submenu is destroyed, as hd may not outlast the messages that
            // sends.
            const size_t left = hd->items.size();
            // MM_REMOVEITEM leaves the submenu window alive for the caller; MM_DELETEITEM destroys
            // it along with the item.
            if (msg == MM_DELETEITEM && sub) WinDestroyWindow(sub);
            Changed(holder);
            return MRFROMSHORT(left);
        }
        case MM_SETITEM: {
            auto* in = static_cast<const MENUITEM*>(PVOIDFROMMP(mp2));
            HWND holder = NULLHANDLE;
            Item* it = in ? Lookup(hwnd, in->id, deep, &holder) : nullptr;
            if (!it) return MRFROMSHORT(FALSE);
            // The item keeps its place and its text; the rest of the record, its id included, is
            // replaced.
            const SHORT pos = it->mi.iPosition;
            it->mi = *in;
            it->mi.iPosition = pos;
            Changed(holder);
            return MRFROMSHORT(TRUE);
        }
        case MM_SETITEMTEXT: {
            HWND holder = NULLHANDLE;
            Item* it = Lookup(hwnd, id, false, &holder);
            if (!it) return MRFROMSHORT(FALSE);
            it->text = mp2 ? static_cast<PCSZ>(PVOIDFROMMP(mp2)) : "";
            Changed(holder);
            return MRFROMSHORT(TRUE);
        }
        case MM_SETITEMATTR: {
            HWND holder = NULLHANDLE;
            Item* it = Lookup(hwnd, id, deep, &holder);
            if (!it) return MRFROMSHORT(FALSE);
            const USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
            // Only the bits in mask change: 0x2000 with mask and data both 0x4000 becomes 0x6000,
            // and with data 0 it stays 0x2000.
            const USHORT attr = static_cast<USHORT>((it->mi.afAttribute & ~mask) | (data & mask));
            if (attr != it->mi.afAttribute) {
                it->mi.afAttribute = attr;
                Changed(holder);
            }
            return MRFROMSHORT(TRUE);
        }
        case MM_SELECTITEM: {
            HWND holder = NULLHANDLE;
            int index = -1;
            if (!Lookup(hwnd, id, deep, &holder, &index)) return MRFROMSHORT(FALSE);
            Select(holder, index);
            return MRFROMSHORT(TRUE);
        }
        default:
            return std::nullopt;
    }
}

// The item messages that read a menu.
std::optional<MRESULT> QueryItem(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MenuData* d = Data(hwnd);
    const USHORT id = SHORT1FROMMP(mp1);
    const bool deep = SHORT2FROMMP(mp1) != 0;
    switch (msg) {
        case MM_QUERYITEM: {
            Item* it = Lookup(hwnd, id, deep);
            auto* out = static_cast<PMENUITEM>(PVOIDFROMMP(mp2));
            if (!it || !out) return MRFROMSHORT(FALSE);
            *out = it->mi;
            return MRFROMSHORT(TRUE);
        }
        case MM_QUERYITEMCOUNT:
            return MRFROMSHORT(d ? d->items.size() : 0);
        case MM_ITEMIDFROMPOSITION: {
            // Read as signed, so a position of 0xFFFF is -1 and is refused.
            const int pos = static_cast<SHORT>(id);
            if (!d || pos < 0 || pos >= static_cast<int>(d->items.size()))
                return MRFROMSHORT(MIT_ERROR);
            return MRFROMSHORT(d->items[pos].mi.id);
        }
        case MM_ITEMPOSITIONFROMID: {
            int index = -1;
            HWND holder = NULLHANDLE;
            return Lookup(hwnd, id, deep, &holder, &index) ? MRFROMSHORT(index)
                                                           : MRFROMSHORT(MIT_NONE);
        }
        case MM_QUERYITEMTEXT: {
            // The search is not deep here, because the upper half of mp1 carries the buffer size
            // instead of the flag.
            Item* it = Lookup(hwnd, id, false);
            auto* buf = static_cast<char*>(PVOIDFROMMP(mp2));
            const int max = SHORT2FROMMP(mp1);
            if (!it || !buf || max <= 0) return MRFROMSHORT(0);
            // One byte is kept for the terminator: a size of 5 copies at most 4 characters, and
            // the number returned leaves the terminator out.
            const size_t n = std::min(it->text.size(), static_cast<size_t>(max - 1));
            std::memcpy(buf, it->text.data(), n);
            buf[n] = '\0';
            return MRFROMSHORT(n);
        }
        case MM_QUERYITEMTEXTLENGTH: {
            Item* it = Lookup(hwnd, id, false);
            // The full length without the terminator, so a buffer for MM_QUERYITEMTEXT needs one
            // more.
            return MRFROMSHORT(it ? it->text.size() : 0);
        }
        case MM_QUERYITEMATTR: {
            Item* it = Lookup(hwnd, id, deep);
            return MRFROMSHORT(it ? (it->mi.afAttribute & SHORT1FROMMP(mp2)) : 0);
        }
        case MM_ISITEMVALID: {
            Item* it = Lookup(hwnd, id, deep);
            return MRFROMSHORT(it && Selectable(*it));
        }
        case MM_QUERYSELITEMID:
            return MRFROMSHORT(d && d->sel >= 0 ? d->items[d->sel].mi.id : MIT_NONE);
        default:
            return std::nullopt;
    }
}

// What both kinds of menu window answer alike; nothing for a message that is the kind's
// own.
std::optional<MRESULT> MenuMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // r is tested for holding an answer, not for the answer's value, so a zero result also ends
    // the search.
    if (auto r = MenuLife(hwnd, msg)) return r;
    if (auto r = ChangeItem(hwnd, msg, mp1, mp2)) return r;
    return QueryItem(hwnd, msg, mp1, mp2);
}

// The system-menu button (MS_TITLEBUTTON): a press opens its pull-down or closes it.
MRESULT TitleButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (auto r = MenuMessage(hwnd, msg, mp1, mp2)) return *r;
    switch (msg) {
        case WM_PAINT:
            PaintButton(hwnd);
            return nullptr;
        case MM_STARTMENUMODE:
            Open(hwnd, true);
            return MRFROMSHORT(TRUE);
        default:
            break;
    }
    if (IsMouse(msg)) {
        if (msg == WM_BUTTON1DOWN) {
            // A press on the button of the open menu closes it rather than opening it again.
            if (MenuMode().button == hwnd)
                CloseMenu();
            else
                Open(hwnd, false);
        }
        return MRFROMSHORT(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The pull-down: while open in menu mode it takes every key and all pointer input.
MRESULT PullDownProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (auto r = MenuMessage(hwnd, msg, mp1, mp2)) return *r;
    switch (msg) {
        case WM_PAINT:
            PaintPullDown(hwnd);
            return nullptr;
        case MM_STARTMENUMODE:
            return MRFROMSHORT(TRUE);
        case WM_CHAR:
            // Outside menu mode keys get default handling.
            if (MenuMode().popup == hwnd) return PullDownKey(hwnd, mp1, mp2);
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        default:
            break;
    }
    if (IsMouse(msg)) return PullDownInput(hwnd, msg, mp1);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// One class, two windows: which one a menu is comes from its style.
MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    return (w->style & MS_TITLEBUTTON) ? TitleButtonProc(hwnd, msg, mp1, mp2)
                                       : PullDownProc(hwnd, msg, mp1, mp2);
}

void RegisterMenuClass(HAB hab) {
    WinRegisterClass(hab, WC_MENU, MenuWndProc, CS_SAVEBITS, 0);
    // A menu on the desktop is a pull-down.
    SetClassTopKind(WC_MENU, [](const Window&, PVOID) { return TopKind::Popup; });
}

HWND CreateSystemMenu(HWND frame, HPOINTER icon) {
    const HWND sys = WinCreateWindow(frame, WC_MENU, "", WS_VISIBLE | MS_TITLEBUTTON, 0, 0, 0, 0,
                                     frame, HWND_TOP, FID_SYSMENU, nullptr, nullptr);
    if (MenuData* d = Data(sys)) d->icon = icon;
    // Created hidden and without a size; Open gives it both place and size. Its owner is the
    // button, whose owner is the frame, and commands travel along that path.
    const HWND pull = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, sys, HWND_TOP,
                                      FID_SYSMENU, nullptr, nullptr);
    // A button without a pull-down is still returned; having no items, it ignores attempts to open
    // it.
    if (!sys || !pull) return sys;
    // Our frames neither size, minimise, maximise nor hide, so those entries are shown
    // disabled rather than doing nothing when chosen. No window list: the desktop's
    // taskbar is the window list here.
    struct Entry {
        USHORT id;
        const char* text;
        bool enabled;
    };
    // Shown in this order. The entry without text becomes the separator, and its false does not
    // mark it disabled. With only Move and Close enabled, a keyboard open highlights Move at index
    // 1, and Down goes on to Close at 7.
    static const Entry entries[] = {
        {SC_RESTORE, "~Restore", false},
        {SC_MOVE, "~Move", true},
        {SC_SIZE, "~Size", false},
        {SC_MINIMIZE, "Mi~nimize", false},
        {SC_MAXIMIZE, "Ma~ximize", false},
        {SC_HIDE, "~Hide", false},
        {0, nullptr, false},
        {SC_CLOSE, "~Close\tAlt+F4", true},
    };
    for (const Entry& e : entries) {
        MENUITEM mi{};
        mi.iPosition = MIT_END;
        mi.afStyle = e.text ? static_cast<USHORT>(MIS_TEXT | MIS_SYSCOMMAND) : MIS_SEPARATOR;
        mi.afAttribute = e.enabled || !e.text ? 0 : MIA_DISABLED;
        mi.id = e.id;
        // MM_INSERTITEM copies the record and the text, so the local mi can be filled anew on each
        // round.
        WinSendMsg(pull, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(e.text));
    }
    MENUITEM root{};
    root.iPosition = 0;
    root.afStyle = MIS_SUBMENU | MIS_BITMAP;
    root.id = SC_SYSMENU;
    // Open looks for the pull-down in the button's first item, so this must be item 0.
    root.hwndSubMenu = pull;
    WinSendMsg(sys, MM_INSERTITEM, MPFROMP(&root), MPVOID);
    return sys;
}

}  // namespace pm
