// Tab stops, groups and mnemonics of a dialog's controls.
#include "pm/win/dialog_nav.h"

#include <cctype>

#include "pm/win/window.h"

namespace pm {
namespace {

int Count(const std::vector<NavItem>& items) {
    return static_cast<int>(items.size());
}

}  // namespace

bool Focusable(const NavItem& item) {
    return item.usable && !(item.code & DLGC_STATIC);
}

int NextTabStop(const std::vector<NavItem>& items, int from, bool backward) {
    const int n = Count(items);
    if (n == 0) return -1;
    // The first step must land on an end of the list: with 5 items, going forward starts from 4
    // and tries 0 first, going backward starts from 0 and tries 4 first.
    if (from < 0 || from >= n) from = backward ? 0 : n - 1;
    // Counting up to n itself tries the starting item last, so a lone tab stop is found again from
    // its own position.
    for (int step = 1; step <= n; ++step) {
        // The remainder of a negative number is negative in C++, hence the added n: from 1, three
        // steps back among 5 items give -2, then 3.
        const int i = ((backward ? from - step : from + step) % n + n) % n;
        if ((items[static_cast<size_t>(i)].style & WS_TABSTOP) &&
            Focusable(items[static_cast<size_t>(i)]))
            return i;
    }
    return -1;
}

// Items before the first WS_GROUP form a group of their own, starting at 0.
int GroupStart(const std::vector<NavItem>& items, int i) {
    if (i < 0 || i >= Count(items)) return -1;
    while (i > 0 && !(items[static_cast<size_t>(i)].style & WS_GROUP)) --i;
    return i;
}

int GroupEnd(const std::vector<NavItem>& items, int i) {
    const int n = Count(items);
    if (i < 0 || i >= n) return -1;
    // Starts one past the group's first item, whose own WS_GROUP would otherwise end the group at
    // once. With WS_GROUP on items 0 and 3 of 5, item 1 gives the range 0 to 3 and item 4 gives 3
    // to 5.
    int j = GroupStart(items, i) + 1;
    while (j < n && !(items[static_cast<size_t>(j)].style & WS_GROUP)) ++j;
    return j;
}

int NextInGroup(const std::vector<NavItem>& items, int i, bool backward) {
    if (i < 0 || i >= Count(items)) return -1;
    const int first = GroupStart(items, i), end = GroupEnd(items, i), size = end - first;
    // Stops short of a full round, so i is returned untested; HandleDialogKey takes that as no
    // move.
    for (int step = 1; step < size; ++step) {
        const int off = ((i - first + (backward ? -step : step)) % size + size) % size;
        if (Focusable(items[static_cast<size_t>(first + off)])) return first + off;
    }
    return i;
}

int MatchMnemonic(const std::vector<NavItem>& items, int from, char ch) {
    const int n = Count(items);
    const char want = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Items without a mnemonic hold 0, so a zero letter would match them.
    if (n == 0 || want == 0) return -1;
    if (from < 0 || from >= n) from = n - 1;
    // The item at from comes last, so pressing a shared letter again moves on to the next control
    // that has it.
    for (int step = 1; step <= n; ++step) {
        const auto& item = items[static_cast<size_t>((from + step) % n)];
        if (item.usable && item.mnemonic == want) return (from + step) % n;
    }
    return -1;
}

int FocusableAfter(const std::vector<NavItem>& items, int i) {
    for (int j = i + 1; j < Count(items); ++j)
        if (Focusable(items[static_cast<size_t>(j)])) return j;
    return -1;
}

int InitialFocus(const std::vector<NavItem>& items) {
    const int tab = NextTabStop(items, -1, false);
    if (tab >= 0) return tab;
    for (int i = 0; i < Count(items); ++i)
        if (Focusable(items[static_cast<size_t>(i)]) &&
            (items[static_cast<size_t>(i)].code & DLGC_DEFAULT))
            return i;
    return FocusableAfter(items, -1);
}

std::vector<HWND> DialogItems(HWND dlg) {
    std::vector<HWND> out;
    Window* d = Find(dlg);
    if (!d) return out;
    for (HWND c : d->children) {
        Window* w = Find(c);
        if (w && !w->destroying && !IsFrameControl(w->id)) out.push_back(c);
    }
    return out;
}

std::vector<NavItem> Snapshot(const std::vector<HWND>& items) {
    std::vector<NavItem> out;
    out.reserve(items.size());
    for (HWND h : items) {
        NavItem item;
        // Sent before the lookup below, because the control's procedure may destroy the window
        // while it answers.
        const ULONG code = LONGFROMMR(WinSendMsg(h, WM_QUERYDLGCODE, MPVOID, MPVOID));
        if (Window* w = Find(h)) {
            item.style = w->style;
            item.code = code;
            item.usable = (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
            // A static text only has a mnemonic when it draws one.
            if (!(code & DLGC_STATIC) || (w->style & DT_MNEMONIC))
                item.mnemonic = MnemonicOf(w->text);
        } else {
            // A vanished window still gets an entry, since callers use one index for both items
            // and the snapshot.
            item.usable = false;
        }
        out.push_back(item);
    }
    return out;
}

int IndexOf(const std::vector<HWND>& items, HWND hwnd) {
    // Climbs through the parents, so focus on a window inside a control counts as that control.
    for (Window* w = Find(hwnd); w; w = Find(w->parent))
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == w->hwnd) return static_cast<int>(i);
    return -1;
}

}  // namespace pm
