// dialog_nav.h - the order of a dialog's controls as the keyboard sees it: tab stops,
// WS_GROUP groups, mnemonic letters, and where the dialog puts the focus first.
//
// The rules are pure functions over a snapshot of the controls (NavItem), so that they
// can be checked without windows; DialogItems/Snapshot take that snapshot of a dialog.
#ifndef PM_WIN_DIALOG_NAV_H
#define PM_WIN_DIALOG_NAV_H

#include <vector>

#include "pm/win/mnemonic.h"
#include "pm/pmwin.h"

namespace pm {

struct NavItem {
    ULONG style = 0;     // WS_TABSTOP, WS_GROUP, ...
    ULONG code = 0;      // WM_QUERYDLGCODE answer (DLGC_*)
    bool usable = true;  // visible and enabled
    char mnemonic = 0;   // lower-case letter after the "~" of its text, or 0
};

// Can take the focus: usable and not a static control.
bool Focusable(const NavItem& item);

// The next (or previous) usable WS_TABSTOP control after `from`, wrapping; from < 0
// starts before the first. -1 when there is none.
int NextTabStop(const std::vector<NavItem>& items, int from, bool backward);

// The group of item i: from the nearest control at or before i with WS_GROUP up to the
// next control with WS_GROUP (exclusive).
int GroupStart(const std::vector<NavItem>& items, int i);
int GroupEnd(const std::vector<NavItem>& items, int i);

// The next (or previous) focusable control of i's own group, wrapping within the group;
// i itself when no other one qualifies, -1 for a bad i.
int NextInGroup(const std::vector<NavItem>& items, int i, bool backward);

// The control whose mnemonic is ch (case-insensitive), searching after `from` and
// wrapping; -1 when none. Unusable controls never match.
int MatchMnemonic(const std::vector<NavItem>& items, int from, char ch);

// The first focusable control after i (what a static text's mnemonic leads to), or -1.
int FocusableAfter(const std::vector<NavItem>& items, int i);

// Where the focus goes when the dialog procedure leaves it: the first usable tab stop,
// else the default push button, else the first focusable control; -1 for none.
int InitialFocus(const std::vector<NavItem>& items);

// The controls of a dialog in template order (frame controls left out).
std::vector<HWND> DialogItems(HWND dlg);
std::vector<NavItem> Snapshot(const std::vector<HWND>& items);
// Index of hwnd (or of the item that contains it) in items, or -1.
int IndexOf(const std::vector<HWND>& items, HWND hwnd);

}  // namespace pm

#endif  // PM_WIN_DIALOG_NAV_H
