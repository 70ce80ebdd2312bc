// The buttons: what clicks and keys do to their states, what their owner hears, and the
// dialog's keyboard interface (Tab, arrows, Space, Enter, Esc, mnemonics).
#include "fixture.h"
#include "pm/win/theme.h"

using namespace dlgtest;

namespace {

class Controls : public DialogTest {
  protected:
    void SetUp() override {
        dlg = Load(IDD_CONTROLS);
        ASSERT_TRUE(dlg);
        DlgLog().clear();
    }
    // The WM_CONTROL notifications so far, as control ids; each is BN_CLICKED from it.
    std::vector<USHORT> Notified() {
        std::vector<USHORT> ids;
        for (const Seen& e : Only(WM_CONTROL)) {
            EXPECT_EQ(e.hi, BN_CLICKED);
            EXPECT_EQ(HWNDFROMMP(e.mp2), Item(dlg, e.lo));
            ids.push_back(e.lo);
        }
        return ids;
    }
    std::vector<USHORT> Commands() {
        std::vector<USHORT> ids;
        for (const Seen& e : Only(WM_COMMAND)) ids.push_back(e.lo);
        return ids;
    }
    HWND Focus() { return WinQueryFocus(HWND_DESKTOP); }
    void Key(USHORT vk, char ch = 0, ULONG mods = 0) {
        s.key(vk, static_cast<uint8_t>(ch), mods);
        s.runUntilIdle();
    }
    HWND dlg = NULLHANDLE;
};

using Ids = std::vector<USHORT>;

TEST_F(Controls, ClicksChangeOnlyTheAutomaticKindsAndAlwaysNotify) {
    struct Case {
        USHORT id;
        USHORT start;
        std::vector<USHORT> after;  // state after each of three clicks
    } cases[] = {
        {IDC_CHECK, 0, {1, 0, 1}},  // auto check box toggles
        {IDC_THREE, 0, {1, 2, 0}},  // auto 3-state cycles
        {IDC_PLAIN, 0, {0, 0, 0}},  // plain check box shows what the program sets
        {IDC_PLAIN, 2, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        WinSendDlgItemMsg(dlg, c.id, BM_SETCHECK, MPFROMSHORT(c.start), MPVOID);
        DlgLog().clear();
        for (USHORT want : c.after) {
            s.stall(1000);  // apart, so no double clicks
            Click(dlg, c.id);
            EXPECT_EQ(Check(dlg, c.id), want) << c.id;
        }
        EXPECT_EQ(Notified(), Ids(3, c.id));
    }
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Controls, ADoubleClickIsTwoClicks) {
    const POINTL p = s.centreOf(Item(dlg, IDC_CHECK));
    s.doubleClick(1, p.x, p.y);
    s.runUntilIdle();
    EXPECT_EQ(Check(dlg, IDC_CHECK), 0);
    EXPECT_EQ(Notified(), (Ids{IDC_CHECK, IDC_CHECK}));
}

TEST_F(Controls, AutoRadioButtonsClearTheOthersOfTheirGroupOnly) {
    Click(dlg, IDC_RC);
    s.stall(1000);
    Click(dlg, IDC_RA);
    s.stall(1000);
    EXPECT_EQ(Check(dlg, IDC_RA), 1);
    EXPECT_EQ(Check(dlg, IDC_RC), 1);  // another group
    Click(dlg, IDC_RB);
    EXPECT_EQ(Check(dlg, IDC_RA), 0);
    EXPECT_EQ(Check(dlg, IDC_RB), 1);
    EXPECT_EQ(Check(dlg, IDC_RC), 1);
    s.stall(1000);
    Click(dlg, IDC_RB);  // already checked: stays so, and still notifies
    EXPECT_EQ(Check(dlg, IDC_RB), 1);
    EXPECT_EQ(Notified(), (Ids{IDC_RC, IDC_RA, IDC_RB, IDC_RB}));
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dlg, IDC_RA, BM_QUERYCHECKINDEX, MPVOID, MPVOID)), 1);
}

TEST_F(Controls, PushButtonCommandsOnReleaseOverItWithThePointerCaptured) {
    HWND go = Item(dlg, IDC_GO);
    const RECTL r = s.screenRect(go);
    const POINTL c = s.centreOf(go);
    s.press(1, c.x, c.y);
    s.runUntilIdle();
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), go);
    EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(go, BM_QUERYHILITE, MPVOID, MPVOID)));
    s.move(r.xRight + 30, c.y);  // off it: drawn raised again
    s.runUntilIdle();
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(go, BM_QUERYHILITE, MPVOID, MPVOID)));
    s.release(1, r.xRight + 30, c.y);
    s.runUntilIdle();
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(WinQueryCapture(HWND_DESKTOP));

    s.stall(1000);
    Click(dlg, IDC_GO);
    EXPECT_EQ(Commands(), Ids{IDC_GO});
    EXPECT_EQ(SHORT1FROMMP(Only(WM_COMMAND)[0].mp2), CMDSRC_PUSHBUTTON);
    EXPECT_EQ(Focus(), go);
    EXPECT_TRUE(WinIsWindowVisible(dlg));  // not OK or Cancel: the dialog stays

    WinEnableWindow(go, FALSE);
    s.stall(1000);
    Click(dlg, IDC_GO);
    EXPECT_EQ(Commands(), Ids{IDC_GO});
}

TEST_F(Controls, TabAndShiftTabVisitTheTabStopsInTemplateOrder) {
    EXPECT_EQ(Focus(), Item(dlg, IDC_CHECK));
    WinEnableWindow(Item(dlg, IDC_PLAIN), FALSE);
    const USHORT forward[] = {IDC_THREE, IDC_RA, IDC_GO, DID_OK, DID_CANCEL, IDC_CHECK};
    for (USHORT id : forward) {
        Key(VK_TAB);
        EXPECT_EQ(Focus(), Item(dlg, id)) << id;
    }
    Key(VK_BACKTAB);
    EXPECT_EQ(Focus(), Item(dlg, DID_CANCEL));
    Key(VK_TAB, 0, KC_SHIFT);
    EXPECT_EQ(Focus(), Item(dlg, DID_OK));
    EXPECT_TRUE(Notified().empty());  // moving the focus clicks nothing
}

TEST_F(Controls, ArrowsMoveWithinTheGroupAndSelectAutoRadioButtons) {
    WinSetFocus(HWND_DESKTOP, Item(dlg, IDC_RA));
    Key(VK_DOWN);
    EXPECT_EQ(Focus(), Item(dlg, IDC_RB));
    EXPECT_EQ(Check(dlg, IDC_RB), 1);
    Key(VK_DOWN);  // wraps inside the group, never into Radio C's
    EXPECT_EQ(Focus(), Item(dlg, IDC_RA));
    EXPECT_EQ(Check(dlg, IDC_RA), 1);
    EXPECT_EQ(Check(dlg, IDC_RB), 0);
    EXPECT_EQ(Check(dlg, IDC_RC), 0);
    EXPECT_EQ(Notified(), (Ids{IDC_RB, IDC_RA}));
    // Check boxes: the focus moves, nothing is checked.
    WinSetFocus(HWND_DESKTOP, Item(dlg, IDC_CHECK));
    Key(VK_UP);
    EXPECT_EQ(Focus(), Item(dlg, IDC_PLAIN));
    Key(VK_RIGHT);
    EXPECT_EQ(Focus(), Item(dlg, IDC_CHECK));
    EXPECT_EQ(Check(dlg, IDC_CHECK), 0);
}

TEST_F(Controls, SpaceClicksTheFocusedButton) {
    Key(VK_SPACE, ' ');
    EXPECT_EQ(Check(dlg, IDC_CHECK), 1);
    WinSetFocus(HWND_DESKTOP, Item(dlg, IDC_GO));
    Key(VK_SPACE, ' ');
    EXPECT_EQ(Notified(), Ids{IDC_CHECK});
    EXPECT_EQ(Commands(), Ids{IDC_GO});
}

TEST_F(Controls, EnterPressesTheFocusedPushButtonElseTheDefaultOne) {
    WinSetFocus(HWND_DESKTOP, Item(dlg, IDC_GO));
    Key(VK_ENTER);
    EXPECT_EQ(Commands(), Ids{IDC_GO});
    EXPECT_TRUE(WinIsWindowVisible(dlg));
    WinSetFocus(HWND_DESKTOP, Item(dlg, IDC_THREE));
    Key(VK_ENTER);
    EXPECT_EQ(Commands(), (Ids{IDC_GO, DID_OK}));
    EXPECT_FALSE(WinIsWindowVisible(dlg));  // WinDefDlgProc dismissed it
    EXPECT_EQ(Check(dlg, IDC_THREE), 0);
}

TEST_F(Controls, EscapeCancels) {
    Key(VK_ESC);
    EXPECT_EQ(Commands(), Ids{DID_CANCEL});
    EXPECT_FALSE(WinIsWindowVisible(dlg));
}

TEST_F(Controls, MnemonicsClickButtonsAndLeadLabelsOn) {
    Key(0, 'b');  // "Radio ~B"
    EXPECT_EQ(Focus(), Item(dlg, IDC_RB));
    EXPECT_EQ(Check(dlg, IDC_RB), 1);
    Key(0, 'C', KC_ALT);  // after Radio B the next "~C" is Radio C's, not the check box's
    EXPECT_EQ(Focus(), Item(dlg, IDC_RC));
    EXPECT_EQ(Check(dlg, IDC_CHECK), 0);
    Key(0, 'l');  // the label leads to the check box after it, without a click
    EXPECT_EQ(Focus(), Item(dlg, IDC_CHECK));
    EXPECT_EQ(Check(dlg, IDC_CHECK), 0);
    Key(0, 'g');
    EXPECT_EQ(Commands(), Ids{IDC_GO});
    Key(0, 'z');  // no such letter: nothing
    EXPECT_EQ(Notified(), (Ids{IDC_RB, IDC_RC}));
    WinEnableWindow(Item(dlg, IDC_RA), FALSE);
    Key(0, 'a');
    EXPECT_EQ(Check(dlg, IDC_RA), 0);
}

TEST_F(Controls, CheckStatesAreDrawnDifferently) {
    const uint32_t dark = pm::ResolveColor(SYSCLR_BUTTONDARK);
    const RECTL box = s.screenRect(Item(dlg, IDC_PLAIN));
    const RECTL d = s.screenRect(dlg);
    auto draws = [&](USHORT state) {
        s.clearDrawOps();
        WinSendDlgItemMsg(dlg, IDC_PLAIN, BM_SETCHECK, MPFROMSHORT(state), MPVOID);
        s.runUntilIdle();
        int lines = 0, darkFills = 0;
        for (const auto& op : s.drawOps()) {
            const LONG x = d.xLeft + op.x, y = d.yBottom + op.y;
            if (op.top != dlg || x < box.xLeft || x >= box.xRight || y < box.yBottom ||
                y >= box.yTop)
                continue;
            lines += op.kind == op.Line;
            darkFills += op.kind == op.Fill && op.rgb == dark && op.cx > 1 && op.cy > 1;
        }
        return std::pair{lines, darkFills};
    };
    const auto checked = draws(1), mixed = draws(2), clear = draws(0);
    EXPECT_GT(checked.first, 0);  // a tick
    EXPECT_EQ(mixed.first, 0);
    EXPECT_GT(mixed.second, 0);  // a grey square in the box
    EXPECT_EQ(clear.first, 0);
    EXPECT_EQ(clear.second, checked.second);
}

}  // namespace
