// Pointer and keyboard input through the headless screen: the system menu, title-bar
// clicks reaching the frame procedure, moving the frame, disabled windows.
#include <functional>

#include "fixture.h"
#include "pm/win/dialog.h"

using namespace coretest;

namespace {

// Each test starts with a frame that is already shown and active. The log is cleared after that,
// so counts cover only what the test itself causes.
class Input : public CoreTest {
  protected:
    Input() {
        frame = Frame("Monitor", kMonitorFlags, 100, 200, 167, 22);
        Log().clear();
    }

    HWND PullDown() const {
        MENUITEM mi{};
        WinSendMsg(WinWindowFromID(frame, FID_SYSMENU), MM_QUERYITEM,
                   MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&mi));
        return mi.hwndSubMenu;
    }

    // Screen point in the middle of the pull-down's item at position index.
    POINTL ItemPoint(int index) const {
        // Walks down from the top edge, y growing upwards: 1 for the border, then 20 for an entry
        // or 10 for a separator. Close at index 7 has six entries and a separator above it, so its
        // middle is at yTop - 1 - 130 - 10. These heights must match the menu's own, or clicks
        // land on a neighbour.
        const HWND pull = PullDown();
        const RECTL r = s.screenRect(pull);
        LONG top = r.yTop - 1;
        for (int i = 0; i <= index; ++i) {
            MENUITEM mi{};
            const USHORT id =
                SHORT1FROMMR(WinSendMsg(pull, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID));
            WinSendMsg(pull, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&mi));
            const LONG h = (mi.afStyle & MIS_SEPARATOR) ? 10 : 20;
            if (i == index) return POINTL{(r.xLeft + r.xRight) / 2, top - h / 2};
            top -= h;
        }
        return POINTL{};
    }

    POINTL SysButton() const { return s.centreOf(WinWindowFromID(frame, FID_SYSMENU)); }
    POINTL Title() const { return s.centreOf(WinWindowFromID(frame, FID_TITLEBAR)); }
    // Open means visible and holding the pointer grab at once, so a false result alone does not
    // show that the grab is gone.
    bool MenuOpen() const { return WinIsWindowVisible(PullDown()) && s.grabbed(PullDown()); }

    // The commands that reached the frame procedure: (message, command).
    std::vector<std::pair<ULONG, USHORT>> Commands() const {
        std::vector<std::pair<ULONG, USHORT>> out;
        for (const Received& r : Log())
            if (r.msg == WM_COMMAND || r.msg == WM_SYSCOMMAND)
                out.emplace_back(r.msg, SHORT1FROMMP(r.mp1));
        return out;
    }

    // Looks only at the next message and leaves it in the queue, so a later WinGetMsg still meets
    // the WM_QUIT. q is read only when the peek succeeded.
    bool QuitWaiting() {
        QMSG q;
        return WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE) && q.msg == WM_QUIT;
    }

    HWND frame = NULLHANDLE;
};

using Cmds = std::vector<std::pair<ULONG, USHORT>>;

}  // namespace

TEST_F(Input, ClickOnTheSystemMenuButtonOpensThePullDownBelowIt) {
    s.click(1, SysButton().x, SysButton().y);
    ASSERT_TRUE(MenuOpen());
    const RECTL menu = s.screenRect(PullDown());
    const RECTL button = s.screenRect(WinWindowFromID(frame, FID_SYSMENU));
    EXPECT_EQ(menu.yTop, button.yBottom);
    EXPECT_EQ(menu.xLeft, button.xLeft);
    EXPECT_EQ(s.shownTops().front(), PullDown());

    s.click(1, ItemPoint(7).x, ItemPoint(7).y);  // ~Close
    EXPECT_FALSE(MenuOpen());
    // Close runs through three steps: the menu sends WM_SYSCOMMAND, that brings WM_CLOSE, and that
    // leaves a WM_QUIT in the queue.
    EXPECT_EQ(Commands(), (Cmds{{WM_SYSCOMMAND, SC_CLOSE}}));
    EXPECT_EQ(Count(WM_CLOSE), 1);
    EXPECT_TRUE(QuitWaiting());
}

TEST_F(Input, PressOnTheButtonDragToAnItemAndReleaseChoosesIt) {
    // Appended after the eight standard entries, so it sits at position 8. Lacking MIS_SYSCOMMAND,
    // it is reported as WM_COMMAND where the standard entries give WM_SYSCOMMAND.
    MENUITEM mi{MIT_END, MIS_TEXT, 0, 89, NULLHANDLE, 0};
    WinSendMsg(PullDown(), MM_INSERTITEM, MPFROMP(&mi), MPFROMP("X  ~Options"));
    s.press(1, SysButton().x, SysButton().y);
    const POINTL item = ItemPoint(8);
    // The button is still down: the move alone must select the entry, and only the release chooses
    // it.
    s.move(item.x, item.y);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(PullDown(), MM_QUERYSELITEMID, MPVOID, MPVOID)), 89);
    s.release(1, item.x, item.y);
    EXPECT_EQ(Commands(), (Cmds{{WM_COMMAND, 89}}));
    const Received& r = Log().back().msg == WM_COMMAND ? Log().back() : Log().front();
    EXPECT_EQ(SHORT1FROMMP(r.mp2), CMDSRC_MENU);
}

TEST_F(Input, ClickOutsideOrOnADisabledEntryChoosesNothing) {
    s.click(1, SysButton().x, SysButton().y);
    s.click(1, ItemPoint(0).x, ItemPoint(0).y);  // ~Restore is disabled
    EXPECT_TRUE(MenuOpen());
    s.click(1, ItemPoint(6).x, ItemPoint(6).y);  // the separator
    EXPECT_TRUE(MenuOpen());
    s.click(1, 900, 700);
    EXPECT_FALSE(MenuOpen());
    EXPECT_FALSE(s.grabbed(PullDown()));
    s.click(1, SysButton().x, SysButton().y);
    s.click(1, SysButton().x, SysButton().y);  // the button again closes it
    EXPECT_FALSE(MenuOpen());
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Input, KeyboardOpensMovesChoosesAndCloses) {
    struct Case {
        std::vector<std::pair<USHORT, USHORT>> keys;  // (vk, ch) after Alt+Space
        Cmds want;
    };
    // Restore is disabled, so Move at position 1 is selected on opening. Down from there passes
    // Size, Minimize, Maximize, Hide and the separator to reach Close; Up passes Restore, runs off
    // the top and meets Close at the end. Mnemonics ignore case: a small c chooses ~Close.
    const Case cases[] = {
        {{{VK_ENTER, 0}}, {{WM_SYSCOMMAND, SC_MOVE}}},  // the first enabled entry is selected
        {{{VK_DOWN, 0}, {VK_NEWLINE, 0}}, {{WM_SYSCOMMAND, SC_CLOSE}}},  // skips disabled ones
        {{{VK_UP, 0}, {VK_ENTER, 0}}, {{WM_SYSCOMMAND, SC_CLOSE}}},      // wraps
        {{{0, 'c'}}, {{WM_SYSCOMMAND, SC_CLOSE}}},                       // mnemonic
        {{{0, 'R'}}, {}},                                                // disabled mnemonic
        {{{VK_ESC, 0}}, {}},
    };
    for (const Case& c : cases) {
        Log().clear();
        s.key(VK_SPACE, ' ', KC_ALT);
        ASSERT_TRUE(MenuOpen());
        for (auto [vk, ch] : c.keys) s.key(vk, ch);
        EXPECT_EQ(Commands(), c.want);
        if (MenuOpen()) s.key(VK_ESC);
        EXPECT_FALSE(MenuOpen());
        // What the choice started (a keyboard move, a close) is not this test's business.
        s.key(VK_ESC);
        QMSG q;
        // Choosing Close posts a WM_QUIT that would otherwise stay queued into the next case. It
        // is taken out but not dispatched, as it is meant for the loop and not for a window.
        while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE))
            if (q.msg != WM_QUIT) WinDispatchMsg(hab, &q);
    }
}

// Alt+Space, and the keys window managers leave to programs: F10 and Shift+Esc.
TEST_F(Input, TheSystemMenuKeys) {
    struct Case {
        USHORT vk, ch;
        uint32_t mods;
        bool opens;
    };
    const Case cases[] = {
        {VK_SPACE, ' ', KC_ALT, true}, {VK_F10, 0, 0, true},        {VK_ESC, 0, KC_SHIFT, true},
        {VK_F10, 0, KC_SHIFT, false},  {VK_F10, 0, KC_CTRL, false}, {VK_ESC, 0, 0, false},
        {VK_ESC, 0, KC_CTRL, false},   {VK_SPACE, ' ', 0, false},
    };
    for (const Case& c : cases) {
        s.key(c.vk, c.ch, c.mods);
        EXPECT_EQ(MenuOpen(), c.opens) << "vk " << c.vk << " mods " << c.mods;
        if (MenuOpen()) s.key(VK_ESC);
        // Stops the test if the menu is still open, because the next case's key would then go to
        // the menu and not to the frame.
        ASSERT_FALSE(MenuOpen());
    }
}

TEST_F(Input, AMenuItemsMnemonicFollowsTheTildeRule) {
    // A doubled tilde stands for one visible tilde, a single one marks the mnemonic. In ~~~b the
    // first two make the visible tilde and the third marks b.
    MENUITEM pay{MIT_END, MIS_TEXT, 0, 90, NULLHANDLE, 0};
    WinSendMsg(PullDown(), MM_INSERTITEM, MPFROMP(&pay), MPFROMP("Pay ~~a"));
    MENUITEM tilde{MIT_END, MIS_TEXT, 0, 91, NULLHANDLE, 0};
    WinSendMsg(PullDown(), MM_INSERTITEM, MPFROMP(&tilde), MPFROMP("~~~b"));
    s.key(VK_SPACE, ' ', KC_ALT);
    ASSERT_TRUE(MenuOpen());
    s.key(0, 'a');  // "Pay ~a" has no mnemonic
    EXPECT_TRUE(MenuOpen());
    EXPECT_TRUE(Commands().empty());
    s.key(0, 'b');
    EXPECT_EQ(Commands(), (Cmds{{WM_COMMAND, 91}}));
}

TEST_F(Input, AltF4AndTheWindowManagersCloseEndTheLoop) {
    s.key(VK_F4, 0, KC_ALT);
    EXPECT_EQ(Commands(), (Cmds{{WM_SYSCOMMAND, SC_CLOSE}}));
    EXPECT_TRUE(QuitWaiting());
    // WinGetMsg returns FALSE for WM_QUIT and takes it out, so the window manager's close further
    // down has to bring about a new one.
    QMSG q;
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    Log().clear();
    s.closeTop(frame);
    EXPECT_EQ(Count(WM_CLOSE), 1);
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
}

TEST_F(Input, TitleBarClicksReachTheFrameProcedure) {
    struct Case {
        const char* what;
        std::function<void(pm::headless::Session&, POINTL)> act;
        ULONG want;  // a message the frame procedure must see
        ULONG never;
    };
    // The test screen joins two clicks into a double click within 400 ms and 4 pixels, so 401 ms
    // and 5 pixels are each just past the limit. A drag needs more than a few pixels too, and 20
    // is well over. A never of 0 rules nothing out.
    const Case cases[] = {
        {"double click 1", [](auto& ss, POINTL p) { ss.doubleClick(1, p.x, p.y); },
         WM_BUTTON1DBLCLK, 0},
        {"double click 2", [](auto& ss, POINTL p) { ss.doubleClick(2, p.x, p.y); },
         WM_BUTTON2DBLCLK, 0},
        {"middle click", [](auto& ss, POINTL p) { ss.click(3, p.x, p.y); }, WM_BUTTON3CLICK,
         WM_BUTTON3DBLCLK},
        {"slow second click",
         [](auto& ss, POINTL p) {
             ss.click(1, p.x, p.y);
             ss.stall(401);
             ss.click(1, p.x, p.y);
         },
         WM_BUTTON1CLICK, WM_BUTTON1DBLCLK},
        {"second click elsewhere",
         [](auto& ss, POINTL p) {
             ss.click(2, p.x, p.y);
             ss.click(2, p.x + 5, p.y);
         },
         WM_BUTTON2CLICK, WM_BUTTON2DBLCLK},
        {"press and drag", [](auto& ss, POINTL p) { ss.drag(3, p.x, p.y, p.x + 20, p.y); },
         WM_BUTTON3MOTIONSTART, WM_BUTTON3CLICK},
    };
    for (const Case& c : cases) {
        Log().clear();
        s.stall(1000);  // no double click across cases
        c.act(s, Title());
        EXPECT_GE(Count(c.want), 1) << c.what;
        if (c.never) {
            EXPECT_EQ(Count(c.never), 0) << c.what;
        }
    }
    // The frame did not move for any of these; the coordinates are the frame's.
    POINTL p{0, 0};
    WinMapWindowPoints(frame, HWND_DESKTOP, &p, 1);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
    // Each case clears the log, so it now holds the last one, the drag. Its position counts from
    // the frame's corner although the press was on the title bar, whose own left edge lies 21
    // further in.
    for (const Received& r : Log())
        if (r.msg == WM_BUTTON3MOTIONSTART) {
            EXPECT_EQ(SHORT1FROMMP(r.mp1), Title().x - 100);
            EXPECT_EQ(SHORT2FROMMP(r.mp1), Title().y - 200);
        }
}

TEST_F(Input, DraggingTheTitleBarMovesTheFrame) {
    const POINTL t = Title();
    // The frame shifts by as much as the pointer: 100 + 100 = 200 and 200 - 150 = 50. On release
    // the capture has to be given back, and the press must not count as a click.
    s.drag(1, t.x, t.y, t.x + 100, t.y - 150);
    POINTL p{0, 0};
    WinMapWindowPoints(frame, HWND_DESKTOP, &p, 1);
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 50);
    EXPECT_EQ(s.screenRect(frame).xLeft, 200);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    EXPECT_EQ(Count(WM_BUTTON1CLICK), 0);

    s.moveTop(frame, 10, 20);  // the window manager moved it
    p = POINTL{0, 0};
    WinMapWindowPoints(frame, HWND_DESKTOP, &p, 1);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
}

TEST_F(Input, MoveFromTheMenuFollowsTheKeys) {
    struct Case {
        std::vector<USHORT> keys;
        POINTL want;
    };
    // An arrow key moves by 8: two to the right and one up give 100 + 16 = 116 and 200 + 8 = 208,
    // kept by Enter. Esc drops the moves and puts the frame back.
    const Case cases[] = {{{VK_RIGHT, VK_RIGHT, VK_UP, VK_ENTER}, {116, 208}},
                          {{VK_LEFT, VK_DOWN, VK_ESC}, {100, 200}}};
    for (const Case& c : cases) {
        // The first case leaves the frame at (116, 208). Without SWP_SIZE the zero width and
        // height are ignored.
        WinSetWindowPos(frame, HWND_TOP, 100, 200, 0, 0, SWP_MOVE);
        WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPVOID);
        for (USHORT k : c.keys) s.key(k);
        POINTL p{0, 0};
        WinMapWindowPoints(frame, HWND_DESKTOP, &p, 1);
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
        s.key(VK_RIGHT);  // the move has ended: keys are the frame's again
        // p holds the corner's screen position from before the key; mapped back into the frame, x
        // is 0 only if the frame stayed. Had the key moved it by 8, x would be -8.
        WinMapWindowPoints(HWND_DESKTOP, frame, &p, 1);
        EXPECT_EQ(p.x, 0);
    }
}

TEST_F(Input, ADisabledFrameTakesNoInputButItsTimerRuns) {
    int ticks = 0;
    // A window procedure is a plain function pointer, so the lambda cannot capture. What it needs
    // is kept in statics and set anew on each run.
    static int* counter;
    static PFNWP frameProc;
    counter = &ticks;
    frameProc = Passed();
    // RecordingProc passes everything on to Passed, so this slips in behind it, counts WM_TIMER
    // and calls the procedure that was there before, which still gives the frame its behaviour.
    Passed() = [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
        if (m == WM_TIMER) ++*counter;
        return frameProc(h, m, a, b);
    };
    WinStartTimer(hab, frame, 1, 1000);
    WinEnableWindow(frame, FALSE);
    EXPECT_FALSE(s.isTopEnabled(frame));
    Log().clear();
    // Mouse, menu button, keyboard and the window manager's close are tried in turn. None may show
    // up in the log, while 3000 ms at one tick per 1000 give exactly 3.
    s.doubleClick(1, Title().x, Title().y);
    s.click(1, SysButton().x, SysButton().y);
    s.key(VK_F4, 0, KC_ALT);
    s.closeTop(frame);
    s.runFor(3000);
    EXPECT_FALSE(MenuOpen());
    for (const Received& r : Log()) {
        EXPECT_FALSE(r.msg >= WM_MOUSEFIRST && r.msg <= WM_BUTTON3CLICK) << r.msg;
        EXPECT_NE(r.msg, static_cast<ULONG>(WM_CLOSE));
    }
    EXPECT_EQ(ticks, 3);

    // With a dialog of its own up, a press on the frame brings the dialog forward.
    HWND dlg = Frame("Dialog", FCF_TITLEBAR | FCF_DLGBORDER, 400, 400, 100, 60, frame);
    // Another frame takes the activation from the dialog, so that the click on the still disabled
    // owner has something to bring back.
    Frame("Elsewhere", kMonitorFlags, 600, 600);
    ASSERT_NE(WinQueryActiveWindow(HWND_DESKTOP), dlg);
    s.click(1, Title().x, Title().y);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dlg);
    Frame("Elsewhere too", kMonitorFlags, 600, 500);
    s.focusTop(frame, true);  // the window manager focused the owner: so does its dialog
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dlg);
    WinDestroyWindow(dlg);
    WinEnableWindow(frame, TRUE);
    s.doubleClick(1, Title().x, Title().y);
    EXPECT_EQ(Count(WM_BUTTON1DBLCLK), 1);
}

TEST_F(Input, KeysGoToTheFocusWindowAndWhatItLeavesToItsOwner) {
    static std::vector<std::pair<HWND, ULONG>> seen;
    seen.clear();
    WinRegisterClass(
        hab, "KeyChild",
        [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
            seen.emplace_back(h, m);
            return WinDefWindowProc(h, m, a, b);
        },
        0, 0);
    // frame is passed both as parent and as owner. The default procedure hands a WM_CHAR on to the
    // owner, which is how keys get from the focused child to the frame.
    HWND child = WinCreateWindow(frame, "KeyChild", "", WS_VISIBLE, 2, 2, 5, 5, frame, HWND_TOP, 7,
                                 nullptr, nullptr);
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, child));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child);
    EXPECT_EQ(Count(WM_SETFOCUS), 1) << "the frame lost the focus";
    Log().clear();
    s.typeChar('x');
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], std::make_pair(child, static_cast<ULONG>(WM_CHAR)));
    EXPECT_EQ(Count(WM_CHAR), 2) << "press and release, handed on by the default procedure";
    const Received& press = Log()[0];
    // The low half of mp1 holds the flags: KC_CHAR set and KC_KEYUP clear means a press that
    // carries a character, which is in the low half of mp2.
    EXPECT_EQ(SHORT1FROMMP(press.mp1) & (KC_CHAR | KC_KEYUP), KC_CHAR);
    EXPECT_EQ(SHORT1FROMMP(press.mp2), 'x');
    s.key(VK_F4, 0, KC_ALT);  // Alt+F4 still reaches the frame
    EXPECT_EQ(Commands(), (Cmds{{WM_SYSCOMMAND, SC_CLOSE}}));

    WinDestroyWindow(child);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), frame) << "the focus went back to the frame";
}

namespace {
pm::headless::Options SmallScreenOptions() {
    pm::headless::Options o;
    o.cx = 640;
    o.cy = 480;
    return o;
}
class SmallScreen : public CoreTest {
  protected:
    SmallScreen() : CoreTest(SmallScreenOptions()) {}
};
}  // namespace

namespace {
// Clicks the system-menu button; the pull-down it opens on the screen.
bool PullDownByClick(pm::headless::Session& s, HWND sys, RECTL& r) {
    const POINTL b = s.centreOf(sys);
    s.click(1, b.x, b.y);
    MENUITEM mi{};
    WinSendMsg(sys, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&mi));
    r = s.screenRect(mi.hwndSubMenu);
    return WinIsWindowVisible(mi.hwndSubMenu);
}

pm::headless::Options TwoMonitorOptions() {
    pm::headless::Options o;
    o.cx = 2048;
    o.cy = 1024;
    // Each entry is x, y, width and height. The right monitor reaches from 256 up to 1024, so the
    // strip of the screen under it belongs to neither monitor.
    o.monitors = {{0, 0, 1024, 1024}, {1024, 256, 1024, 768}};  // the right one shorter
    return o;
}
class TwoMonitors : public CoreTest {
  protected:
    TwoMonitors() : CoreTest(TwoMonitorOptions()) {}
};
}  // namespace

// The pull-down and a dialog stay on the monitor their owner is on, not on the screen:
// below the shorter monitor nothing shows them.
TEST_F(TwoMonitors, ThePullDownAndADialogStayOnTheOwnersMonitor) {
    HWND f = Frame("Corner", kMonitorFlags, 1500, 260, 167, 22);  // at the shorter one's foot
    HWND sys = WinWindowFromID(f, FID_SYSMENU);
    RECTL r{};
    ASSERT_TRUE(PullDownByClick(s, sys, r));
    // The entries alone need 7 * 20 + 10 = 150. The button's lower edge is at 261: enough room
    // down to the screen's edge at 0, but only 5 to the monitor's at 256, so measuring against the
    // whole screen would fail here.
    EXPECT_EQ(r.yBottom, s.screenRect(sys).yTop) << "no room below on its monitor: above";
    s.key(VK_ESC);

    HWND dlg = Frame("Dialog", FCF_TITLEBAR | FCF_DLGBORDER, 0, 0, 100, 60, f);
    // Placed as asked, the dialog of 100 by 60 would span 1010 to 1110, over the seam at 1024. It
    // has to shift 14 to the right and 16 up to be wholly on the owner's monitor, even though the
    // point asked for lies outside it.
    pm::PlaceDialog(dlg, POINTL{1010, 240});  // across the seam and below the shorter monitor
    const RECTL d = s.screenRect(dlg);
    EXPECT_EQ(d.xLeft, 1024);
    EXPECT_EQ(d.yBottom, 256);
}

TEST_F(SmallScreen, ThePullDownStaysOnTheScreen) {
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 480);
    // The button starts at 601, too near the right edge for the menu to keep the same left edge,
    // and only 6 pixels lie below it, so both corrections are needed at once.
    HWND f = Frame("Corner", kMonitorFlags, 600, 5, 167, 22);  // partly off the right edge
    HWND sys = WinWindowFromID(f, FID_SYSMENU);
    RECTL r{};
    ASSERT_TRUE(PullDownByClick(s, sys, r));
    EXPECT_EQ(r.xRight, 640) << "pulled back to the right edge";
    EXPECT_EQ(r.yBottom, s.screenRect(sys).yTop) << "no room below: it opens above the button";
    EXPECT_LE(r.yTop, 480);
}
