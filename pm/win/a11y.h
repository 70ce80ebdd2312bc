// a11y.h - what a screen reader's bridge is told of the windows as they change, and what
// it reads of them: every frame, dialog, control and menu item as a node with a role, a
// name, states, a place on the screen and, for what can be clicked, the click itself.
//
// No bridge runs unless the session has accessibility on; until one does, each hook in
// the core costs one test of a null pointer. AccessibilityBridge's methods all do
// nothing, so the class is also the null bridge (tests record the hooks through it).
#ifndef PM_WIN_A11Y_H
#define PM_WIN_A11Y_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pm/win/driver.h"
#include "pm/pmwin.h"

namespace pm {

// One object a reader sees: a window, or item `item` of the pull-down menu `hwnd`.
struct A11yNode {
    HWND hwnd = NULLHANDLE;
    int item = -1;
    bool operator==(const A11yNode&) const = default;
};

enum class A11yRole {
    Other,
    Frame,
    Dialog,
    Alert,  // a message box
    PushButton,
    CheckBox,
    RadioButton,
    Label,
    Grouping,  // a group box, holding the controls that lie inside it
    Icon,
    Menu,  // the system-menu button; its children are the items of its pull-down
    MenuItem,
    Separator,
};

enum : uint32_t {
    A11Y_SHOWING = 1 << 0,
    A11Y_SENSITIVE = 1 << 1,  // enabled, and so are its ancestors
    A11Y_FOCUSABLE = 1 << 2,
    A11Y_FOCUSED = 1 << 3,
    A11Y_CHECKABLE = 1 << 4,
    A11Y_CHECKED = 1 << 5,
    A11Y_INDETERMINATE = 1 << 6,
    A11Y_DEFAULT = 1 << 7,  // the push button that Enter presses
    A11Y_ACTIVE = 1 << 8,   // the active top-level window
    A11Y_MODAL = 1 << 9,
    A11Y_SELECTABLE = 1 << 10,  // a menu item
    A11Y_SELECTED = 1 << 11,    // the item the menu's highlight is on
    A11Y_EXPANDED = 1 << 12,    // a menu whose pull-down is open
};

struct A11yInfo {
    A11yRole role = A11yRole::Other;
    std::string name;        // code page 437, as shown: without the mnemonic's tilde
    char mnemonic = 0;       // the lower-case letter that chooses it, or 0
    std::string shortcut;    // a menu item's accelerator ("Alt+F4"), or empty
    uint32_t states = 0;     // A11Y_*
    IRect screen;            // screen pixels with the origin at the top left, y down
    bool pressable = false;  // A11yPress does what a click does
};

class AccessibilityBridge {
  public:
    virtual ~AccessibilityBridge() = default;
    virtual void shown(HWND top, bool visible) {
        (void)top;
        (void)visible;
    }
    virtual void destroyed(HWND hwnd) { (void)hwnd; }
    virtual void textChanged(HWND hwnd) { (void)hwnd; }
    virtual void stateChanged(HWND hwnd) { (void)hwnd; }  // checked, enabled
    virtual void focusChanged(HWND hwnd) { (void)hwnd; }  // hwnd has the focus now
    virtual void activated(HWND top, bool active) {
        (void)top;
        (void)active;
    }
    virtual void menuSelected(HWND popup, int item) {  // the highlight moved (-1: none)
        (void)popup;
        (void)item;
    }
    // What the loop waits for besides input: the bridge's descriptor (-1: none) with the
    // poll events it wants, and the milliseconds from now after which dispatch must run
    // (-1: no limit). dispatch runs after every wait; false ends the bridge (its bus is
    // gone).
    virtual int descriptor(short& events) {
        events = 0;
        return -1;
    }
    virtual int64_t timeoutMs() { return -1; }
    virtual bool dispatch() { return true; }
};

// The bridge that runs, or nullptr.
AccessibilityBridge* CurrentAccessibility();
void InstallAccessibility(std::unique_ptr<AccessibilityBridge> bridge);

// Makes the bridge for the accessibility bus at address, or (address nullptr) one that
// asks the session bus; nullptr when it cannot connect.
using AccessibilityFactory = std::unique_ptr<AccessibilityBridge> (*)(const char* address);
// Installed by the programs' choice of driver where a screen reader can be reached.
void SetAccessibilityFactory(AccessibilityFactory factory);
// The session's accessibility bus is at address, or gone (empty). Starts or ends the
// bridge through the factory.
void AccessibilityBusChanged(const char* address);
// The display publishes no bus (Xwayland): the session bus's launcher tells instead.
void AccessibilityFromSession();

// The loop's part: the deadline to wait for (the earlier of the timers' and the
// bridge's), and the bridge's work after the wait.
int64_t AccessibilityDeadline(int64_t timerDeadlineMs);
void AccessibilityReady();  // the bridge's descriptor is ready
// Runs the bridge's dispatch when its descriptor was ready or its time has come: an idle
// tick reads nothing from the bus.
void AccessibilityAfterWait();

// Reading the windows as a reader does (a11y_view.cpp, on top of pm/win: it reads every
// class; the rest of this header is the bridge's, which the core below calls).
std::string A11yProgramName();
std::vector<A11yNode> A11yTops();  // the frames and dialogs shown, bottom first
A11yNode A11yParent(A11yNode n);   // an empty node for a top-level window
std::vector<A11yNode> A11yChildren(A11yNode n);
bool A11yDescribe(A11yNode n, A11yInfo& out);
// The window with the focus, or the selected item of the open pull-down.
A11yNode A11yFocusNode();
bool A11yPress(A11yNode n);  // what a click does; false when there is nothing to press
bool A11yFocus(A11yNode n);  // gives it the keyboard focus

}  // namespace pm

#endif  // PM_WIN_A11Y_H
