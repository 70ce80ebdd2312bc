// What a screen reader's bridge reads of the dialogs, the frame and its menu, and what the
// core tells it as they change: a recording bridge stands in for the real one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "pm/win/a11y.h"

using pm::A11yInfo;
using pm::A11yNode;
using pm::A11yRole;

namespace dlgtest {
namespace {

// One call on the bridge. arg carries the flag of "shown" and "active" or the item of "select",
// and is 0 for the others; the comparison lets a test check a whole log at once, order included.
struct Heard {
    std::string what;
    HWND hwnd;
    int arg;
    bool operator==(const Heard&) const = default;
};

class Recorder : public pm::AccessibilityBridge {
  public:
    // Keeps a reference, not a copy, so the vector must outlive the recorder.
    explicit Recorder(std::vector<Heard>& log) : log_(log) {}
    void shown(HWND top, bool visible) override { log_.push_back({"shown", top, visible}); }
    void destroyed(HWND hwnd) override { log_.push_back({"destroyed", hwnd, 0}); }
    void textChanged(HWND hwnd) override { log_.push_back({"text", hwnd, 0}); }
    void stateChanged(HWND hwnd) override { log_.push_back({"state", hwnd, 0}); }
    void focusChanged(HWND hwnd) override { log_.push_back({"focus", hwnd, 0}); }
    void activated(HWND top, bool active) override { log_.push_back({"active", top, active}); }
    void menuSelected(HWND popup, int item) override { log_.push_back({"select", popup, item}); }

  private:
    std::vector<Heard>& log_;
};

// The factory is a plain function with no room for context, so the fixture's log reaches it
// through this pointer. It must be set before a bridge is made.
std::vector<Heard>* g_log = nullptr;
std::vector<std::string> g_asked;  // the addresses the factory was given ("-": none)
std::unique_ptr<pm::AccessibilityBridge> MakeRecorder(const char* address) {
    g_asked.push_back(address ? address : "-");
    return std::make_unique<Recorder>(*g_log);
}

class A11yTest : public DialogTest {
  protected:
    // Only registers the factory. No bridge exists until a bus address is announced, which On()
    // does.
    A11yTest() {
        g_log = &log;
        pm::SetAccessibilityFactory(&MakeRecorder);
    }
    ~A11yTest() override {
        pm::InstallAccessibility(nullptr);  // the recorder writes to log, which goes first
        pm::SetAccessibilityFactory(nullptr);
    }
    // Starts the bridge, then empties the log so that a test counts only what happens after this
    // call. Windows made earlier are not in the log.
    void On() {
        pm::AccessibilityBusChanged("unix:path=/test");
        log.clear();
    }
    // A node that cannot be described fails the test here, and the caller goes on with a default
    // A11yInfo.
    A11yInfo Info(A11yNode n) {
        A11yInfo i;
        EXPECT_TRUE(pm::A11yDescribe(n, i));
        return i;
    }
    // Item -1 stands for the window itself; the entries of a menu carry their own item numbers.
    A11yInfo Info(HWND h) { return Info(A11yNode{h, -1}); }
    // Names of the direct children only, in the order A11yChildren gives them.
    std::vector<std::string> Names(A11yNode n) {
        std::vector<std::string> out;
        for (const A11yNode& c : pm::A11yChildren(n)) out.push_back(Info(c).name);
        return out;
    }
    // Matches the kind of event and the window but ignores arg, so showing and hiding a window
    // both count as "shown".
    size_t Count(const std::string& what, HWND hwnd) {
        size_t n = 0;
        for (const Heard& h : log) n += h.what == what && h.hwnd == hwnd;
        return n;
    }
    std::vector<Heard> log;
};

TEST_F(A11yTest, NoBridgeRunsUntilTheBusIsThereAndNoneWithoutAFactory) {
    EXPECT_EQ(pm::CurrentAccessibility(), nullptr);
    Owner();
    EXPECT_TRUE(log.empty());
    // Without a factory the announced address has no effect. Once the factory is back the address
    // is announced again, and an empty address takes the bridge down.
    pm::SetAccessibilityFactory(nullptr);
    pm::AccessibilityBusChanged("unix:path=/test");
    EXPECT_EQ(pm::CurrentAccessibility(), nullptr);
    pm::SetAccessibilityFactory(&MakeRecorder);
    pm::AccessibilityBusChanged("unix:path=/test");
    EXPECT_NE(pm::CurrentAccessibility(), nullptr);
    pm::AccessibilityBusChanged("");
    EXPECT_EQ(pm::CurrentAccessibility(), nullptr);
    // Where the display publishes none, the session bus is asked; once.
    g_asked.clear();
    pm::AccessibilityFromSession();
    pm::AccessibilityFromSession();
    EXPECT_NE(pm::CurrentAccessibility(), nullptr);
    // Two calls but one request: the second does not go to the factory again. "-" shows that it
    // was given a null address.
    EXPECT_EQ(g_asked, (std::vector<std::string>{"-"}));
}

TEST_F(A11yTest, OptionsDialogReadsAsGroupsOfNamedControlsWithTheirStates) {
    On();
    const HWND dlg = Load(IDD_OPTIONS);
    // Check value 2 is the third state and must read as indeterminate, not as checked; value 1
    // below is plainly checked.
    WinSendDlgItemMsg(dlg, IDC_SAVEPOS, BM_SETCHECK, MPFROMSHORT(2), MPVOID);
    WinSendDlgItemMsg(dlg, IDC_ELAPSED, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    const std::vector<A11yNode> tops = pm::A11yTops();
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_EQ(tops[1].hwnd, dlg);
    const A11yInfo d = Info(dlg);
    EXPECT_EQ(d.role, A11yRole::Dialog);
    EXPECT_EQ(d.name, "Test  Options");
    EXPECT_TRUE(d.states & pm::A11Y_ACTIVE);
    EXPECT_TRUE(d.states & pm::A11Y_MODAL);

    // Controls inside a group are missing at this level: they are children of the group, as the
    // next checks show from both directions.
    EXPECT_EQ(Names(A11yNode{dlg, -1}),
              (std::vector<std::string>{"Termination control", "OK", "About", "Help",
                                        "Display Control"}));
    const A11yNode term = pm::A11yChildren(A11yNode{dlg, -1})[0];
    EXPECT_EQ(Info(term).role, A11yRole::Grouping);
    EXPECT_EQ(Names(term),
              (std::vector<std::string>{"Save position & Record", "Restore defaults"}));
    EXPECT_EQ(pm::A11yParent(A11yNode{Item(dlg, IDC_RESTORE), -1}), term);
    EXPECT_EQ(pm::A11yParent(term), (A11yNode{dlg, -1}));
    // A top-level window has no parent, which reads as an empty node.
    EXPECT_EQ(pm::A11yParent(A11yNode{dlg, -1}), A11yNode{});

    struct Case {
        USHORT id;
        A11yRole role;
        char mnemonic;
        // Bits that must all be set and bits that must all be clear. States in neither mask are
        // not checked.
        uint32_t on, off;
    } cases[] = {
        {IDC_SAVEPOS, A11yRole::CheckBox, 's',
         pm::A11Y_INDETERMINATE | pm::A11Y_CHECKABLE | pm::A11Y_FOCUSED, pm::A11Y_CHECKED},
        {IDC_RESTORE, A11yRole::CheckBox, 'r', pm::A11Y_SENSITIVE | pm::A11Y_FOCUSABLE,
         pm::A11Y_CHECKED | pm::A11Y_FOCUSED},
        {DID_OK, A11yRole::PushButton, 'o', pm::A11Y_DEFAULT, pm::A11Y_CHECKABLE},
        {IDC_ABOUT, A11yRole::PushButton, 'a', pm::A11Y_SHOWING, pm::A11Y_DEFAULT},
        {IDC_ELAPSED, A11yRole::RadioButton, 't', pm::A11Y_CHECKED, 0},
        {IDC_RECORD, A11yRole::RadioButton, 0, pm::A11Y_CHECKABLE, pm::A11Y_CHECKED},
    };
    for (const Case& c : cases) {
        const A11yInfo i = Info(Item(dlg, c.id));
        EXPECT_EQ(i.role, c.role) << c.id;
        EXPECT_EQ(i.mnemonic, c.mnemonic) << c.id;
        // Comparing with the whole mask demands each bit; a plain test for non-zero would pass
        // with just one of them.
        EXPECT_EQ(i.states & c.on, c.on) << c.id;
        EXPECT_EQ(i.states & c.off, 0u) << c.id;
        EXPECT_TRUE(i.pressable) << c.id;
    }
    // Geometry as readers take it: from the top of the screen down.
    const POINTL c = s.centreOf(Item(dlg, DID_OK));
    // Window coordinates count up from the bottom of the screen, this rectangle down from the top,
    // so a y of 700 on the 768 high screen becomes 68. The far edges lie outside the rectangle,
    // hence the strict comparisons.
    const pm::IRect r = Info(Item(dlg, DID_OK)).screen;
    EXPECT_LE(r.x, c.x);
    EXPECT_GT(r.x + r.cx, c.x);
    EXPECT_LE(r.y, 768 - c.y);
    EXPECT_GT(r.y + r.cy, 768 - c.y);
}

TEST_F(A11yTest, TheCoreTellsOfFocusChecksTextsAndWindowsAsTheyChange) {
    On();
    Owner();
    EXPECT_EQ(Count("shown", owner), 1u);
    const HWND dlg = Load(IDD_OPTIONS);
    EXPECT_EQ(Count("shown", dlg), 1u);
    EXPECT_EQ(Count("active", dlg), 1u);
    EXPECT_EQ(Count("focus", Item(dlg, IDC_SAVEPOS)), 1u);

    log.clear();
    s.key(VK_TAB);
    s.runUntilIdle();
    // The whole log is compared: moving the focus makes one event, for the control that gains it,
    // and none for the one that loses it.
    EXPECT_EQ(log, (std::vector<Heard>{{"focus", Item(dlg, IDC_RESTORE), 0}}));
    EXPECT_TRUE(Info(Item(dlg, IDC_RESTORE)).states & pm::A11Y_FOCUSED);
    EXPECT_EQ(pm::A11yFocusNode(), (A11yNode{Item(dlg, IDC_RESTORE), -1}));

    log.clear();
    s.typeChar('s');  // the 3-state box: focused and clicked, its state is the program's
    s.runUntilIdle();
    EXPECT_EQ(Count("focus", Item(dlg, IDC_SAVEPOS)), 1u);
    EXPECT_EQ(Count("state", Item(dlg, IDC_SAVEPOS)), 0u);
    WinSendDlgItemMsg(dlg, IDC_SAVEPOS, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    WinSendDlgItemMsg(dlg, IDC_SAVEPOS, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    // Two identical requests make one event, because the second changes nothing.
    EXPECT_EQ(Count("state", Item(dlg, IDC_SAVEPOS)), 1u);

    log.clear();
    WinSetWindowText(owner, "Monitor");  // the same title: nothing to announce
    EXPECT_TRUE(log.empty());
    WinSetWindowText(owner, "1 Day  0:01");
    EXPECT_EQ(Count("text", owner), 1u);
    EXPECT_EQ(Info(owner).name, "1 Day  0:01");
    EXPECT_EQ(Info(owner).role, A11yRole::Frame);

    log.clear();
    WinDestroyWindow(dlg);
    s.runUntilIdle();
    EXPECT_EQ(Count("destroyed", dlg), 1u);
}

TEST_F(A11yTest, PressingThroughTheBridgeDoesWhatAClickDoes) {
    On();
    const HWND dlg = Load(IDD_OPTIONS);
    // Drops what loading the dialog logged, so the counts below come from the presses alone.
    DlgLog().clear();
    EXPECT_TRUE(pm::A11yPress(A11yNode{Item(dlg, IDC_RESTORE), -1}));
    s.runUntilIdle();
    EXPECT_EQ(Check(dlg, IDC_RESTORE), 1);
    ASSERT_EQ(Only(WM_CONTROL).size(), 1u);
    EXPECT_EQ(Only(WM_CONTROL)[0].lo, IDC_RESTORE);
    // Like a click, the press moves the focus besides changing the check and notifying the dialog
    // once.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, IDC_RESTORE));

    EXPECT_TRUE(pm::A11yPress(A11yNode{Item(dlg, IDC_RECORD), -1}));
    s.runUntilIdle();
    EXPECT_EQ(Check(dlg, IDC_RECORD), 1);

    EXPECT_TRUE(pm::A11yPress(A11yNode{Item(dlg, IDC_HELP), -1}));
    s.runUntilIdle();
    // The log was not emptied between the presses, so a count of 1 also shows that the check box
    // and the radio button sent no WM_COMMAND.
    ASSERT_EQ(Only(WM_COMMAND).size(), 1u);
    EXPECT_EQ(Only(WM_COMMAND)[0].lo, IDC_HELP);

    WinEnableWindow(Item(dlg, IDC_ABOUT), FALSE);
    EXPECT_FALSE(Info(Item(dlg, IDC_ABOUT)).states & pm::A11Y_SENSITIVE);
    // A disabled control refuses the press with FALSE instead of ignoring it silently.
    EXPECT_FALSE(pm::A11yPress(A11yNode{Item(dlg, IDC_ABOUT), -1}));
    // A static control has nothing to press.
    EXPECT_FALSE(pm::A11yPress(pm::A11yChildren(A11yNode{dlg, -1})[0]));
}

TEST_F(A11yTest, TheSystemMenuIsAMenuWhoseSelectedItemHasTheFocus) {
    On();
    Owner();
    const std::vector<A11yNode> kids = pm::A11yChildren(A11yNode{owner, -1});
    ASSERT_EQ(kids.size(), 1u);
    const A11yNode menu = kids[0];
    EXPECT_EQ(Info(menu).role, A11yRole::Menu);
    const std::vector<A11yNode> items = pm::A11yChildren(menu);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(pm::A11yParent(items[0]), menu);
    // Set inside the loop and checked after it; otherwise a menu lacking these entries would pass
    // unnoticed.
    bool close = false, separator = false;
    for (const A11yNode& it : items) {
        const A11yInfo i = Info(it);
        separator |= i.role == A11yRole::Separator;
        if (i.name == "Close") {
            close = true;
            EXPECT_EQ(i.mnemonic, 'c');
            EXPECT_EQ(i.shortcut, "Alt+F4");
        }
        EXPECT_FALSE(i.states & pm::A11Y_SHOWING);  // the pull-down is closed
    }
    EXPECT_TRUE(close);
    EXPECT_TRUE(separator);

    EXPECT_TRUE(pm::A11yPress(menu));
    s.runUntilIdle();
    // The items belong to the pull-down's window, not the menu's, and its handle can be read from
    // them even while it is closed.
    const HWND pull = items[0].hwnd;
    EXPECT_EQ(Count("shown", pull), 1u);
    EXPECT_TRUE(Info(menu).states & pm::A11Y_EXPANDED);
    // Opened this way, the pull-down has an entry selected at once, and the focus node is that
    // entry.
    const A11yNode first = pm::A11yFocusNode();
    EXPECT_EQ(first.hwnd, pull);
    EXPECT_TRUE(Info(first).states & pm::A11Y_SELECTED);
    EXPECT_TRUE(Info(first).states & pm::A11Y_SHOWING);

    log.clear();
    s.key(VK_DOWN);
    s.runUntilIdle();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].what, "select");
    // The item number in the event and the one in the focus node must agree, as both name the same
    // entry.
    EXPECT_EQ(pm::A11yFocusNode(), (A11yNode{pull, log[0].arg}));

    log.clear();
    s.key(VK_ESC);
    s.runUntilIdle();
    // Closing makes one event, the pull-down being hidden; no selection is announced along with
    // it.
    EXPECT_EQ(log, (std::vector<Heard>{{"shown", pull, false}}));
    EXPECT_FALSE(Info(menu).states & pm::A11Y_EXPANDED);

    // Opened by the pointer nothing is highlighted yet: the menu itself has the focus.
    const POINTL b = s.centreOf(menu.hwnd);
    s.click(1, b.x, b.y);
    s.runUntilIdle();
    EXPECT_EQ(pm::A11yFocusNode(), menu);
    EXPECT_TRUE(Info(menu).states & pm::A11Y_FOCUSED);
    EXPECT_FALSE(Info(owner).states & pm::A11Y_FOCUSED);
    s.key(VK_ESC);
    s.runUntilIdle();
    EXPECT_EQ(pm::A11yFocusNode(), (A11yNode{owner, -1}));
}

TEST_F(A11yTest, TheMessageBoxIsAnAlertThatReadsItsText) {
    On();
    Owner();
    bool seen = false;
    // WinMessageBox returns only when the box is closed, so the checks are scheduled beforehand
    // and run from inside its message loop.
    s.after(10, [&] {
        const std::vector<A11yNode> tops = pm::A11yTops();
        const A11yNode box = tops.back();
        EXPECT_EQ(Info(box).role, A11yRole::Alert);
        EXPECT_EQ(Info(box).name, "Caption");
        std::vector<std::string> names = Names(box);
        EXPECT_NE(std::find(names.begin(), names.end(), "Cannot start the timer."), names.end());
        seen = true;
        // Ends the box as its OK button would; without it the call below would go on waiting.
        WinPostMsg(box.hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPVOID);
    });
    WinMessageBox(HWND_DESKTOP, owner, "Cannot start the timer.", "Caption", 0,
                  MB_OK | MB_ICONEXCLAMATION);
    // Shows that the scheduled checks really ran.
    EXPECT_TRUE(seen);
}

// A dialog taller than its screen shows part of its page: what lies outside the view is
// not showing, and comes into it with the focus.
class A11ySmallScreen : public DialogTest {
  protected:
    A11ySmallScreen() : DialogTest(Small()) {}
    // Static because its result goes to the base class constructor, before this object's own part
    // exists.
    static pm::headless::Options Small() {
        pm::headless::Options o;
        o.cx = 640;
        o.cy = 120;
        return o;
    }
    // A node that cannot be described counts as not showing. This fixture announces no bus, so
    // describing a node does not depend on a bridge.
    bool Showing(HWND h) {
        A11yInfo i;
        return pm::A11yDescribe(A11yNode{h, -1}, i) && (i.states & pm::A11Y_SHOWING);
    }
};

TEST_F(A11ySmallScreen, ControlsOutsideTheViewAreNotShowing) {
    const HWND dlg = Load(IDD_OPTIONS);
    // Ends up as the last listed control that is out of view; 0 means none was, and the test would
    // then have nothing to prove.
    USHORT hidden = 0;
    for (USHORT id : std::vector<USHORT>{IDC_SAVEPOS, IDC_RESTORE, DID_OK, IDC_ELAPSED, IDC_RECORD})
        if (!Showing(Item(dlg, id))) hidden = id;
    ASSERT_NE(hidden, 0) << "the whole dialog is in view";
    // The dialog itself still counts as showing although part of its page is cut off.
    EXPECT_TRUE(Showing(dlg));
    WinSetFocus(HWND_DESKTOP, Item(dlg, hidden));
    s.runUntilIdle();
    EXPECT_TRUE(Showing(Item(dlg, hidden)));
}

}  // namespace
}  // namespace dlgtest
