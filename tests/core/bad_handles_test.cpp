// Every call given a null or stale handle (window, presentation space, anchor block,
// queue) fails and leaves the windows, the focus, the queue and the screen as they were.
#include <functional>
#include <string>
#include <tuple>

#include "fixture.h"

using namespace coretest;

namespace {

// One call to try and the name a failure prints for it. The rows are built first and run later by
// Expect, so each function must hold its own copy of the handle: the loop variable it came from is
// gone by then. The name is the same for each handle tried; the rows of the null handle run first.
struct Row {
    const char* call;
    std::function<bool()> fails;  // calls with the bad handle; true if it reported failure
};

// What a bad call must not change.
struct Picture {
    // The order is handle, text, screen rectangle, style, parent, owner; operator== and Take both
    // rely on it.
    std::vector<std::tuple<HWND, std::string, RECTL, ULONG, HWND, HWND>> windows;
    HWND focus, active, capture;
    // Sizes are compared first so that indexing the other list stays in range. Position counts
    // too: the same windows listed in another order are a difference, which is how a changed
    // stacking order shows. Rectangles are compared edge by edge, because a tuple's own == would
    // need one for RECTL.
    bool operator==(const Picture& o) const {
        if (windows.size() != o.windows.size() || focus != o.focus || active != o.active ||
            capture != o.capture)
            return false;
        for (size_t i = 0; i < windows.size(); ++i) {
            const auto& [h, t, r, st, p, ow] = windows[i];
            const auto& [h2, t2, r2, st2, p2, ow2] = o.windows[i];
            if (h != h2 || t != t2 || st != st2 || p != p2 || ow != ow2 || r.xLeft != r2.xLeft ||
                r.yBottom != r2.yBottom || r.xRight != r2.xRight || r.yTop != r2.yTop)
                return false;
        }
        return true;
    }
};

// Walks the tree under each shown top-level window with a stack instead of recursion. A frame F
// with children A and B, from top to bottom, is recorded as F, B, A, since the last one pushed is
// taken first. That order does not matter in itself, only that two pictures of the same windows
// list them alike.
Picture Take(pm::headless::Session& s) {
    Picture p{};
    for (HWND h : s.shownTops()) {
        std::vector<HWND> todo{h};
        while (!todo.empty()) {
            const HWND w = todo.back();
            todo.pop_back();
            p.windows.emplace_back(w, s.textOf(w), s.screenRect(w),
                                   WinQueryWindowULong(w, QWL_STYLE), WinQueryWindow(w, QW_PARENT),
                                   WinQueryWindow(w, QW_OWNER));
            // The walk does not ask whether a child is visible, so hidden children of a shown
            // window are in the picture as well.
            for (HWND c = WinQueryWindow(w, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT))
                todo.push_back(c);
        }
    }
    p.focus = WinQueryFocus(HWND_DESKTOP);
    p.active = WinQueryActiveWindow(HWND_DESKTOP);
    p.capture = WinQueryCapture(HWND_DESKTOP);
    return p;
}

// A working procedure for the subclassing and class registration rows, so that the handle is the
// only thing wrong with those calls.
MRESULT EXPENTRY AnyProc(HWND h, ULONG m, MPARAM a, MPARAM b) {
    return WinDefWindowProc(h, m, a, b);
}

// Holds one live frame with a message and a timer pending, beside a window handle and a
// presentation space that were valid once. The tests build rows from these and hand them to
// Expect; the live parts are there to show damage if a bad call acts on the wrong object.
class BadHandles : public CoreTest {
  protected:
    BadHandles() {
        frame = Frame();
        HWND doomed = Frame("Doomed");
        // The title bar is never destroyed by itself: it goes with its parent, so the handle also
        // covers windows that die as children.
        gone = WinWindowFromID(doomed, FID_TITLEBAR);
        WinDestroyWindow(doomed);
        // The frame stays alive, so this space is bad only because it was released.
        staleHps = WinGetPS(frame);
        WinReleasePS(staleHps);
        // The timer and the message come after the last Frame(), which runs the session until it
        // is idle. The period equals the time Expect lets pass, which gives exactly one tick. The
        // WinStopTimer rows name this same timer 1, so a call that worked in spite of its bad
        // handle would cost that tick.
        WinStartTimer(hab, frame, 1, 1000);
        WinPostMsg(frame, WM_USER, MPFROMSHORT(42), MPVOID);
        // Creating and destroying the frames drew and sent messages; both records are emptied last
        // so that what Expect finds comes from the rows.
        s.clearDrawOps();
        Log().clear();
    }

    // Runs every row, checks its result and that nothing changed, then that the
    // program goes on: the posted message still comes first, the timer still ticks.
    void Expect(const std::vector<Row>& rows) {
        // Taken once, not before each row, and the drawing record is not emptied between rows.
        // After one harmful call the later rows may therefore fail too; the first one reported is
        // the one to look at.
        const Picture before = Take(s);
        for (const Row& r : rows) {
            EXPECT_TRUE(r.fails()) << r.call;
            EXPECT_TRUE(Take(s) == before) << r.call << " changed the windows or the focus";
            EXPECT_TRUE(s.drawOps().empty()) << r.call << " drew";
        }
        // Has to come before the session runs below, as the posted message and the timer then
        // reach the recording procedure.
        EXPECT_TRUE(Log().empty()) << "a bad call reached the frame procedure";
        QMSG q;
        // PM_NOREMOVE leaves the message queued for runFor to deliver. The assertion stops the
        // test if there is none, since q would then be read without having been filled.
        ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(q.msg, static_cast<ULONG>(WM_USER));
        s.runFor(1000);
        EXPECT_EQ(Count(WM_USER), 1);
        EXPECT_EQ(Count(WM_TIMER), 1);
    }

    HWND frame = NULLHANDLE;
    HWND gone = NULLHANDLE;
    HPS staleHps = NULLHANDLE;
};

}  // namespace

// Most rows check more than the result: output buffers start with known values that must survive
// the failed call, and the remaining arguments are valid, so the handle alone explains the
// failure.
TEST_F(BadHandles, WindowHandles) {
    std::vector<Row> rows;
    for (const HWND bad : {NULLHANDLE, gone}) {
        const bool null = bad == NULLHANDLE;
        auto add = [&](const char* call, std::function<bool()> f) {
            rows.push_back(Row{call, std::move(f)});
        };
        add("WinDestroyWindow", [=] { return !WinDestroyWindow(bad); });
        // Rows that use hab or frame capture this as well, because these are members and are read
        // when the row runs.
        add("WinIsWindow", [=, this] { return !WinIsWindow(hab, bad); });
        add("WinSubclassWindow", [=] { return WinSubclassWindow(bad, AnyProc) == nullptr; });
        add("WinDefWindowProc",
            [=] { return WinDefWindowProc(bad, WM_SETWINDOWPARAMS, MPVOID, MPVOID) == nullptr; });
        add("WinSendMsg", [=] { return WinSendMsg(bad, WM_CLOSE, MPVOID, MPVOID) == nullptr; });
        add("WinWindowFromID", [=] { return WinWindowFromID(bad, FID_TITLEBAR) == NULLHANDLE; });
        add("WinQueryWindow", [=] { return WinQueryWindow(bad, QW_PARENT) == NULLHANDLE; });
        add("WinWindowFromPoint", [=] {
            POINTL p{1, 1};
            return WinWindowFromPoint(bad, &p, TRUE) == NULLHANDLE && p.x == 1;
        });
        add("WinSetWindowText", [=] { return !WinSetWindowText(bad, "x"); });
        // A result of 0 would also fit a window with an empty title; the untouched "abc" shows
        // that nothing was copied.
        add("WinQueryWindowText", [=] {
            char buf[4] = "abc";
            return WinQueryWindowText(bad, sizeof buf, buf) == 0 && std::string(buf) == "abc";
        });
        add("WinQueryWindowTextLength", [=] { return WinQueryWindowTextLength(bad) == 0; });
        add("WinQueryWindowULong", [=] { return WinQueryWindowULong(bad, QWL_STYLE) == 0; });
        add("WinSetWindowULong", [=] { return !WinSetWindowULong(bad, QWL_STYLE, 0); });
        add("WinQueryWindowPtr", [=] { return WinQueryWindowPtr(bad, QWL_USER) == nullptr; });
        add("WinSetWindowPtr", [=] { return !WinSetWindowPtr(bad, QWL_USER, nullptr); });
        add("WinQueryWindowUShort", [=] { return WinQueryWindowUShort(bad, QWS_ID) == 0; });
        // The flags ask for everything at once, so a call that moved, sized, showed, raised or
        // activated some other window would alter the picture.
        add("WinSetWindowPos", [=] {
            return !WinSetWindowPos(bad, HWND_TOP, 1, 1, 5, 5,
                                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
        });
        add("WinQueryWindowRect", [=] {
            RECTL r{1, 2, 3, 4};
            return !WinQueryWindowRect(bad, &r) && r.xLeft == 1 && r.yTop == 4;
        });
        add("WinShowWindow", [=] { return !WinShowWindow(bad, TRUE); });
        add("WinIsWindowVisible", [=] { return !WinIsWindowVisible(bad); });
        add("WinEnableWindow", [=] { return !WinEnableWindow(bad, FALSE); });
        add("WinIsWindowEnabled", [=] { return !WinIsWindowEnabled(bad); });
        add("WinMapWindowPoints from", [=] {
            POINTL p{5, 6};
            return !WinMapWindowPoints(bad, HWND_DESKTOP, &p, 1) && p.x == 5 && p.y == 6;
        });
        // Source and target are tried separately, each time with a valid window on the other side.
        add("WinMapWindowPoints to", [=, this] {
            POINTL p{5, 6};
            return !WinMapWindowPoints(frame, bad, &p, 1) && p.x == 5 && p.y == 6;
        });
        add("WinQuerySysValue", [=] { return WinQuerySysValue(bad, SV_CXSCREEN) == 0; });
        add("WinCalcFrameRect", [=] {
            RECTL r{0, 0, 10, 0};
            return !WinCalcFrameRect(bad, &r, FALSE) && r.xRight == 10 && r.yTop == 0;
        });
        add("WinSetFocus", [=] { return !WinSetFocus(HWND_DESKTOP, bad); });
        add("WinSetActiveWindow", [=] { return !WinSetActiveWindow(HWND_DESKTOP, bad); });
        add("WinInvalidateRect", [=] { return !WinInvalidateRect(bad, nullptr, TRUE); });
        add("WinBeginPaint", [=] { return WinBeginPaint(bad, NULLHANDLE, nullptr) == NULLHANDLE; });
        add("WinGetPS", [=] { return WinGetPS(bad) == NULLHANDLE; });
        add("WinStopTimer", [=, this] { return !WinStopTimer(hab, bad, 1); });
        // WS_VISIBLE matters: a window created on the desktop in spite of the bad parent would be
        // shown and so appear in the picture.
        add("WinCreateWindow parent", [=] {
            return WinCreateWindow(bad, WC_FRAME, "c", WS_VISIBLE, 0, 0, 5, 5, NULLHANDLE, HWND_TOP,
                                   0, nullptr, nullptr) == NULLHANDLE;
        });
        add("WinDispatchMsg", [=, this] {
            QMSG q{bad, WM_CLOSE, MPVOID, MPVOID, 0, {0, 0}, 0};
            return WinDispatchMsg(hab, &q) == nullptr;
        });
        // The template exists, since Frame() registers it, so DID_ERROR can only come from the
        // handle. A dialog that did open would run its own message loop and not return until
        // dismissed.
        add("WinDlgBox parent", [=] {
            return WinDlgBox(bad, HWND_DESKTOP, nullptr, 0, kTestDialog, nullptr) == DID_ERROR;
        });
        add("WinLoadDlg parent", [=] {
            return WinLoadDlg(bad, HWND_DESKTOP, nullptr, 0, kTestDialog, nullptr) == NULLHANDLE;
        });
        add("WinProcessDlg", [=] { return WinProcessDlg(bad) == DID_ERROR; });
        add("WinDismissDlg", [=] { return !WinDismissDlg(bad, DID_OK); });
        add("WinDefDlgProc",
            [=] { return WinDefDlgProc(bad, WM_COMMAND, MPFROMSHORT(DID_OK), MPVOID) == nullptr; });
        add("WinSendDlgItemMsg", [=] {
            return WinSendDlgItemMsg(bad, DID_OK, BM_SETCHECK, MPFROMSHORT(1), MPVOID) == nullptr;
        });
        add("WinMessageBox parent",
            [=] { return WinMessageBox(bad, NULLHANDLE, "t", "c", 0, MB_OK) == MBID_ERROR; });
        if (null) continue;
        // A null handle means "none" or "the queue" here; a destroyed one is an error.
        add("WinPostMsg", [=] { return !WinPostMsg(bad, WM_CLOSE, MPVOID, MPVOID); });
        add("WinStartTimer", [=, this] { return WinStartTimer(hab, bad, 2, 10) == 0; });
        add("WinSetCapture", [=] { return !WinSetCapture(HWND_DESKTOP, bad); });
        add("WinCreateWindow owner", [=] {
            return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "c", WS_VISIBLE, 0, 0, 5, 5, bad,
                                   HWND_TOP, 0, nullptr, nullptr) == NULLHANDLE;
        });
        add("WinDlgBox owner", [=] {
            return WinDlgBox(HWND_DESKTOP, bad, nullptr, 0, kTestDialog, nullptr) == DID_ERROR;
        });
        add("WinMessageBox owner",
            [=] { return WinMessageBox(HWND_DESKTOP, bad, "t", "c", 0, MB_OK) == MBID_ERROR; });
        // The call must return FALSE at once; waiting for a message for a window that no longer
        // exists would hang the test.
        add("WinGetMsg filter", [=, this] {
            QMSG q{};
            return !WinGetMsg(hab, &q, bad, 0, 0);
        });
        // With PM_REMOVE, a call that ignored the filter would take the posted WM_USER, which
        // Expect looks for afterwards.
        add("WinPeekMsg filter", [=, this] {
            QMSG q{};
            return !WinPeekMsg(hab, &q, bad, 0, 0, PM_REMOVE);
        });
    }
    Expect(rows);
}

// Tries a null space and a released one. The failure value differs by call: FALSE for those that
// return a BOOL, and 0 for the line, box and string calls, where it is GPI_ERROR. WinDrawText
// returns the number of characters drawn, so 0 there means none.
TEST_F(BadHandles, PresentationSpaces) {
    std::vector<Row> rows;
    for (const HPS bad : {static_cast<HPS>(NULLHANDLE), staleHps}) {
        auto add = [&](const char* call, std::function<bool()> f) {
            rows.push_back(Row{call, std::move(f)});
        };
        add("WinReleasePS", [=] { return !WinReleasePS(bad); });
        add("WinEndPaint", [=] { return !WinEndPaint(bad); });
        add("GpiQueryTextBox", [=] {
            POINTL pts[TXTBOX_COUNT] = {{9, 9}};
            return !GpiQueryTextBox(bad, 3, "abc", TXTBOX_COUNT, pts) && pts[0].x == 9;
        });
        add("GpiQueryFontMetrics", [=] {
            FONTMETRICS fm{};
            fm.lAveCharWidth = 99;
            return !GpiQueryFontMetrics(bad, sizeof fm, &fm) && fm.lAveCharWidth == 99;
        });
        add("GpiSetColor", [=] { return !GpiSetColor(bad, CLR_BLACK); });
        add("GpiMove", [=] {
            POINTL p{1, 1};
            return !GpiMove(bad, &p);
        });
        add("GpiLine", [=] {
            POINTL p{10, 10};
            return GpiLine(bad, &p) == 0;
        });
        add("GpiBox", [=] {
            POINTL p{10, 10};
            return GpiBox(bad, DRO_FILL, &p, 0, 0) == 0;
        });
        add("GpiCharStringAt", [=] {
            POINTL p{1, 1};
            return GpiCharStringAt(bad, &p, 3, "abc") == 0;
        });
        add("WinFillRect", [=] {
            const RECTL r{0, 0, 10, 10};
            return !WinFillRect(bad, &r, CLR_BLACK);
        });
        add("WinDrawText", [=] {
            RECTL r{0, 0, 100, 20};
            return WinDrawText(bad, 3, "abc", &r, CLR_BLACK, CLR_WHITE, DT_ERASERECT) == 0 &&
                   r.xRight == 100;
        });
        add("WinDrawBorder", [=] {
            const RECTL r{0, 0, 10, 10};
            return !WinDrawBorder(bad, &r, 1, 1, CLR_BLACK, CLR_WHITE, DB_INTERIOR);
        });
        // The pointer is icon 1 of the test resources that Frame() registers, which leaves the
        // space as the only bad argument.
        add("WinDrawPointer", [=] {
            return !WinDrawPointer(bad, 0, 0, WinLoadPointer(HWND_DESKTOP, 0, 1), DP_NORMAL);
        });
    }
    Expect(rows);
}

TEST_F(BadHandles, AnchorBlocksAndQueues) {
    std::vector<Row> rows;
    // The second value is not null, so a call that checks for zero alone would not pass. The queue
    // row uses the same two numbers, cast to HMQ.
    for (const HAB bad : {static_cast<HAB>(NULLHANDLE), static_cast<HAB>(2)}) {
        auto add = [&](const char* call, std::function<bool()> f) {
            rows.push_back(Row{call, std::move(f)});
        };
        add("WinTerminate", [=] { return !WinTerminate(bad); });
        add("WinCreateMsgQueue", [=] { return WinCreateMsgQueue(bad, 0) == NULLHANDLE; });
        add("WinDestroyMsgQueue", [=] { return !WinDestroyMsgQueue(static_cast<HMQ>(bad)); });
        // The posted WM_USER is waiting and the filter accepts any message, so a call that
        // overlooked the anchor block would succeed and fill q.
        add("WinGetMsg", [=] {
            QMSG q{};
            return !WinGetMsg(bad, &q, NULLHANDLE, 0, 0) && q.msg == 0;
        });
        add("WinPeekMsg", [=] {
            QMSG q{};
            return !WinPeekMsg(bad, &q, NULLHANDLE, 0, 0, PM_REMOVE) && q.msg == 0;
        });
        // The target is the live frame, so a message dispatched by mistake would land in the log
        // that Expect requires to be empty.
        add("WinDispatchMsg", [=, this] {
            QMSG q{frame, WM_CLOSE, MPVOID, MPVOID, 0, {0, 0}, 0};
            return WinDispatchMsg(bad, &q) == nullptr;
        });
        // A timer started here by mistake would tick every 10 ms and push the WM_TIMER count in
        // Expect far above 1.
        add("WinStartTimer", [=, this] { return WinStartTimer(bad, frame, 2, 10) == 0; });
        add("WinStopTimer", [=, this] { return !WinStopTimer(bad, frame, 1); });
        add("WinRegisterClass", [=] { return !WinRegisterClass(bad, "Any", AnyProc, 0, 0); });
    }
    Expect(rows);
    // The class that a bad anchor block tried to register does not exist.
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Any", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0,
                              nullptr, nullptr),
              NULLHANDLE);
}

// Releases the live queue and anchor block, so Expect, which needs both, is not used. The order
// matters: the queue goes first, while hab is still valid for asking about the frame, then the
// anchor block, and each second release must fail.
TEST_F(BadHandles, AQueueAndAnAnchorBlockAreGoneOnceReleased) {
    const HPS kept = WinGetPS(frame);  // never released: it dies with the anchor block
    ASSERT_TRUE(WinDestroyMsgQueue(hmq));
    EXPECT_FALSE(WinIsWindow(hab, frame)) << "the queue's windows went with it";
    EXPECT_FALSE(WinDestroyMsgQueue(hmq));
    ASSERT_TRUE(WinTerminate(hab));
    EXPECT_FALSE(WinTerminate(hab));
    EXPECT_EQ(WinCreateMsgQueue(hab, 0), NULLHANDLE);
    // A null window is allowed for a timer, as the same call below shows with the new anchor
    // block; here it fails because hab has ended.
    EXPECT_EQ(WinStartTimer(hab, NULLHANDLE, 1, 10), 0u);
    QMSG q{};
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    // Joining again gives a working anchor block and queue.
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    EXPECT_NE(hmq, NULLHANDLE);
    EXPECT_NE(WinStartTimer(hab, NULLHANDLE, 1, 10), 0u);
    // Needs a new frame, as the old one went with its queue. The old space is released before the
    // new one, so the last check also shows that the failed release left the new space alone.
    const HPS fresh = WinGetPS(Frame());
    EXPECT_NE(fresh, kept) << "a space from before is not taken for a new one";
    EXPECT_FALSE(WinReleasePS(kept));
    EXPECT_TRUE(WinReleasePS(fresh));
}
