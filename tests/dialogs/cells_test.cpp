// Dialogs and the message box on a screen of character cells, as a terminal shows them:
// outlines in box lines, marks as characters, the focus and the default button in
// highlight colours, sizes in whole cells.
#include <string>
#include <vector>

#include "fixture.h"
#include "pm/win/theme.h"

using namespace dlgtest;

namespace {

using Picture = std::vector<std::string>;

// Passes a character-cell screen to the base fixture, so positions and sizes in these tests count
// whole cells, not pixels.
class InCells : public DialogTest {
  protected:
    InCells() : DialogTest(pm::headless::CellScreen()) {}
};

TEST_F(InCells, OptionsShowsGroupOutlinesWithTheirTitlesAndTheMarksOfItsButtons) {
    const HWND dlg = Load(IDD_OPTIONS);
    ASSERT_TRUE(dlg);
    // Check state 2 is the mixed one, drawn as "[-]"; state 1 on the radio button fills its
    // parentheses. Both are set before the screen is run to idle, so the picture taken next
    // already shows them.
    WinSendDlgItemMsg(dlg, IDC_SAVEPOS, BM_SETCHECK, MPFROMSHORT(2), MPVOID);
    WinSendDlgItemMsg(dlg, IDC_RECORD, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    s.runUntilIdle();
    EXPECT_EQ(s.picture(dlg), (Picture{
                                  "+-----------------------------------+",
                                  "|           Test  Options           |",
                                  "|                                   |",
                                  "|   + Display Control -----------+  |",
                                  "|   |( ) Tarvel                  |  |",
                                  "|   |(\xF9) Record Tarvel           |  |",
                                  "|   +----------------------------+  |",
                                  "|                                   |",
                                  "|   + Termination control -------+  |",
                                  "|   |[-] Save position & Record  |  |",
                                  "|   |[ ] Restore defaults        |  |",
                                  "|   +----------------------------+  |",
                                  "|                                   |",
                                  "|   <   OK   >< About  ><  Help  >  |",
                                  "|                                   |",
                                  "+-----------------------------------+",
                              }));
    // The letters come in picture order: S and R belong to the two check boxes, O, A and H to the
    // button row read from left to right.
    EXPECT_EQ(s.underlined(dlg), "TSROAH");

    // The focus and the default button are the highlight colours: the focused check box
    // on its label only, the default button whole; Space held down darkens the mark.
    const uint32_t hilite = pm::ResolveColor(SYSCLR_HILITEBACKGROUND);
    // Lists the fills of one colour on a control's bottom row as "offset+width ", counted in cells
    // from the control's left edge. Draw operations are relative to the dialog's corner, so both
    // rectangles are brought to that origin first. A fill taller than one cell, or one that sticks
    // out of the control, is left out.
    auto filled = [&](HWND hwnd, uint32_t rgb) {
        const RECTL d = s.screenRect(dlg), r = s.screenRect(hwnd);
        std::string cells;
        for (const auto& op : s.drawOps())
            if (op.top == dlg && op.kind == op.Fill && op.rgb == rgb && op.cy == 1 &&
                op.y == r.yBottom - d.yBottom && op.x >= r.xLeft - d.xLeft &&
                op.x + op.cx <= r.xRight - d.xLeft)
                cells +=
                    std::to_string(op.x - (r.xLeft - d.xLeft)) + "+" + std::to_string(op.cx) + " ";
        return cells;
    };
    // The log is emptied before the full repaint, since fills left from earlier painting would be
    // appended to the strings compared below.
    s.clearDrawOps();
    WinInvalidateRect(dlg, nullptr, TRUE);
    s.runUntilIdle();
    // The label starts after the mark and a blank, 4 cells, and "Save position & Record" is 22
    // characters long. The OK button is filled over its whole width of 10, angle brackets
    // included.
    EXPECT_EQ(filled(Item(dlg, IDC_SAVEPOS), hilite), "4+22 ");
    EXPECT_EQ(filled(Item(dlg, DID_OK), hilite), "0+10 ");
    s.clearDrawOps();
    s.key(VK_TAB);
    EXPECT_EQ(filled(Item(dlg, IDC_RESTORE), hilite), "4+16 ");
    EXPECT_EQ(filled(Item(dlg, IDC_SAVEPOS), hilite), "");
    s.clearDrawOps();
    // The pressed look is set by message, without a key. The dark fill covers the three cells of
    // "[ ]" and stops before the label.
    WinSendDlgItemMsg(dlg, IDC_RESTORE, BM_SETHILITE, MPFROMSHORT(TRUE), MPVOID);
    s.runUntilIdle();
    EXPECT_EQ(filled(Item(dlg, IDC_RESTORE), pm::ResolveColor(SYSCLR_BUTTONMIDDLE)), "0+3 ");
}

TEST_F(InCells, AnIconTakesItsBoxOfCells) {
    const HWND dlg = Load(IDD_ABOUT);
    ASSERT_TRUE(dlg);
    const Picture p = s.picture(dlg);
    // Stops the test here if the row count is wrong, because the rows below are read by index. Row
    // 0 is the top border.
    ASSERT_EQ(p.size(), 14u);
    EXPECT_EQ(p[3], "|                    ####                     |");
    EXPECT_EQ(p[4], "|                    ####                     |");
    EXPECT_EQ(p[5], "|                  Test  1.0                  |");
}

TEST_F(InCells, TheMessageBoxHasBlankRowsAroundItsPartsAndItsSignInABlock) {
    Owner(20, 10);
    Picture seen;
    std::vector<uint32_t> sign;
    // WinMessageBox does not return until the box is closed, so the look at it must be scheduled
    // beforehand. The Enter at the end closes the box and lets the call return.
    s.at(1000, [&] {
        const HWND box = s.topWithTitle("Failure");
        seen = s.picture(box);
        for (const auto& op : s.drawOps())
            if (op.top == box && op.kind == op.Fill && op.cx == 4 && op.cy == 2)
                sign.push_back(op.rgb);
        s.key(VK_ENTER);
    });
    WinMessageBox(HWND_DESKTOP, owner, "No timer is free.", "Failure", 0,
                  MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(seen, (Picture{
                        "+---------------------------+",
                        "|          Failure          |",
                        "|                           |",
                        "|   !    No timer is free.  |",
                        "|                           |",
                        "|                           |",
                        "|        <   OK   >         |",
                        "|                           |",
                        "+---------------------------+",
                    }));
    // Comparing the whole list also checks the count: exactly one fill of 4 by 2 cells, in this
    // colour.
    EXPECT_EQ(sign, std::vector<uint32_t>{0xF8D800});
}

}  // namespace
