// Where the programs' dialogs put their controls, and the rule of the Help lines: what the
// templates must achieve, whatever their numbers.
#include "harness.h"

namespace {

using namespace harness;

class Layout : public ::testing::Test {
  protected:
    explicit Layout(Options options = {}) : s(options) {
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
    }
    ~Layout() override { PmRegisterResources(&ProgramResources); }
    Session s;
    HAB hab = NULLHANDLE;
};

TEST_F(Layout, EveryControlIsInsideItsDialogClearOfTheOthersWithAMnemonicOfItsOwn) {
    for (USHORT id : {USHORT{IDD_ABOUT}, USHORT{IDD_OPTIONS}, USHORT{IDD_HELP}}) {
        const DLGTEMPLATE* t = Template(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(LayoutFaults(*t), std::vector<std::string>{}) << t->pszTitle;
    }
}

// The check itself, on a dialog that gets everything wrong once.
TEST_F(Layout, TheCheckFindsEachFault) {
    static const DLGITEMTEMPLATE items[] = {
        {WC_BUTTON, kPush, 1, 5, 5, 40, 14, "~OK"},
        {WC_BUTTON, kPush, 2, 30, 5, 40, 14, "~Cancel"},  // over OK
        {WC_STATIC, kGroupBox, -1, 5, 25, 60, 30, "Group"},
        {WC_BUTTON, kAutoCheck, 3, 10, 30, 50, 10, "~Inside"},  // in the group: fine
        {WC_BUTTON, kAutoCheck, 4, 50, 42, 40, 10, "~Across"},  // across the group's edge
        {WC_BUTTON, kAutoCheck, 6, 10, 46, 30, 6, "~Under"},    // under the group's caption
        {WC_BUTTON, kPush, 5, 80, 5, 40, 14, "~Out"},           // past the right edge; o again
        {WC_STATIC, kLeftText, -1, 70, 20, 60, 8, "Wide"},      // its box reaches out, its text not
        {WC_STATIC, kCentredText, -1, 5, 55, 90, 8, "Top"},     // up into the title bar
        {WC_BUTTON, kAutoCheck, 7, 5, 41, 4, 4, "~Edge"},       // on the group's outline
    };
    static const DLGTEMPLATE faulty = {77,
                                       "Faulty",
                                       WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER,
                                       FCF_TITLEBAR | FCF_DLGBORDER,
                                       10,
                                       10,
                                       100,
                                       60,
                                       sizeof items / sizeof items[0],
                                       items};
    static const DLGTEMPLATE* const dialogs[] = {&faulty};
    static const RESOURCETABLE table = {"fixture", 1, dialogs, 0, nullptr};
    PmRegisterResources(&table);
    EXPECT_EQ(LayoutFaults(faulty), (std::vector<std::string>{
                                        "\"~Out\" is not inside the dialog",
                                        "\"Top\" is not inside the dialog",
                                        "the title bar overlaps \"Top\"",
                                        "\"~OK\" overlaps \"~Cancel\"",
                                        "\"Group\" overlaps \"~Across\"",
                                        "\"Group\" overlaps \"~Under\"",
                                        "\"Group\" overlaps \"~Edge\"",
                                        "\"~OK\" and \"~Out\" share a mnemonic",
                                    }));
}

// In a terminal: one unit is a character cell, and the cell look draws every outline in
// the outermost cells of its window. The screen is large enough for every dialog to show
// whole, at its own size.
class CellLayout : public Layout {
  protected:
    CellLayout() : Layout(pm::headless::CellScreen(120, 40)) {}
};

TEST_F(CellLayout, InCellsEveryControlIsClearOfTheOthersAndAllButALongHelpFit80By24) {
    for (USHORT id : {USHORT{IDD_ABOUT}, USHORT{IDD_OPTIONS}, USHORT{IDD_HELP}}) {
        const DLGTEMPLATE* t = Template(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(LayoutFaults(*t), std::vector<std::string>{}) << t->pszTitle;
        const HWND dlg =
            WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, id, nullptr);
        RECTL r{};
        WinQueryWindowRect(dlg, &r);
        WinDestroyWindow(dlg);
        // TARVEL's Help has more lines than 24 rows hold.
        const bool longHelp =
            id == IDD_HELP && std::string(ProgramResources.pszProgram) == "tarvel";
        EXPECT_EQ(r.xRight <= 80 && r.yTop <= 24, !longHelp)
            << t->pszTitle << ": " << r.xRight << " by " << r.yTop;
    }
}

// Help reads as paragraphs: its lines run down in their order, one line apart within a
// paragraph and further apart before each heading (a line that starts with no blank).
TEST(HelpLayout, LinesRunDownInOrderWithAWiderGapBeforeEachHeading) {
    const DLGTEMPLATE* t = Template(IDD_HELP);
    ASSERT_NE(t, nullptr);
    std::vector<const DLGITEMTEMPLATE*> lines;
    for (ULONG i = 0; i < t->cItems; ++i)
        if (t->pItems[i].pszClass == WC_STATIC) lines.push_back(&t->pItems[i]);
    ASSERT_GT(lines.size(), 2u);
    SHORT lineGap = 0, headingGap = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const SHORT gap = static_cast<SHORT>(lines[i - 1]->y - lines[i]->y);
        const bool heading = lines[i]->pszText[0] != ' ';
        SHORT& expected = heading ? headingGap : lineGap;
        if (expected == 0) expected = gap;
        EXPECT_EQ(gap, expected) << lines[i]->pszText;
        EXPECT_EQ(lines[i]->x, lines[0]->x) << lines[i]->pszText;
    }
    EXPECT_GE(lineGap, lines[0]->cy) << "lines one under another";
    EXPECT_GT(headingGap, lineGap);
}

}  // namespace
