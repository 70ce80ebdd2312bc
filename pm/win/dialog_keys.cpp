// The dialog's keyboard interface: what WinDefDlgProc does with the keys that the
// focused control passed on to its owner.
#include <vector>

#include "pm/win/dialog.h"
#include "pm/win/dialog_nav.h"
#include "pm/win/dialog_view.h"
#include "pm/win/window.h"

namespace pm {
namespace {

bool IsAutoRadio(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && IsClass(w, WC_BUTTON) && (w->style & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON;
}

void Focus(HWND hwnd) {
    WinSetFocus(HWND_DESKTOP, hwnd);
}

void Click(HWND hwnd) {
    WinSendMsg(hwnd, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
}

}  // namespace

bool HandleDialogKey(HWND dlg, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return false;
    const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    const UCHAR ch = (fs & KC_CHAR) ? static_cast<UCHAR>(SHORT1FROMMP(mp2)) : 0;

    const std::vector<HWND> items = DialogItems(dlg);
    const std::vector<NavItem> nav = Snapshot(items);
    const int at = IndexOf(items, WinQueryFocus(HWND_DESKTOP));
    auto item = [&](int i) { return items[static_cast<size_t>(i)]; };

    switch (vk) {
        case VK_TAB:
        case VK_BACKTAB: {
            if (fs & (KC_ALT | KC_CTRL)) return false;
            const bool back = vk == VK_BACKTAB || (fs & KC_SHIFT);
            const int to = NextTabStop(nav, at, back);
            if (to >= 0) Focus(item(to));
            return true;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            // Where they lead to no other control, the arrows move the view instead.
            const int to = at < 0 ? -1 : NextInGroup(nav, at, vk == VK_LEFT || vk == VK_UP);
            if ((to < 0 || to == at) && HandleDialogViewKey(dlg, vk, fs, true)) return true;
            if (at < 0) return false;
            if (to < 0 || to == at) return true;
            const HWND target = item(to);
            Focus(target);
            // As with the mouse: moving onto an automatic radio button selects it.
            if (IsAutoRadio(target)) Click(target);
            return true;
        }
        case VK_ENTER:
        case VK_NEWLINE: {
            // The focused push button if there is one, else the default push button.
            if (at >= 0 && (nav[static_cast<size_t>(at)].code & DLGC_PUSHBUTTON) &&
                nav[static_cast<size_t>(at)].usable) {
                Click(item(at));
                return true;
            }
            for (size_t i = 0; i < nav.size(); ++i)
                if ((nav[i].code & DLGC_DEFAULT) && nav[i].usable) {
                    Click(items[i]);
                    return true;
                }
            return true;
        }
        case VK_ESC:
            WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return true;
        case VK_PAGEUP:
        case VK_PAGEDOWN:
        case VK_HOME:
        case VK_END:
            if (HandleDialogViewKey(dlg, vk, fs, false)) return true;
            break;
        default:
            break;
    }

    if (!ch || ch == ' ' || (fs & KC_CTRL) || (vk && vk != VK_SPACE && ch < ' ')) return false;
    const int hit = MatchMnemonic(nav, at, static_cast<char>(ch));
    if (hit < 0) return false;
    if (nav[static_cast<size_t>(hit)].code & DLGC_STATIC) {
        // A label's letter leads to the control that follows it.
        const int to = FocusableAfter(nav, hit);
        if (to >= 0) Focus(item(to));
        return true;
    }
    Focus(item(hit));
    if (nav[static_cast<size_t>(hit)].code & DLGC_BUTTON) Click(item(hit));
    return true;
}

}  // namespace pm
