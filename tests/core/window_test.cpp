// The window tree: creation, destruction order, stale handles, re-entrant sends, words.
#include <cstring>

#include "fixture.h"

using namespace coretest;

namespace {

// Window texts in the order their WM_DESTROY arrived; the fixture empties it for each test.
std::vector<std::string> g_destroyed;

MRESULT EXPENTRY NamedProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_DESTROY) {
        char name[32];
        // The text is read inside WM_DESTROY, so this relies on a window keeping its text until
        // that message has been handled.
        WinQueryWindowText(hwnd, sizeof name, name);
        g_destroyed.push_back(name);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Sends itself the message again with mp1 - 1 until it reaches 0; answers the depth.
MRESULT EXPENTRY RecursiveProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) {
        const ULONG n = LONGFROMMP(mp1);
        if (n == 0) return MRFROMLONG(0);
        // Each level adds 1 to the answer of the one below: for mp1 = 3 the sends carry 2, 1 and
        // 0, and the answers come back as 0, 1, 2, 3. A send that fails answers null, which counts
        // as 0.
        return MRFROMLONG(1 + LONGFROMMR(WinSendMsg(hwnd, WM_USER, MPFROMLONG(n - 1), mp2)));
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Recurses without end; the level whose send failed, where the stack is shortest, tries
// to make a frame with a title bar there.
HWND g_edgeFrame = NULLHANDLE;
// Set before the frame is created, so the attempt is made once. The test also reads it to know
// that the failing level was reached at all.
bool g_edgeTried = false;
MRESULT EXPENTRY EdgeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const MRESULT inner = WinSendMsg(hwnd, WM_USER, mp1, mp2);
    // Null comes back only where the send itself failed: that level answers 1, so each level above
    // sees a value that is not null.
    if (!inner && !g_edgeTried) {
        g_edgeTried = true;
        FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR, 0, 0};
        g_edgeFrame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "edge", 0, 0, 0, 0, 0, NULLHANDLE,
                                      HWND_TOP, 0, &fcd, nullptr);
    }
    return MRFROMLONG(1 + LONGFROMMR(inner));
}

// Destroys itself while handling a message, then keeps using its handle.
MRESULT EXPENTRY SelfDestroyingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) {
        WinDestroyWindow(hwnd);
        // The handle is stale from here on. Neither this call nor the send below may touch the
        // window that is gone; the answer 7 means the send came back null, 0 that it did not.
        WinSetWindowText(hwnd, "after");
        return MRFROMLONG(WinSendMsg(hwnd, WM_USER + 1, MPVOID, MPVOID) == nullptr ? 7 : 0);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// While being destroyed a window reaches for itself and its parent in every way it can.
struct DyingSeen {
    int sentToParent = 0;  // WM_USER reaching the parent during the child's WM_DESTROY
    int afterDeath = 0;    // anything reaching either after WinDestroyWindow returned
    // Results of the calls the child makes during its WM_DESTROY. The test expects posted and
    // timer to be true, childCreated and parentDestroyed to be false.
    bool destroyed = false, childCreated = false, parentDestroyed = false, posted = false,
         timer = false;
};
DyingSeen g_dying;

// Serves both the parent and the child, so the counters cover messages to either window. The test
// sets destroyed only after WinDestroyWindow has returned, which makes each later call count as
// afterDeath.
MRESULT EXPENTRY DyingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (g_dying.destroyed) ++g_dying.afterDeath;
    if (msg == WM_USER) ++g_dying.sentToParent;
    // The text length tells the windows apart: "child" has 5 characters, "top" has 3, and "late"
    // has 4, so only the child's WM_DESTROY runs this block.
    if (msg == WM_DESTROY && WinQueryWindowTextLength(hwnd) == 5) {  // the child, "child"
        const HWND parent = WinQueryWindow(hwnd, QW_PARENT);
        WinSendMsg(parent, WM_USER, MPVOID, MPVOID);
        g_dying.posted = WinPostMsg(hwnd, WM_USER + 1, MPVOID, MPVOID);
        g_dying.timer = WinStartTimer(1, hwnd, 5, 10) != 0;
        g_dying.childCreated = WinCreateWindow(hwnd, "Dying", "late", WS_VISIBLE, 0, 0, 5, 5,
                                               NULLHANDLE, HWND_TOP, 0, nullptr, nullptr) != 0;
        // The parent is already being destroyed, which is why the child is; this second request
        // has to be refused rather than start over.
        g_dying.parentDestroyed = WinDestroyWindow(parent) != FALSE;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Tree : public CoreTest {
  protected:
    Tree() {
        // The 16 bytes of window words set the limits that TextWordsStyleAndSubclassing checks: a
        // ULONG at offset 8 fits, one at 14 would run past the end.
        WinRegisterClass(hab, "Named", NamedProc, 0, 16);
        g_destroyed.clear();
    }
    // Each window is visible, 50 by 50, and placed at the top of its siblings. The owner is
    // separate from the parent: an owned window may be a child of the desktop and still depend on
    // another window.
    HWND Make(HWND parent, const char* name, ULONG id = 0, HWND owner = NULLHANDLE) {
        return WinCreateWindow(parent, "Named", name, WS_VISIBLE, 0, 0, 50, 50, owner, HWND_TOP, id,
                               nullptr, nullptr);
    }
};

}  // namespace

TEST_F(Tree, DestroySendsDestroyToTheWindowThenItsChildrenAndOwnedWindows) {
    HWND top = Make(HWND_DESKTOP, "top");
    HWND a = Make(top, "a", 5);
    Make(a, "a1");
    Make(top, "b", 6);
    HWND owned = Make(HWND_DESKTOP, "owned", 0, a);
    EXPECT_EQ(WinWindowFromID(top, 5), a);
    EXPECT_EQ(WinQueryWindow(a, QW_PARENT), top);
    EXPECT_EQ(WinQueryWindow(owned, QW_OWNER), a);

    EXPECT_TRUE(WinDestroyWindow(top));
    // A parent comes before its children, and a whole branch before the next sibling: a and a1 go
    // before b. "owned" is a child of the desktop, not of top, and goes because its owner a does.
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"top", "a", "a1", "b", "owned"}));
    EXPECT_FALSE(WinIsWindow(hab, a));
    EXPECT_FALSE(WinIsWindow(hab, owned));
    EXPECT_TRUE(s.shownTops().empty());
}

TEST_F(Tree, NullAndDestroyedHandlesFailAndChangeNothing) {
    HWND w = Make(HWND_DESKTOP, "gone");
    WinDestroyWindow(w);
    // Created after w was destroyed, so a handle given out a second time would show up here. Its
    // text is checked at the end to see that no call on a bad handle landed on it.
    HWND live = Make(HWND_DESKTOP, "live");
    EXPECT_NE(live, w) << "a handle is never reused";
    for (HWND bad : {NULLHANDLE, w}) {
        // Known values, so that a failing call which still writes its output is noticed below.
        RECTL r{1, 2, 3, 4};
        POINTL p{5, 6};
        EXPECT_FALSE(WinDestroyWindow(bad));
        EXPECT_FALSE(WinSetWindowText(bad, "x"));
        EXPECT_FALSE(WinSetWindowPos(bad, HWND_TOP, 1, 1, 1, 1, SWP_MOVE | SWP_SIZE | SWP_SHOW));
        EXPECT_FALSE(WinQueryWindowRect(bad, &r));
        EXPECT_FALSE(WinMapWindowPoints(bad, HWND_DESKTOP, &p, 1));
        EXPECT_EQ(WinSendMsg(bad, WM_USER, MPVOID, MPVOID), nullptr);
        EXPECT_EQ(WinSubclassWindow(bad, NamedProc), nullptr);
        EXPECT_FALSE(WinSetWindowULong(bad, QWL_USER, 1));
        EXPECT_FALSE(WinEnableWindow(bad, FALSE));
        EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, bad));
        EXPECT_FALSE(WinInvalidateRect(bad, nullptr, FALSE));
        EXPECT_EQ(WinGetPS(bad), NULLHANDLE);
        EXPECT_EQ(WinCreateWindow(bad, "Named", "child", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0,
                                  nullptr, nullptr),
                  NULLHANDLE);
        EXPECT_EQ(r.xLeft, 1);
        EXPECT_EQ(p.x, 5);
    }
    // A null window is the queue itself for these two; a destroyed one is nothing.
    EXPECT_FALSE(WinPostMsg(w, WM_USER, MPVOID, MPVOID));
    EXPECT_FALSE(WinStartTimer(hab, w, 1, 100));
    EXPECT_EQ(s.textOf(live), "live");
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP,
                              0, nullptr, nullptr),
              NULLHANDLE);
}

TEST_F(Tree, SendMsgReentersManyLevelsDeep) {
    WinRegisterClass(hab, "Recursive", RecursiveProc, 0, 0);
    HWND w = WinCreateWindow(HWND_DESKTOP, "Recursive", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0,
                             nullptr, nullptr);
    // The answer equals the depth, so 20000 proves that each of the nested sends ran and returned.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(20000), MPVOID)), 20000u);
    // Without end: once the stack runs short the innermost send fails, every level
    // returns, and the window goes on working.
    const ULONG reached = LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(100000000), MPVOID));
    // The level whose send failed answers 1 and each one above adds 1, so this is the number of
    // levels that ran: more than the depth just passed, far fewer than asked for.
    EXPECT_GT(reached, 20000u);
    EXPECT_LT(reached, 100000000u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(3), MPVOID)), 3u);

    // Where a send no longer fits, a window is not made at all rather than half made.
    WinRegisterClass(hab, "Edge", EdgeProc, 0, 0);
    HWND edge = WinCreateWindow(HWND_DESKTOP, "Edge", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0,
                                nullptr, nullptr);
    g_edgeTried = false;
    WinSendMsg(edge, WM_USER, MPVOID, MPVOID);
    ASSERT_TRUE(g_edgeTried);
    // Both outcomes are accepted, as the room left on the stack decides which one occurs; a frame
    // that exists without its title bar is not.
    EXPECT_TRUE(g_edgeFrame == NULLHANDLE || WinWindowFromID(g_edgeFrame, FID_TITLEBAR))
        << "a frame without the title bar it was made with";
}

TEST_F(Tree, WindowDestroyedInsideItsOwnProcedureIsNotTouchedAgain) {
    WinRegisterClass(hab, "SelfDestroying", SelfDestroyingProc, 0, 0);
    HWND w = WinCreateWindow(HWND_DESKTOP, "SelfDestroying", "before", WS_VISIBLE, 0, 0, 10, 10,
                             NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    WinPostMsg(w, WM_USER + 2, MPVOID, MPVOID);  // dropped with the window
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPVOID, MPVOID)), 7u);
    EXPECT_FALSE(WinIsWindow(hab, w));
    QMSG q;
    // The filter 0, 0 takes any message, so FALSE means that the message posted before the
    // destruction is gone too.
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

TEST_F(Tree, AWindowBeingDestroyedIsStillReachableButNothingOutlivesIt) {
    g_dying = DyingSeen{};
    WinRegisterClass(hab, "Dying", DyingProc, 0, 0);
    HWND top = WinCreateWindow(HWND_DESKTOP, "Dying", "top", WS_VISIBLE, 0, 0, 50, 50, NULLHANDLE,
                               HWND_TOP, 0, nullptr, nullptr);
    HWND child = WinCreateWindow(top, "Dying", "child", WS_VISIBLE, 0, 0, 10, 10, NULLHANDLE,
                                 HWND_TOP, 0, nullptr, nullptr);
    ASSERT_TRUE(WinDestroyWindow(top));
    // Set only now, because the messages sent during the destruction itself are expected and must
    // not count.
    g_dying.destroyed = true;
    EXPECT_EQ(g_dying.sentToParent, 1) << "the parent was still there to be sent to";
    EXPECT_TRUE(g_dying.posted);
    EXPECT_TRUE(g_dying.timer);
    EXPECT_FALSE(g_dying.childCreated) << "no new child under a window being destroyed";
    EXPECT_FALSE(g_dying.parentDestroyed) << "destroyed once only";
    EXPECT_FALSE(WinIsWindow(hab, child));
    // The message and the timer it left behind went with it.
    s.runFor(1000);
    EXPECT_EQ(g_dying.afterDeath, 0);
}

TEST_F(Tree, TextWordsStyleAndSubclassing) {
    HWND w = Make(HWND_DESKTOP, "text");
    char buf[4];
    // Four bytes hold three characters and the terminator, and the answer counts the characters
    // copied. WinQueryWindowTextLength reports the full 4 regardless of a buffer.
    EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 3);  // cut to fit, terminated
    EXPECT_STREQ(buf, "tex");
    EXPECT_EQ(WinQueryWindowTextLength(w), 4);

    int value = 0;
    EXPECT_TRUE(WinSetWindowPtr(w, QWL_USER, &value));
    EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), &value);
    EXPECT_TRUE(WinSetWindowULong(w, 8, 0xCAFEu));
    EXPECT_EQ(WinQueryWindowULong(w, 8), 0xCAFEu);
    EXPECT_FALSE(WinSetWindowULong(w, 14, 1)) << "beyond the class's window words";
    EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_VISIBLE);

    // Subclassing answers the procedure it replaced, here the one the class was registered with.
    EXPECT_EQ(WinSubclassWindow(w, RecordingProc), NamedProc);
    Passed() = NamedProc;
    WinSendMsg(w, WM_USER + 5, MPFROMSHORT(3), MPVOID);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].msg, WM_USER + 5u);
}

TEST_F(Tree, PositionsMapThroughTheTree) {
    HWND top = Make(HWND_DESKTOP, "top");
    HWND child = Make(top, "child");
    WinSetWindowPos(top, HWND_TOP, 100, 200, 300, 100, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(child, HWND_TOP, 10, 20, 30, 40, SWP_MOVE | SWP_SIZE);
    POINTL p{1, 2};
    WinMapWindowPoints(child, HWND_DESKTOP, &p, 1);
    // Each level adds its origin: 1 + 10 + 100 = 111 and 2 + 20 + 200 = 222. Mapping back from the
    // desktop must undo this exactly.
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 222);
    WinMapWindowPoints(HWND_DESKTOP, child, &p, 1);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    RECTL r;
    WinQueryWindowRect(child, &r);
    // The rectangle is in the window's own coordinates, so its right and top edges are the width
    // and height, whatever the position.
    EXPECT_EQ(r.xRight, 30);
    EXPECT_EQ(r.yTop, 40);
    // On the desktop the child covers x from 110 to 140 and y from 220 to 260, so the first point
    // lies in it. With TRUE the search goes down to the child, with FALSE it stops at the
    // desktop's own child. The second point lies outside top, and the desktop itself is the
    // answer, not a null handle.
    POINTL in{115, 225}, out{500, 500};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &in, TRUE), child);
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &in, FALSE), top);
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &out, TRUE), HWND_DESKTOP);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 20);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME), 400);
}
