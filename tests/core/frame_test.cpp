// The frame: geometry, title, painting rules and the system menu's contents.
#include <cstring>

#include "fixture.h"

using namespace coretest;

namespace {

class FrameTest : public CoreTest {};

// Operations count from the window's lower-left corner while r is in screen points, so topOrigin
// is added first. The right and top edges lie outside a rectangle, hence <=: with the origin at
// (100, 200), an operation at (21, 1) of 145 by 20 ends at (266, 221) and still fits a bar ending
// there.
bool Within(const pm::headless::DrawOp& op, const RECTL& r, POINTL topOrigin) {
    const LONG x = op.x + topOrigin.x, y = op.y + topOrigin.y;
    return x >= r.xLeft && y >= r.yBottom && x + op.cx <= r.xRight && y + op.cy <= r.yTop;
}

std::string MenuText(HWND menu, USHORT id) {
    char buf[64] = {};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), MPFROMP(buf));
    return buf;
}

// Gets to the pull-down by position: the id at position 0 of the system menu leads to its item,
// and the item holds the submenu's handle. mi starts zeroed, so a query that stores nothing gives
// NULLHANDLE.
HWND PullDown(HWND frame) {
    HWND sys = WinWindowFromID(frame, FID_SYSMENU);
    const USHORT first = SHORT1FROMMR(WinSendMsg(sys, MM_ITEMIDFROMPOSITION, MPVOID, MPVOID));
    MENUITEM mi{};
    WinSendMsg(sys, MM_QUERYITEM, MPFROM2SHORT(first, FALSE), MPFROMP(&mi));
    return mi.hwndSubMenu;
}

}  // namespace

// FALSE goes from client to frame: a border of 1 all round and a title bar of 20 turn (0, 0, 166,
// 0) into (-1, -1, 167, 21), the top being 0 + 20 + 1. TRUE goes back from that result, and the
// two must cancel out exactly.
TEST_F(FrameTest, CalcFrameRectAddsBorderAndTitleBar) {
    HWND f = Frame();
    RECTL r{0, 0, 166, 0};
    ASSERT_TRUE(WinCalcFrameRect(f, &r, FALSE));
    EXPECT_EQ(r.xLeft, -1);
    EXPECT_EQ(r.yBottom, -1);
    EXPECT_EQ(r.xRight, 167);
    EXPECT_EQ(r.yTop, 21);
    ASSERT_TRUE(WinCalcFrameRect(f, &r, TRUE));
    EXPECT_EQ(r.xLeft, 0);
    EXPECT_EQ(r.yTop, 0);
    EXPECT_EQ(r.xRight, 166);

    // The dialog border is 3 wide and the title bar stays 20, so a client top of 50 becomes 50 +
    // 20 + 3 = 73.
    FRAMECDATA dlg{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_DLGBORDER, 0, 0};
    HWND d = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Dialog", 0, 0, 0, 0, 0, f, HWND_TOP, 0, &dlg,
                             nullptr);
    RECTL c{0, 0, 100, 50};
    WinCalcFrameRect(d, &c, FALSE);
    EXPECT_EQ(c.xLeft, -3);
    EXPECT_EQ(c.yTop, 73);
}

TEST_F(FrameTest, ControlsFillTheFrameInsideItsBorder) {
    // The border of 1 leaves 101 to 266 across and 201 to 221 up. The system menu is a 20 by 20
    // square at the left, and the title bar takes the remaining 145 with no gap at 121.
    HWND f = Frame("Monitor", kMonitorFlags, 100, 200, 167, 22);
    const RECTL tb = s.screenRect(WinWindowFromID(f, FID_TITLEBAR));
    const RECTL sys = s.screenRect(WinWindowFromID(f, FID_SYSMENU));
    EXPECT_EQ(sys.xLeft, 101);
    EXPECT_EQ(sys.yBottom, 201);
    EXPECT_EQ(sys.xRight, 121);
    EXPECT_EQ(sys.yTop, 221);
    EXPECT_EQ(tb.xLeft, 121);
    EXPECT_EQ(tb.xRight, 266);
    EXPECT_EQ(tb.yBottom, 201);
    EXPECT_EQ(tb.yTop, 221);
    EXPECT_EQ(s.textOf(WinWindowFromID(f, FID_TITLEBAR)), "Monitor");
    EXPECT_EQ(s.topWithTitle("Monitor"), f);
}

TEST_F(FrameTest, TheActiveFrameGetsActivateAndPaintAndItsTitleIsHighlighted) {
    HWND f = Frame();
    HWND tb = WinWindowFromID(f, FID_TITLEBAR);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), f);
    EXPECT_EQ(Count(WM_ACTIVATE), 1);
    EXPECT_GE(Count(WM_PAINT), 1);
    EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(tb, TBM_QUERYHILITE, MPVOID, MPVOID)));
    bool blueTitle = false;
    for (const auto& op : s.drawOps()) blueTitle |= op.kind == op.Fill && op.rgb == 0x2F6FCF;
    EXPECT_TRUE(blueTitle);

    s.focusTop(f, false);  // another program took the focus
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(tb, TBM_QUERYHILITE, MPVOID, MPVOID)));
    s.focusTop(f, true);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), f);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), f);
    // One from the start, one for the loss, one for the return. Counted before the second frame
    // exists, whose messages go into the same log.
    EXPECT_EQ(Count(WM_ACTIVATE), 3);

    HWND other = Frame("Other");
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(tb, TBM_QUERYHILITE, MPVOID, MPVOID)));
    bool sawDeactivate = false;
    for (const Received& r : Log())
        sawDeactivate |= r.hwnd == f && r.msg == WM_ACTIVATE && !SHORT1FROMMP(r.mp1);
    EXPECT_TRUE(sawDeactivate);
}

// Shown, a frame leaves the activation where it was; a click, SWP_ACTIVATE or the window
// manager activates it. A dialog shown over it takes the activation.
TEST_F(FrameTest, ShowingDoesNotActivateAFrameButAClickDoes) {
    HWND first = Frame("First");
    FRAMECDATA fcd{sizeof(FRAMECDATA), kMonitorFlags, 0, 1};
    // Made by hand because Frame hands back an active window; this one is shown without
    // SWP_ACTIVATE, so first must keep the activation.
    HWND f = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Quiet", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP,
                             1, &fcd, nullptr);
    WinSetWindowPos(f, HWND_TOP, 300, 300, 167, 22, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    s.runUntilIdle();
    EXPECT_TRUE(WinIsWindowVisible(f));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first);

    const POINTL c = s.centreOf(WinWindowFromID(f, FID_TITLEBAR));
    s.click(1, c.x, c.y);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), f);

    HWND dlg = Frame("Dialog", FCF_TITLEBAR | FCF_DLGBORDER, 400, 400, 100, 60, f);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dlg);
    // Frame already leaves the dialog active, so it is hidden and shown again: WinShowWindow asks
    // for no activation, and showing alone must bring it.
    WinShowWindow(dlg, FALSE);
    WinShowWindow(dlg, TRUE);
    s.runUntilIdle();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dlg);
}

TEST_F(FrameTest, SameTextOrHighlightDrawsNothingAndANewTextOnlyTheTitleBar) {
    HWND f = Frame("0:01");
    HWND tb = WinWindowFromID(f, FID_TITLEBAR);
    const int presents = s.presentCount(f);
    s.clearDrawOps();

    WinSetWindowText(f, "0:01");
    // The active frame's bar is highlighted already, so this call, like the one before it, asks
    // for what is there. The 5000 ms that follow would bring out a delayed repaint.
    WinSendMsg(tb, TBM_SETHILITE, MPFROMSHORT(TRUE), MPVOID);
    s.runFor(5000);
    EXPECT_TRUE(s.drawOps().empty());
    EXPECT_EQ(s.presentCount(f), presents) << "an idle tick that changes nothing is silent";

    WinSetWindowText(f, "0:02");
    s.runUntilIdle();
    EXPECT_EQ(s.presentCount(f), presents + 1);
    EXPECT_EQ(s.topWithTitle("0:02"), f);
    const RECTL tbRect = s.screenRect(tb);
    POINTL origin{0, 0};
    WinMapWindowPoints(f, HWND_DESKTOP, &origin, 1);
    bool sawText = false;
    for (const auto& op : s.drawOps()) {
        EXPECT_TRUE(Within(op, tbRect, origin)) << "drawn outside the title bar";
        sawText |= op.kind == op.Text && op.text == "0:02";
    }
    EXPECT_TRUE(sawText);
    // The log still holds the painting from when Frame showed the window, and that is the one
    // counted. The title bar paints itself without going through the frame procedure.
    EXPECT_EQ(Count(WM_PAINT), 1) << "the frame itself was not repainted";
}

TEST_F(FrameTest, SystemMenuHoldsTheStandardEntries) {
    HWND f = Frame();
    HWND sys = WinWindowFromID(f, FID_SYSMENU);
    ASSERT_NE(sys, NULLHANDLE);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(sys, MM_ITEMIDFROMPOSITION, MPVOID, MPVOID)), SC_SYSMENU);
    HWND pull = PullDown(f);
    ASSERT_TRUE(WinIsWindow(hab, pull));
    EXPECT_FALSE(WinIsWindowVisible(pull));

    struct Entry {
        USHORT id;
        const char* text;
        bool enabled;
    };
    // Order matters as well as ids. With kMonitorFlags, which ask for no sizing border and no
    // minimise or maximise button, Move and Close are the commands left enabled. The separator is
    // the entry with id 0.
    const Entry want[] = {{SC_RESTORE, "~Restore", false},
                          {SC_MOVE, "~Move", true},
                          {SC_SIZE, "~Size", false},
                          {SC_MINIMIZE, "Mi~nimize", false},
                          {SC_MAXIMIZE, "Ma~ximize", false},
                          {SC_HIDE, "~Hide", false},
                          {0, "", true},
                          {SC_CLOSE, "~Close\tAlt+F4", true}};
    ASSERT_EQ(SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 8);
    for (SHORT i = 0; i < 8; ++i) {
        const USHORT id =
            SHORT1FROMMR(WinSendMsg(pull, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID));
        EXPECT_EQ(id, want[i].id) << i;
        if (!id) continue;
        EXPECT_EQ(MenuText(pull, id), want[i].text);
        const bool disabled = SHORT1FROMMR(
            WinSendMsg(pull, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(MIA_DISABLED)));
        EXPECT_EQ(!disabled, want[i].enabled) << want[i].text;
        MENUITEM mi{};
        // The second half of mp1 says whether submenus are searched. Asked of sys, a command is
        // found with TRUE; with FALSE only the level of SC_SYSMENU is looked at, so the same id
        // must fail.
        EXPECT_TRUE(
            SHORT1FROMMR(WinSendMsg(sys, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&mi))))
            << "found through the submenu";
        EXPECT_FALSE(
            SHORT1FROMMR(WinSendMsg(sys, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&mi))));
        // mi still holds what the successful query stored, so the failed one must leave the
        // caller's structure alone.
        EXPECT_EQ(mi.afStyle & MIS_SYSCOMMAND, MIS_SYSCOMMAND);
    }
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(pull, MM_ITEMIDFROMPOSITION, MPFROMSHORT(8), MPVOID)),
              static_cast<USHORT>(MIT_ERROR));
}

TEST_F(FrameTest, DeletingAndAppendingItemsAsTheMonitorsDo) {
    // Five of the eight entries go, leaving Move, the separator and Close. The insertions with
    // MIT_END then land at positions 3 to 6, which is what each of them returns.
    HWND pull = PullDown(Frame());
    for (int id : {SC_RESTORE, SC_SIZE, SC_HIDE, SC_MINIMIZE, SC_MAXIMIZE})
        WinSendMsg(pull, MM_DELETEITEM, MPFROM2SHORT(id, FALSE), MPVOID);
    // An absent command changes nothing.
    WinSendMsg(pull, MM_DELETEITEM, MPFROM2SHORT(SC_RESTORE, FALSE), MPVOID);
    WinSendMsg(pull, MM_DELETEITEM, MPFROM2SHORT(0x7777, TRUE), MPVOID);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 3);

    MENUITEM items[4] = {{MIT_END, MIS_SEPARATOR, 0, 0, NULLHANDLE, 0},
                         {MIT_END, MIS_SEPARATOR, 0, 0, NULLHANDLE, 0},
                         {MIT_END, MIS_TEXT, 0, 88, NULLHANDLE, 0},
                         {MIT_END, MIS_TEXT, 0, 89, NULLHANDLE, 0}};
    const char* texts[4] = {nullptr, nullptr, "~About  X", "X  ~Options"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(
            SHORT1FROMMR(WinSendMsg(pull, MM_INSERTITEM, MPFROMP(&items[i]), MPFROMP(texts[i]))),
            3 + i);
    const int order[] = {SC_MOVE, 0, SC_CLOSE, 0, 0, 88, 89};
    ASSERT_EQ(SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 7);
    for (SHORT i = 0; i < 7; ++i)
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(pull, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID)),
                  order[i]);
    EXPECT_EQ(MenuText(pull, 89), "X  ~Options");
}

TEST_F(FrameTest, SystemMenuButtonShowsTheFrameIcon) {
    HWND f = Frame();
    const RECTL sys = s.screenRect(WinWindowFromID(f, FID_SYSMENU));
    // The test icon is 32 by 32 and the button 20 by 20, so the icon has to be drawn shrunk, while
    // the window manager gets it at full size.
    bool icon = false;
    for (const auto& op : s.drawOps())
        if (op.kind == op.Icon) {
            icon = true;
            EXPECT_LE(op.cx, sys.xRight - sys.xLeft);
            EXPECT_LE(op.cy, sys.yTop - sys.yBottom);
        }
    EXPECT_TRUE(icon);
    EXPECT_EQ(s.iconWidth(f), 32) << "the window manager gets the icon too";
}

TEST_F(FrameTest, ATitleTooLongForTheBarKeepsItsStartInView) {
    HWND f = Frame("Short");
    s.clearDrawOps();
    // At 7 pixels a character these 44 characters need 308, and the bar has 145. Centred, the text
    // would start at 21 + (145 - 308) / 2 = -60 and lose its beginning; 21 is the border of 1 plus
    // the button of 20.
    WinSetWindowText(f, "A title far too long for a bar of this width");
    s.runUntilIdle();
    for (const auto& op : s.drawOps()) {
        if (op.kind == op.Text) {
            EXPECT_EQ(op.x, 21) << "starts at the title bar's left edge";
        }
    }
    WinSetWindowText(f, "Short");
    s.runUntilIdle();
    // The operations were not cleared between the two titles, so the long one is still among them
    // and has to be filtered out. Short is 5 * 7 = 35 wide and centred again, at 21 + 55 = 76.
    for (const auto& op : s.drawOps()) {
        if (op.kind == op.Text && op.text == "Short") {
            EXPECT_EQ(op.x, 21 + (145 - 35) / 2);
        }
    }
}
