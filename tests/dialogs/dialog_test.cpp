// The dialog manager: templates to windows, placement, WM_INITDLG and the first focus,
// the modal loop (owner refused, timers flowing, WM_QUIT), nesting and closing.
#include <cstdlib>

#include "fixture.h"

using namespace dlgtest;

namespace {

// Adds nothing to the base fixture, so these tests run on its default screen, where sizes are in
// pixels.
class DialogManager : public DialogTest {};

// Compares a rectangle of edges with a corner and a size. The y axis runs upwards, so the corner
// is the bottom left one and the height is top minus bottom.
void ExpectRect(const RECTL& r, LONG x, LONG y, LONG cx, LONG cy) {
    EXPECT_EQ(r.xLeft, x);
    EXPECT_EQ(r.yBottom, y);
    EXPECT_EQ(r.xRight - r.xLeft, cx);
    EXPECT_EQ(r.yTop - r.yBottom, cy);
}

TEST_F(DialogManager, TemplateBecomesAHiddenFrameThenInitDlgThenShown) {
    Owner(300, 400);
    // These start with the values that fail the checks below, so a WM_INITDLG handler that is not
    // called cannot pass unnoticed.
    bool visibleAtInit = true;
    HWND savePosAtInit = NULLHANDLE, suggested = NULLHANDLE;
    // Has to be set before Load, which sends WM_INITDLG while it creates the dialog. mp1 carries
    // the control proposed for the focus, and returning FALSE accepts that proposal.
    OnInitDlg() = [&](HWND dlg, MPARAM mp1, MPARAM) -> MRESULT {
        visibleAtInit = WinIsWindowVisible(dlg);
        savePosAtInit = WinWindowFromID(dlg, IDC_SAVEPOS);
        suggested = HWNDFROMMP(mp1);
        WinSendDlgItemMsg(dlg, IDC_SAVEPOS, BM_SETCHECK, MPFROMSHORT(2), MPVOID);
        return MRFROMSHORT(FALSE);
    };
    HWND dlg = Load(IDD_OPTIONS);
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(visibleAtInit);
    EXPECT_TRUE(savePosAtInit);
    EXPECT_EQ(suggested, savePosAtInit);
    ASSERT_EQ(Only(WM_INITDLG).size(), 1u);
    EXPECT_EQ(DlgLog().front().msg, ULONG{WM_INITDLG});
    // The state set inside the handler is still there, so the controls were already complete when
    // WM_INITDLG arrived.
    EXPECT_EQ(Check(dlg, IDC_SAVEPOS), 2);

    // Units from the 7 by 19 font: 140 by 102 units make a 245 by 242 client area, and
    // the dialog border (3) and title bar (20) go around it. x -15, y -112 from the owner.
    EXPECT_EQ(s.topWithTitle("Test  Options"), dlg);
    // A horizontal unit is a quarter of the font's width, a vertical one an eighth of its height,
    // fractions dropped: 15 * 7 / 4 = 26 and 112 * 19 / 8 = 266. The corner is thus (274, 134).
    // The size is 245 + 2 * 3 = 251 by 242 + 2 * 3 + 20 = 268.
    ExpectRect(s.screenRect(dlg), 300 - 26, 400 - 266, 251, 268);
    // Controls are placed in the client area: (15, 39) units, 110 by 10.
    ExpectRect(s.screenRect(Item(dlg, IDC_SAVEPOS)), 274 + 3 + 26, 134 + 3 + 92, 192, 23);
    const RECTL title = s.screenRect(WinWindowFromID(dlg, FID_TITLEBAR));
    EXPECT_EQ(title.yBottom, 134 + 3 + 242);  // nothing of the client area under it
    EXPECT_FALSE(WinWindowFromID(dlg, FID_SYSMENU));

    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dlg);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), savePosAtInit);
    EXPECT_EQ(WinQueryWindow(dlg, QW_OWNER), owner);
    EXPECT_EQ(s.textOf(Item(dlg, IDC_RESTORE)), "~Restore defaults");
}

TEST_F(DialogManager, AnIconWithoutASizeTakesTheIconsAndTheProcedureMayPlaceTheFocus) {
    Owner(300, 400);
    // Returning TRUE says that the procedure has set the focus itself, so the dialog manager must
    // leave it on OK.
    OnInitDlg() = [](HWND dlg, MPARAM, MPARAM) -> MRESULT {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_OK));
        return MRFROMSHORT(TRUE);
    };
    HWND dlg = Load(IDD_ABOUT);
    ASSERT_TRUE(dlg);
    HWND icon = NULLHANDLE;
    // Walks the dialog's children from the top of the z-order and finds the icon by its text,
    // "#1".
    for (HWND h = WinQueryWindow(dlg, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
        if (s.textOf(h) == "#1") icon = h;
    ASSERT_TRUE(icon);
    const RECTL d = s.screenRect(dlg);
    // Multiplying before dividing matters in integers: 78 * 7 / 4 is 136, whereas 7 / 4 taken
    // first would give 1. The size is the icon's own, 32 by 32, since the template gives none.
    ExpectRect(s.screenRect(icon), d.xLeft + 3 + 78 * 7 / 4, d.yBottom + 3 + 69 * 19 / 8, 32, 32);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, DID_OK));
    bool drewIcon = false;
    for (const auto& op : s.drawOps()) drewIcon |= op.top == dlg && op.kind == op.Icon;
    EXPECT_TRUE(drewIcon);
}

TEST_F(DialogManager, StaticTextsStandWhereTheirStylesPutThem) {
    Owner(300, 400);
    struct Case {
        USHORT dlg;
        const char* text;   // the control's text
        const char* shown;  // what is drawn
        bool centred;       // else at the left edge; at the top either way
    };
    const Case cases[] = {{IDD_ABOUT, "Test  1.0", "Test  1.0", true},
                          {IDD_CONTROLS, "~Label", "Label", false}};
    for (const Case& c : cases) {
        // Cleared before Load, so that the log holds this dialog's drawing and nothing of the
        // previous case.
        s.clearDrawOps();
        const HWND dlg = Load(c.dlg);
        ASSERT_TRUE(dlg);
        s.runUntilIdle();
        HWND label = NULLHANDLE;
        for (HWND h = WinQueryWindow(dlg, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
            if (s.textOf(h) == c.text) label = h;
        ASSERT_TRUE(label) << c.text;
        const RECTL box = s.screenRect(label), d = s.screenRect(dlg);
        int drawn = 0;
        for (const auto& op : s.drawOps()) {
            if (op.top != dlg || op.kind != op.Text || op.text != c.shown) continue;
            ++drawn;
            // An operation's y is its bottom edge measured from the dialog's bottom, so adding its
            // height gives the top of the text on the screen.
            const LONG left = d.xLeft + op.x, top = d.yBottom + op.y + op.cy;
            EXPECT_EQ(top, box.yTop) << c.text;
            // Compares doubled centres to stay in whole numbers; a difference of 1 is the half
            // pixel left when an odd and an even width meet. A text 9 wide in a box from 0 to 100
            // may start at 45: 90 + 9 - 100 = -1.
            if (c.centred)
                EXPECT_LE(std::abs(2 * left + op.cx - (box.xLeft + box.xRight)), 1) << c.text;
            else
                EXPECT_EQ(left, box.xLeft) << c.text;
        }
        // The checks in the loop run only for a matching text, so without this count a label that
        // was not drawn at all would pass.
        EXPECT_EQ(drawn, 1) << c.text;
        WinDestroyWindow(dlg);
    }
}

TEST_F(DialogManager, KeptOnTheScreenNearTheEdges) {
    struct Case {
        LONG ox, oy, x, y;
    } cases[] = {{0, 0, 0, 0}, {1000, 740, 1024 - 251, 740 - 266}, {300, 10, 274, 0}};
    for (const Case& c : cases) {
        Owner(c.ox, c.oy);
        HWND dlg = Load(IDD_OPTIONS);
        const RECTL r = s.screenRect(dlg);
        EXPECT_EQ(r.xLeft, c.x) << c.ox << "," << c.oy;
        EXPECT_EQ(r.yBottom, c.y) << c.ox << "," << c.oy;
        // Each round makes its own owner, so both windows go before the next one.
        WinDestroyWindow(dlg);
        WinDestroyWindow(owner);
    }
}

TEST_F(DialogManager, MissingTemplateIsAnError) {
    Owner();
    // No template has the id 99. The failure has to come before the procedure is called and must
    // not leave the owner disabled, hence the empty log and the enabled check below.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, 99, nullptr),
              ULONG{DID_ERROR});
    EXPECT_FALSE(WinLoadDlg(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, 99, nullptr));
    EXPECT_TRUE(DlgLog().empty());
    EXPECT_TRUE(s.isTopEnabled(owner));
    EXPECT_EQ(WinProcessDlg(owner), ULONG{DID_ERROR});  // not a dialog
    EXPECT_FALSE(WinDismissDlg(NULLHANDLE, 1));
    EXPECT_FALSE(WinDismissDlg(owner, 1));
    EXPECT_EQ(WinSendDlgItemMsg(NULLHANDLE, DID_OK, BM_CLICK, MPVOID, MPVOID), nullptr);
    // A destroyed owner is refused too.
    HWND gone = owner;
    WinDestroyWindow(gone);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, gone, RecordingDlgProc, NULLHANDLE, IDD_ABOUT, nullptr),
              ULONG{DID_ERROR});
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, gone, "Text", "Caption", 0, MB_OK), ULONG{MBID_ERROR});
    EXPECT_TRUE(s.shownTops().empty());
    EXPECT_TRUE(DlgLog().empty());
}

TEST_F(DialogManager, ModalLoopRefusesTheOwnerButKeepsItsTimerTicking) {
    Owner(300, 400);
    int ticksBefore = -1, ticksDuring = -1, mouseDuring = -1;
    bool enabledDuring = true;
    // Runs inside the modal loop. The clicks go to the disabled owner's title bar and are counted
    // four seconds later, when they have had ample time to arrive.
    s.at(1500, [&] {
        ticksBefore = ownerTicks();
        const POINTL t = s.centreOf(WinWindowFromID(owner, FID_TITLEBAR));
        s.click(1, t.x, t.y);
        s.doubleClick(1, t.x, t.y);
        s.click(3, t.x, t.y);
    });
    s.at(5500, [&] {
        ticksDuring = ownerTicks();
        mouseDuring = ownerMouse();
        // Either way of being enabled counts, so the check below passes only if both the screen
        // and the window manager hold the owner disabled.
        enabledDuring = s.isTopEnabled(owner) || WinIsWindowEnabled(owner);
        const HWND dlg = s.topWithTitle("Test  Options");
        const POINTL ok = s.centreOf(WinWindowFromID(dlg, DID_OK));
        // Ends the modal loop; without it WinDlgBox would go on waiting.
        s.click(1, ok.x, ok.y);
    });
    const ULONG r =
        WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, IDD_OPTIONS, nullptr);
    EXPECT_EQ(r, ULONG{DID_OK});
    EXPECT_GE(ticksBefore, 1);
    EXPECT_GE(ticksDuring, 5);  // one a second, the dialog notwithstanding
    EXPECT_EQ(mouseDuring, 0);
    EXPECT_FALSE(enabledDuring);
    // Afterwards the owner takes input again and is active; the dialog is gone.
    EXPECT_TRUE(s.isTopEnabled(owner));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
    EXPECT_FALSE(s.topWithTitle("Test  Options"));
    // The same kind of click now reaches the owner, which shows that the zero counted during the
    // dialog came from the refusal and not from a counter that misses such clicks.
    const POINTL t = s.centreOf(WinWindowFromID(owner, FID_TITLEBAR));
    s.click(3, t.x, t.y);
    s.runUntilIdle();
    EXPECT_GT(ownerMouse(), 0);
    const auto cmds = Only(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].lo, DID_OK);
    EXPECT_EQ(SHORT1FROMMP(cmds[0].mp2), CMDSRC_PUSHBUTTON);
}

TEST_F(DialogManager, QuitInsideTheDialogEndsItAndReachesTheOuterLoop) {
    Owner();
    s.at(2000, [&] { s.quit(); });
    const ULONG r =
        WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, IDD_OPTIONS, nullptr);
    // The quit cancels the dialog, yet it must not be used up there: the program's own loop still
    // has to get WM_QUIT, for which WinGetMsg returns FALSE.
    EXPECT_EQ(r, ULONG{DID_CANCEL});
    EXPECT_FALSE(s.topWithTitle("Test  Options"));
    EXPECT_TRUE(s.isTopEnabled(owner));
    QMSG q{};
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, ULONG{WM_QUIT});
}

TEST_F(DialogManager, QuitInANestedDialogEndsBothAndReachesTheOuterLoopOnce) {
    Owner();
    ULONG inner = 0;
    // The About button runs a second dialog from within the first one's command, so two modal
    // loops are stacked when the quit comes. Other commands dismiss the dialog that sent them.
    OnCommand() = [&inner](HWND dlg, USHORT cmd) {
        if (cmd == IDC_ABOUT)
            inner = WinDlgBox(HWND_DESKTOP, dlg, RecordingDlgProc, NULLHANDLE, IDD_ABOUT, nullptr);
        else
            WinDismissDlg(dlg, cmd);
    };
    // The dialog is looked up when the step runs, because it does not exist yet when the step is
    // scheduled.
    s.at(1000, [&] {
        const POINTL p = s.centreOf(WinWindowFromID(s.topWithTitle("Test  Options"), IDC_ABOUT));
        s.click(1, p.x, p.y);
    });
    s.at(2000, [&] { s.quit(); });
    const ULONG r =
        WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, IDD_OPTIONS, nullptr);
    EXPECT_EQ(inner, ULONG{DID_CANCEL});
    EXPECT_EQ(r, ULONG{DID_CANCEL});
    EXPECT_EQ(s.shownTops(), std::vector<HWND>{owner});
    EXPECT_TRUE(s.isTopEnabled(owner));
    QMSG q{};
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, ULONG{WM_QUIT});
    // The WinGetMsg above took one WM_QUIT. If each of the two loops had posted its own, another
    // would still be waiting here.
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "only one";
}

TEST_F(DialogManager, NestedDialogKeepsBothOwnersDisabledAndIsPlacedOnItsOwner) {
    Owner(300, 400);
    OnCommand() = [](HWND dlg, USHORT cmd) {
        if (cmd == IDC_ABOUT)
            WinDlgBox(HWND_DESKTOP, dlg, RecordingDlgProc, NULLHANDLE, IDD_ABOUT, nullptr);
        else if (cmd == DID_OK || cmd == DID_CANCEL)
            WinDismissDlg(dlg, cmd);
    };
    HWND options = NULLHANDLE, about = NULLHANDLE;
    bool optionsEnabledInAbout = true, ownerEnabledInAbout = true, optionsEnabledAfter = false;
    HWND activeAfter = NULLHANDLE, focusAfter = NULLHANDLE, aboutButton = NULLHANDLE;
    RECTL aboutRect{}, optionsRect{};
    // The three steps are a second apart and follow the nesting: open About from Options, look at
    // both from inside About and close it, then look at Options again and cancel it. Their
    // findings are kept in locals and checked once WinDlgBox has returned.
    s.at(1000, [&] {
        options = s.topWithTitle("Test  Options");
        optionsRect = s.screenRect(options);
        aboutButton = WinWindowFromID(options, IDC_ABOUT);
        const POINTL p = s.centreOf(aboutButton);
        s.click(1, p.x, p.y);
    });
    s.at(2000, [&] {
        about = s.topWithTitle("About  Test");
        aboutRect = s.screenRect(about);
        optionsEnabledInAbout = s.isTopEnabled(options);
        ownerEnabledInAbout = s.isTopEnabled(owner);
        s.key(VK_ENTER);  // the About dialog's default button
    });
    s.at(3000, [&] {
        optionsEnabledAfter = s.isTopEnabled(options);
        activeAfter = WinQueryActiveWindow(HWND_DESKTOP);
        focusAfter = WinQueryFocus(HWND_DESKTOP);
        s.key(VK_ESC);
    });
    const ULONG r =
        WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, IDD_OPTIONS, nullptr);
    EXPECT_EQ(r, ULONG{DID_CANCEL});
    ASSERT_TRUE(about);
    EXPECT_FALSE(optionsEnabledInAbout);
    EXPECT_FALSE(ownerEnabledInAbout);
    EXPECT_TRUE(optionsEnabledAfter);
    EXPECT_EQ(activeAfter, options);
    EXPECT_EQ(focusAfter, aboutButton);  // back where it was
    // About is placed from the Options dialog's corner: x -20, y -40 units; kept on screen.
    EXPECT_EQ(aboutRect.xLeft, optionsRect.xLeft - 35);
    EXPECT_EQ(aboutRect.yBottom, optionsRect.yBottom - 95);
    EXPECT_TRUE(s.isTopEnabled(owner));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
}

TEST_F(DialogManager, ClosingTheDialogCancelsItWithoutEndingTheProgram) {
    Owner();
    s.at(1000, [&] { s.closeTop(s.topWithTitle("Test  Options")); });
    const ULONG r =
        WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, IDD_OPTIONS, nullptr);
    EXPECT_EQ(r, ULONG{DID_CANCEL});
    QMSG q{};
    // Unlike a quit, closing the window ends just this dialog, so no WM_QUIT may be left in the
    // queue.
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(DialogManager, DismissedDuringInitDlgNeverShowsAndReturnsAtOnce) {
    Owner();
    // Dismisses the dialog before its modal loop starts. The result, 7, has to be kept until
    // WinDlgBox can return it.
    OnInitDlg() = [](HWND dlg, MPARAM, MPARAM) -> MRESULT {
        WinDismissDlg(dlg, 7);
        return MRFROMSHORT(FALSE);
    };
    const ULONG r =
        WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, IDD_ABOUT, nullptr);
    EXPECT_EQ(r, 7u);
    EXPECT_TRUE(s.isTopEnabled(owner));
    // No step is scheduled to close the dialog, so the clock shows that the call returned without
    // waiting.
    EXPECT_LT(s.now(), 1000);
}

TEST_F(DialogManager, ADialogDestroyedWhileRunningGivesTheOwnerBack) {
    Owner();
    // Destroys the window without WinDismissDlg, so no result was set and the call reports
    // DID_ERROR. The owner must be enabled again on this path too.
    s.at(1000, [&] { WinDestroyWindow(s.topWithTitle("Test  Options")); });
    const ULONG r =
        WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, IDD_OPTIONS, nullptr);
    EXPECT_EQ(r, ULONG{DID_ERROR});
    EXPECT_TRUE(s.isTopEnabled(owner));
}

}  // namespace
