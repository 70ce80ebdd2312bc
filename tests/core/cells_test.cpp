// The core on a screen of character cells, as a terminal shows it: the frame, the system
// menu and the keyboard move, drawn in the cell look and measured in cells.
#include <string>
#include <vector>

#include "fixture.h"
#include "pm/win/theme.h"

using namespace coretest;

namespace {

using Picture = std::vector<std::string>;

class InCells : public CoreTest {
  protected:
    InCells() : CoreTest(pm::headless::CellScreen()) {
        // The monitors' frame: a sample text 12 wide, one text height more, the border.
        RECTL r{0, 0, 12 + 1, 0};
        frame = Frame("Monitor", kMonitorFlags, 30, 10, 0, 0);
        WinCalcFrameRect(frame, &r, FALSE);
        WinSetWindowPos(frame, HWND_TOP, 30, 10, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_SIZE);
        s.runUntilIdle();
    }
    HWND PullDown() const {
        MENUITEM mi{};
        WinSendMsg(WinWindowFromID(frame, FID_SYSMENU), MM_QUERYITEM,
                   MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&mi));
        return mi.hwndSubMenu;
    }
    POINTL At() const {
        POINTL p{0, 0};
        WinMapWindowPoints(frame, HWND_DESKTOP, &p, 1);
        return p;
    }
    HWND frame = NULLHANDLE;
};

TEST_F(InCells, TheFrameIsABoxAroundOneTitleRowWithTheMenuButtonAtItsLeft) {
    EXPECT_EQ(s.picture(frame), (Picture{
                                    "+-------------+",
                                    "|\xF0  Monitor   |",
                                    "+-------------+",
                                }));
    // The button is one cell, dark while its menu is open.
    const HWND sys = WinWindowFromID(frame, FID_SYSMENU);
    const RECTL b = s.screenRect(sys);
    EXPECT_EQ(b.xRight - b.xLeft, 1);
    EXPECT_EQ(b.yTop - b.yBottom, 1);
    s.clearDrawOps();
    s.click(1, b.xLeft, b.yBottom);
    ASSERT_TRUE(WinIsWindowVisible(PullDown()));
    bool dark = false;
    for (const auto& op : s.drawOps())
        dark |= op.top == frame && op.kind == op.Fill && op.x == 1 && op.y == 1 &&
                op.rgb == pm::ResolveColor(SYSCLR_BUTTONDARK);
    EXPECT_TRUE(dark);
}

TEST_F(InCells, TheSystemMenuIsABoxWithItsSeparatorJoinedToTheSidesAndItsLettersUnderlined) {
    s.key(VK_SPACE, ' ', KC_ALT);
    const HWND pull = PullDown();
    ASSERT_TRUE(WinIsWindowVisible(pull));
    EXPECT_EQ(s.picture(pull), (Picture{
                                   "+----------------------+",
                                   "|  Restore             |",
                                   "|  Move                |",
                                   "|  Size                |",
                                   "|  Minimize            |",
                                   "|  Maximize            |",
                                   "|  Hide                |",
                                   "+----------------------+",
                                   "|  Close       Alt+F4  |",
                                   "+----------------------+",
                               }));
    EXPECT_EQ(s.underlined(pull), "RMSnxHC");
    // Below the button, which is the frame's second cell, and below the frame's bottom
    // border too, which is a row of its own: the pull-down's top edge leaves it whole.
    const RECTL m = s.screenRect(pull), f = s.screenRect(frame);
    EXPECT_EQ(m.xLeft, f.xLeft + 1);
    EXPECT_EQ(m.yTop, f.yBottom);

    // No room below a frame on the bottom row: above it, leaving its top border whole.
    s.key(VK_ESC);
    WinSetWindowPos(frame, NULLHANDLE, 30, 0, 0, 0, SWP_MOVE);
    s.key(VK_SPACE, ' ', KC_ALT);
    ASSERT_TRUE(WinIsWindowVisible(pull));
    const RECTL above = s.screenRect(pull), g = s.screenRect(frame);
    EXPECT_EQ(g.yBottom, 0);
    EXPECT_EQ(above.yBottom, g.yTop);
}

TEST_F(InCells, TheKeyboardMoveGoesOneCellAKey) {
    const POINTL start = At();
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPVOID);
    for (int k : {VK_RIGHT, VK_RIGHT, VK_UP, VK_ENTER}) s.key(static_cast<USHORT>(k));
    EXPECT_EQ(At().x, start.x + 2);
    EXPECT_EQ(At().y, start.y + 1);
}

}  // namespace
