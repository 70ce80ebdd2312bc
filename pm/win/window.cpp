// The window tree: handles, classes, creation and destruction, text, window words.
#include "pm/win/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include "pm/win/a11y.h"
#include "pm/win/anchor.h"
#include "pm/win/resources.h"
#include "pm/win/stack.h"

namespace pm {
namespace {

// Owns every window and class. Both are held through unique_ptr, so a Window* or WindowClass*
// stays put when a map grows. A destroyed window moves from windows to graveyard: its handle stops
// resolving at once, but its memory lasts until CollectGarbage. The desktop is a member of its own
// and is not in the map.
struct WindowTree {
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> order;  // creation order
    std::vector<std::unique_ptr<Window>> graveyard;
    Window desktop;
    std::map<std::string, std::unique_ptr<WindowClass>> classes;
};

WindowTree& Tree() {
    static WindowTree tree;
    return tree;
}

// Filled before main by the modules' WindowHooks objects, in a fixed table like the
// anchor block's resets.
struct HookTable {
    static constexpr int kMax = 8;
    void (*leaving[kMax])(HWND) = {};
    void (*gone[kMax])(HWND) = {};
    int count = 0;
};

// A function's static is built on first use, which matters here: hook objects in other files
// register during static initialisation, whose order across files is not fixed.
HookTable& Hooks() {
    static HookTable hooks;
    return hooks;
}

// Handles are never reused while the process lives, so a stale handle stays invalid.
HWND NextHandle() {
    static HWND next = 0x10000;
    return next++;
}

// A class name may be a small number in pointer form, either bare or with 0xffff in the upper half
// of 32 bits: 5 and 0xffff0005 are both atoms. A null pointer counts as one too, so callers that
// must refuse null test for it first.
bool IsAtom(PCSZ name) {
    const auto v = reinterpret_cast<uintptr_t>(name);
    return v < 0x10000 || (v & ~static_cast<uintptr_t>(0xffff)) == 0xffff0000u;
}

// Removes only the handle from the parent's z-order; the window itself stays in the tree.
void Unlink(Window& child) {
    Window* parent = FindOrDesktop(child.parent);
    if (!parent) return;
    auto& c = parent->children;
    c.erase(std::remove(c.begin(), c.end(), child.hwnd), c.end());
}

// Lists a window before its children. WinDestroyWindow walks the result backwards to free children
// first.
void CollectSubtree(HWND hwnd, std::vector<HWND>& out) {
    Window* w = Find(hwnd);
    if (!w) return;
    out.push_back(hwnd);
    const std::vector<HWND> kids = w->children;
    for (HWND k : kids) CollectSubtree(k, out);
}

// WM_DESTROY reaches a parent before its children, which still exist while it runs. The procedure
// may change the tree, so the window is looked up again afterwards, and the loop runs over a copy
// of the child list.
void SendDestroy(HWND hwnd) {
    WinSendMsg(hwnd, WM_DESTROY, MPVOID, MPVOID);
    Window* w = Find(hwnd);
    if (!w) return;
    const std::vector<HWND> kids = w->children;
    for (HWND k : kids) SendDestroy(k);
}

TopKind KindFor(const Window& w, PVOID ctlData) {
    if (w.cls && w.cls->topKind) return w.cls->topKind(w, ctlData);
    return w.owner ? TopKind::Dialog : TopKind::Frame;
}

}  // namespace

WindowHooks::WindowHooks(void (*leaving)(HWND), void (*gone)(HWND)) {
    HookTable& h = Hooks();
    // The table has a fixed size, so one registration too many stops the program at startup rather
    // than writing past the arrays.
    if (h.count == HookTable::kMax) {
        std::fputs("pm: too many window hooks\n", stderr);
        std::abort();
    }
    h.leaving[h.count] = leaving;
    h.gone[h.count] = gone;
    ++h.count;
}

// The kind is read when a window is created, so windows that already exist keep theirs.
bool SetClassTopKind(PCSZ className, TopKindOf kind) {
    auto it = Tree().classes.find(ClassKey(className));
    if (it == Tree().classes.end()) return false;
    it->second->topKind = kind;
    return true;
}

[[gnu::hot]] bool IsFrameControl(USHORT id) {
    return id >= FID_SYSMENU && id <= FID_CLIENT;
}

[[gnu::hot]] int& CallDepth() {
    static int depth = 0;
    return depth;
}

[[gnu::hot]] bool& PaintMayBePending() {
    static bool pending = false;
    return pending;
}

// Refreshes the size from the driver on each call, so a changed screen is picked up; the child
// list is left as it is.
[[gnu::hot]] Window& Desktop() {
    Window& d = Tree().desktop;
    d.hwnd = HWND_DESKTOP;
    d.style = WS_VISIBLE;
    d.cx = CurrentDriver().screenWidth();
    d.cy = CurrentDriver().screenHeight();
    return d;
}

// A window being destroyed is still found until it leaves the map, so its procedure can work
// during WM_DESTROY.
[[gnu::hot]] Window* Find(HWND hwnd) {
    if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP) return nullptr;
    auto& m = Tree().windows;
    auto it = m.find(hwnd);
    return it == m.end() ? nullptr : it->second.get();
}

Window* FindOrDesktop(HWND hwnd) {
    return hwnd == HWND_DESKTOP ? &Desktop() : Find(hwnd);
}

// Gives atoms and names one key space: 5 and 0xffff0005 both become "#5", and so does the string
// "#5".
std::string ClassKey(PCSZ name) {
    if (!IsAtom(name)) return name;
    // Built in place: GCC 12 at -O2 warns (-Wrestrict) at "#" + std::to_string(...).
    std::string key(1, '#');
    key += std::to_string(reinterpret_cast<uintptr_t>(name) & 0xffff);
    return key;
}

bool IsClass(const Window* w, PCSZ className) {
    return w && w->cls && w->cls->key == ClassKey(className);
}

// Answers NULLHANDLE for the desktop itself and for a chain that breaks before reaching it.
[[gnu::hot]] HWND TopOf(HWND hwnd) {
    Window* w = Find(hwnd);
    while (w && w->parent != HWND_DESKTOP) w = Find(w->parent);
    return w ? w->hwnd : NULLHANDLE;
}

// Adds up the offsets to the parent. A top-level window at (100, 50) with a child at (10, 20)
// gives (110, 70) for the child; the walk ends because Find answers nullptr for the desktop.
POINTL ScreenOrigin(const Window* w) {
    POINTL p{0, 0};
    while (w) {
        p.x += w->x;
        p.y += w->y;
        w = Find(w->parent);
    }
    return p;
}

// Stops before adding the top-level window's own position: the child at (10, 20) gives (10, 20),
// and a top-level window gives (0, 0).
[[gnu::hot]] POINTL TopOrigin(const Window* w) {
    POINTL p{0, 0};
    while (w && w->parent != HWND_DESKTOP) {
        p.x += w->x;
        p.y += w->y;
        w = Find(w->parent);
    }
    return p;
}

[[gnu::hot]] bool IsShown(const Window* w) {
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (w->parent == HWND_DESKTOP) return true;
        w = Find(w->parent);
    }
    // A chain that ends without reaching the desktop counts as hidden, as does a null window.
    return false;
}

bool IsEnabledChain(const Window* w) {
    while (w) {
        if (w->style & WS_DISABLED) return false;
        w = Find(w->parent);
    }
    return true;
}

// The walk ends below the desktop, so HWND_DESKTOP as ancestor answers false.
bool IsAncestorOrSelf(HWND ancestor, HWND hwnd) {
    for (Window* w = Find(hwnd); w; w = Find(w->parent))
        if (w->hwnd == ancestor) return true;
    return false;
}

std::vector<HWND> AllWindows() {
    std::vector<HWND> out;
    for (HWND h : Tree().order)
        if (Find(h)) out.push_back(h);
    return out;
}

namespace {
// Drops all windows without sending WM_DESTROY or running the hooks. Registered classes stay.
void ResetWindows() {
    WindowTree& t = Tree();
    // A procedure still running (WinTerminate called from inside one) keeps its window.
    for (auto& [h, w] : t.windows) t.graveyard.push_back(std::move(w));
    t.windows.clear();
    t.order.clear();
    PaintMayBePending() = false;
    // The desktop outlives the reset, so its list would otherwise keep handles that no longer
    // resolve.
    t.desktop.children.clear();
    CollectGarbage();
}
const AnchorReset kReset{ResetWindows};
}  // namespace

// At depth 0 no window procedure is running that could still hold a pointer to a destroyed window.
// At any other depth the graveyard waits for a later call.
[[gnu::hot]] void CollectGarbage() {
    if (CallDepth() == 0) Tree().graveyard.clear();
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               ULONG cbWindowData) {
    if (!IsAnchor(hab) || !pszClassName || !pfnWndProc) return FALSE;
    // A new key yields an empty slot, filled on the next line. An existing record is updated in
    // place because windows point to it through cls; its topKind survives too.
    auto& slot = Tree().classes[ClassKey(pszClassName)];
    if (!slot) slot = std::make_unique<WindowClass>();
    // Re-registering keeps the same record, so existing windows see the new procedure
    // only through their own (copied) pointer, as with the real system.
    slot->key = ClassKey(pszClassName);
    slot->proc = pfnWndProc;
    slot->style = flStyle;
    slot->cbWindowData = cbWindowData;
    return TRUE;
}

HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                              LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                              ULONG id, PVOID pCtlData, PVOID) {
    // Without room for its WM_CREATE to run, a window would be left half made.
    if (!pszClass || !StackHasRoom(kStackReserve / 4)) return NULLHANDLE;
    Window* parent = FindOrDesktop(hwndParent);
    // A parent being destroyed has already had its subtree listed, so a child added now would be
    // missed and left behind.
    if (!parent || parent->destroying) return NULLHANDLE;
    // The desktop as owner means no owner; otherwise KindFor would make the window a dialog.
    if (hwndOwner == HWND_DESKTOP) hwndOwner = NULLHANDLE;
    if (hwndOwner && !Find(hwndOwner)) return NULLHANDLE;
    auto it = Tree().classes.find(ClassKey(pszClass));
    if (it == Tree().classes.end()) return NULLHANDLE;

    auto win = std::make_unique<Window>();
    // The reference stays valid when win is moved into the map, since only the pointer moves, not
    // the Window.
    Window& w = *win;
    w.hwnd = NextHandle();
    w.cls = it->second.get();
    w.proc = w.cls->proc;
    w.parent = parent->hwnd;
    w.owner = hwndOwner;
    w.style = flStyle & ~WS_VISIBLE;  // shown below, after WM_CREATE
    w.id = static_cast<USHORT>(id);
    w.text = pszName ? pszName : "";
    w.x = x;
    w.y = y;
    w.cx = std::max<LONG>(cx, 0);
    w.cy = std::max<LONG>(cy, 0);
    // Even a class that asks for no window words gets zeroed room for two pointers.
    w.words.assign(std::max<size_t>(w.cls->cbWindowData, sizeof(void*) * 2), 0);
    w.native = parent->hwnd == HWND_DESKTOP;
    if (w.native) w.kind = KindFor(w, pCtlData);

    const HWND hwnd = w.hwnd;
    // Children are kept bottom first, so the front of the list is the bottom of the z-order and
    // the back is the top.
    if (hwndInsertBehind == HWND_BOTTOM)
        parent->children.insert(parent->children.begin(), hwnd);
    else
        parent->children.push_back(hwnd);
    // The window must be in the tree before WM_CREATE is sent, because its procedure finds it by
    // handle.
    Tree().order.push_back(hwnd);
    Tree().windows.emplace(hwnd, std::move(win));

    if (w.native) {
        TopSpec desc;
        desc.kind = w.kind;
        // Only top-level windows have a native window, so an owner deeper in the tree is replaced
        // by its top-level ancestor.
        desc.owner = TopOf(w.owner);
        const RESOURCETABLE* res = Resources();
        desc.program = res && res->pszProgram ? res->pszProgram : "";
        desc.rect = IRect{x, y, w.cx, w.cy};
        CurrentDriver().createTop(hwnd, desc);
    }

    // A nonzero answer refuses the creation. From here on w may be dead, so only the handle and
    // the arguments are used.
    if (WinSendMsg(hwnd, WM_CREATE, MPFROMP(pCtlData), MPVOID)) {
        WinDestroyWindow(hwnd);
        return NULLHANDLE;
    }
    // The procedure may have destroyed its own window and still answered zero.
    if (!Find(hwnd)) return NULLHANDLE;
    if (flStyle & WS_VISIBLE) WinShowWindow(hwnd, TRUE);
    return hwnd;
}

// Runs in phases: mark the subtree, tell the hooks, send WM_DESTROY, destroy owned windows, then
// unlink and free. Messages go out while the whole subtree can still be looked up.
BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    // The mark makes a second call for the same window, for example from its own WM_DESTROY, fail
    // instead of recursing.
    if (!w || w->destroying) return FALSE;

    if (AccessibilityBridge* a = CurrentAccessibility()) a->destroyed(hwnd);
    std::vector<HWND> subtree;
    CollectSubtree(hwnd, subtree);
    // The whole subtree is marked before any hook or procedure runs, so none of them can add a
    // child to it or destroy part of it separately.
    for (HWND h : subtree) Find(h)->destroying = true;
    const HookTable& hooks = Hooks();
    for (int i = 0; i < hooks.count; ++i)
        if (hooks.leaving[i]) hooks.leaving[i](hwnd);

    SendDestroy(hwnd);

    // Windows owned by any of these (dialogs, pull-down menus) go with them.
    std::vector<HWND> owned;
    // Collected first and destroyed afterwards, since each destruction changes the tree. Owned
    // windows inside the subtree are already marked and are skipped.
    for (HWND h : AllWindows()) {
        Window* o = Find(h);
        if (o && !o->destroying && o->owner &&
            std::find(subtree.begin(), subtree.end(), o->owner) != subtree.end())
            owned.push_back(h);
    }
    // An earlier round may have taken a later entry along; the call then just answers FALSE.
    for (HWND h : owned) WinDestroyWindow(h);

    // Only the root needs unlinking, as the other parents go away with their children.
    if (Window* self = Find(hwnd)) Unlink(*self);
    // For a root A with children B and D, and C inside B, the list is A, B, C, D and the freeing
    // order D, C, B, A.
    for (auto r = subtree.rbegin(); r != subtree.rend(); ++r) {
        const HWND h = *r;
        auto node = Tree().windows.find(h);
        if (node == Tree().windows.end()) continue;
        for (int i = 0; i < hooks.count; ++i)
            if (hooks.gone[i]) hooks.gone[i](h);
        if (node->second->native) CurrentDriver().destroyTop(h);
        // Moved out before the entry is erased, because erasing it would free a Window that a
        // running procedure may still use.
        Tree().graveyard.push_back(std::move(node->second));
        Tree().windows.erase(node);
    }
    auto& order = Tree().order;
    order.erase(std::remove_if(order.begin(), order.end(), [](HWND h) { return !Find(h); }),
                order.end());
    CollectGarbage();
    return TRUE;
}

BOOL APIENTRY WinIsWindow(HAB, HWND hwnd) {
    return Find(hwnd) ? TRUE : FALSE;
}

// Changes this window only, not its class. The caller needs the returned procedure to pass on
// messages it does not handle.
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Window* w = Find(hwnd);
    if (!w || !pfnwp) return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

// Searches direct children only, from the bottom of the z-order, so the lowest one wins when ids
// repeat. Just the low 16 bits of id count.
[[gnu::hot]] HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id) {
    Window* p = FindOrDesktop(hwndParent);
    if (!p) return NULLHANDLE;
    for (HWND c : p->children) {
        Window* w = Find(c);
        if (w && w->id == static_cast<USHORT>(id)) return c;
    }
    return NULLHANDLE;
}

HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd) {
    Window* w = FindOrDesktop(hwnd);
    if (!w) return NULLHANDLE;
    // With children A, B, C from bottom to top, B's next is A and its previous is C; stepping past
    // either end gives NULLHANDLE.
    auto sibling = [&](int delta) -> HWND {
        Window* p = FindOrDesktop(w->parent);
        if (!p) return NULLHANDLE;
        auto& c = p->children;
        auto pos = std::find(c.begin(), c.end(), w->hwnd);
        if (pos == c.end()) return NULLHANDLE;
        const long i = (pos - c.begin()) + delta;
        return (i < 0 || i >= static_cast<long>(c.size())) ? NULLHANDLE : c[i];
    };
    switch (cmd) {
        case QW_PARENT:
            return hwnd == HWND_DESKTOP ? NULLHANDLE : w->parent;
        case QW_OWNER:
        case QW_FRAMEOWNER:
            return w->owner;
        case QW_NEXT:
            return sibling(-1);  // the next one below in z-order
        case QW_PREV:
            return sibling(+1);
        case QW_TOP:
            return w->children.empty() ? NULLHANDLE : w->children.back();
        case QW_BOTTOM:
            return w->children.empty() ? NULLHANDLE : w->children.front();
        default:
            return NULLHANDLE;
    }
}

[[gnu::hot]] BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText) {
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (!pszText) pszText = "";
    if (w->text == pszText) return TRUE;  // nothing changes, nothing is drawn (nor allocated)
    // Stored before the message goes out, so a procedure that reads w->text, as the static control
    // does, sees the new text.
    w->text = pszText;
    // The class decides what the new text means on the screen.
    WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(w->text.c_str()), MPVOID);
    // The procedure may have destroyed the window, so w is not used after the send.
    if (AccessibilityBridge* a = CurrentAccessibility()) a->textChanged(hwnd);
    return TRUE;
}

LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    Window* w = Find(hwnd);
    if (!w || !pchBuffer || cchBufferMax <= 0) return 0;
    // One byte is kept for the terminator: "Static" into a buffer of 5 gives "Stat" and returns 4.
    const size_t n = std::min(w->text.size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(pchBuffer, w->text.data(), n);
    pchBuffer[n] = '\0';
    return static_cast<LONG>(n);
}

LONG APIENTRY WinQueryWindowTextLength(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? static_cast<LONG>(w->text.size()) : 0;
}

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (index == QWL_STYLE) return w->style;
    // An index outside the words answers 0, the same as a stored zero.
    if (index < 0 || static_cast<size_t>(index) + sizeof(ULONG) > w->words.size()) return 0;
    ULONG v;
    // The index is a byte offset and need not be aligned, hence the copy instead of a cast.
    std::memcpy(&v, &w->words[static_cast<size_t>(index)], sizeof v);
    return v;
}

BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
        // Replaces the whole style word and sends no message; nothing is marked for painting here.
        w->style = ul;
        PaintMayBePending() = true;  // a window shown so may have been marked while hidden
        return TRUE;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(ULONG) > w->words.size()) return FALSE;
    std::memcpy(&w->words[static_cast<size_t>(index)], &ul, sizeof ul);
    return TRUE;
}

PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index) {
    Window* w = Find(hwnd);
    // The whole pointer must fit: with 16 bytes of words and 8-byte pointers, index 8 is the last
    // one accepted.
    if (!w || index < 0 || static_cast<size_t>(index) + sizeof(PVOID) > w->words.size())
        return nullptr;
    PVOID p;
    std::memcpy(&p, &w->words[static_cast<size_t>(index)], sizeof p);
    return p;
}

BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    Window* w = Find(hwnd);
    if (!w || index < 0 || static_cast<size_t>(index) + sizeof(PVOID) > w->words.size())
        return FALSE;
    std::memcpy(&w->words[static_cast<size_t>(index)], &p, sizeof p);
    return TRUE;
}

USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    // The id lives in its own field, not in the words, so it is answered before the range check.
    if (index == QWS_ID) return w->id;
    if (index < 0 || static_cast<size_t>(index) + sizeof(USHORT) > w->words.size()) return 0;
    USHORT v;
    std::memcpy(&v, &w->words[static_cast<size_t>(index)], sizeof v);
    return v;
}

}  // extern "C"
