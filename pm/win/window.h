// window.h - the window tree as the core keeps it: handles, classes, parent/owner links,
// geometry, text, window words and the per-class state of the built-in controls.
//
// Every other core file (and the dialog manager) reaches windows through Find(), which
// answers nullptr for a null, special or destroyed handle. A Window* must not be kept
// across a call that can run a window procedure: look the handle up again afterwards.
#ifndef PM_WIN_WINDOW_H
#define PM_WIN_WINDOW_H

#include <memory>
#include <string>
#include <vector>

#include "pm/win/driver.h"
#include "pm/pmwin.h"

namespace pm {

struct Window;

// Instance state of a built-in class (frame, title bar, menu, controls), and what the
// class answers the core about its windows, so that the core knows no class by name.
struct ClassData {
    virtual ~ClassData() = default;
    // The part of self (in its coordinates) in which child shows: its painting is cut
    // there. All of self unless the class says otherwise.
    virtual IRect childClip(const Window& self, const Window& child) const;
    // Whether child, which lies at (x, y) of self's coordinates, takes the pointer there.
    virtual bool childTakesPointer(const Window& self, const Window& child, LONG x, LONG y) const {
        (void)self, (void)child, (void)x, (void)y;
        return true;
    }
    // self has just been given a new size, before WM_SIZE tells its procedure: a class
    // that places children of its own does it here, whatever a subclass does with WM_SIZE.
    virtual void resized(HWND self) { (void)self; }
};

// What kind of native window a top-level window of a class is, from the window and its
// creation data; nullptr: a dialog when it has an owner, else a frame.
using TopKindOf = TopKind (*)(const Window& w, PVOID ctlData);

struct WindowClass {
    std::string key;  // "#<atom>" for the predefined classes, else the name
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG cbWindowData = 0;
    TopKindOf topKind = nullptr;
};

// A system class says what its top-level windows are (frame, dialog, pull-down), right
// after registering it. False for a class not registered.
bool SetClassTopKind(PCSZ className, TopKindOf kind);

struct Window {
    HWND hwnd = NULLHANDLE;
    WindowClass* cls = nullptr;
    PFNWP proc = nullptr;
    HWND parent = NULLHANDLE;
    HWND owner = NULLHANDLE;
    std::vector<HWND> children;  // z-order, bottom first
    ULONG style = 0;
    USHORT id = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // lower-left corner relative to the parent
    std::vector<unsigned char> words;
    bool destroying = false;

    // Painting: the part still to be painted, in window coordinates.
    bool needsPaint = false;
    IRect update;

    // Top-level windows (children of the desktop) have a native window in the driver.
    bool native = false;
    TopKind kind = TopKind::Frame;
    HWND savedFocus = NULLHANDLE;  // focus to give back when the top is activated again

    std::unique_ptr<ClassData> data;
    template <class T>
    T* dataAs() {
        return dynamic_cast<T*>(data.get());
    }
};

inline IRect ClassData::childClip(const Window& self, const Window&) const {
    return IRect{0, 0, self.cx, self.cy};
}

// Lookup: nullptr for NULLHANDLE, HWND_DESKTOP and destroyed handles.
Window* Find(HWND hwnd);
// The desktop pseudo-window (parent of all top-level windows).
Window& Desktop();
// Find() that also answers the desktop for HWND_DESKTOP.
Window* FindOrDesktop(HWND hwnd);

bool IsClass(const Window* w, PCSZ className);
std::string ClassKey(PCSZ className);

// The top-level ancestor (child of the desktop) of hwnd, or NULLHANDLE.
HWND TopOf(HWND hwnd);
// Lower-left corner of hwnd on the screen.
POINTL ScreenOrigin(const Window* w);
// Lower-left corner of hwnd relative to its top-level window.
POINTL TopOrigin(const Window* w);
// WS_VISIBLE on the window and all of its ancestors.
bool IsShown(const Window* w);
// Not disabled, nor any of its ancestors.
bool IsEnabledChain(const Window* w);
bool IsAncestorOrSelf(HWND ancestor, HWND hwnd);

// Which of n monitors shows most of a window at (x, y) of cx by cy, else the nearest
// (WinQueryDisplayRect's QDR_WINDOW).
int MonitorOf(const IRect* mons, int n, LONG x, LONG y, LONG cx, LONG cy);

// FID_SYSMENU to FID_CLIENT: the parts of a frame, as opposed to a dialog's controls.
bool IsFrameControl(USHORT id);

// What the modules above the tree do when windows go, registered from their own files
// like the anchor block's resets: `const WindowHooks kHooks{LeaveFocus, nullptr};`.
// leaving(root) runs once for a subtree about to be destroyed, before any WM_DESTROY;
// gone(hwnd) for each of its windows as it is freed, children first. Either may be
// nullptr. Hooks run in no set order: each looks after its own module's state.
struct WindowHooks {
    WindowHooks(void (*leaving)(HWND), void (*gone)(HWND));
};

// The whole tree in creation order (for tests and reset).
std::vector<HWND> AllWindows();

// Frees destroyed windows whose procedures may still have been running.
void CollectGarbage();

// Depth of window procedure calls in progress (WinSendMsg, WinDispatchMsg).
int& CallDepth();

// Whether some window may still wait for WM_PAINT: set when a window is marked for painting
// or its style is set, cleared by a search of the whole tree that found none. An idle loop
// then does not walk the tree.
bool& PaintMayBePending();

}  // namespace pm

#endif  // PM_WIN_WINDOW_H
