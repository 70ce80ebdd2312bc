// The Options dialog's termination controls, Escape, and the About and Help dialogs
// opened from it.
#include "harness.h"

namespace {

using harness::CheckOf;
using harness::Session;

// Looks the dialog up by its title at the moment of the call, so the steps hold no handle from one
// opening to the next; the result is 0 while Options is not on the screen.
HWND OptionsDialog(Session& s) {
    return harness::Dialog(s, harness::TitleOf(IDD_OPTIONS).c_str());
}

// Needs Options to be open: the control is found by its identifier inside the dialog shown now,
// and the click lands in its middle as a user's would.
void Click(Session& s, USHORT id) {
    harness::ClickOn(s, WinWindowFromID(OptionsDialog(s), id));
}

// The fixture gives each test a fresh profile file, so Options starts from the program's defaults;
// the expected values below count on that.
class OptionsDialogTest : public harness::ProgramTest {};

// The steps are only scheduled here and run inside PROGRAM_MAIN, at rising times, each reading
// what the step before it caused. Save position should go 2 when Restore is checked, stay 2 after
// a click of its own, and return to 1 when Restore is unchecked.
TEST_F(OptionsDialogTest, RestoreMakesSavePositionIndeterminateAndDeafToClicksAndIsKeptForTheRun) {
    Session s;
    std::vector<USHORT> savePos;
    // 9 is no check state (they are 0, 1 and 2), so a step that never ran fails the comparisons at
    // the end.
    USHORT fSaveWhileRestore = 9, restoreReopened = 9, savePosReopened = 9;
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(1600, [&] { Click(s, IDC_RESTORE); });
    s.at(1700, [&] {
        savePos.push_back(CheckOf(OptionsDialog(s), IDC_SAVEPOS));
        Click(s, IDC_SAVEPOS);
    });
    s.at(1800, [&] {
        savePos.push_back(CheckOf(OptionsDialog(s), IDC_SAVEPOS));
        // The control shows 2 here, but the setting behind it must still be 1; that is how
        // unchecking Restore can bring the 1 back.
        fSaveWhileRestore = ini.fSavePos;
        Click(s, IDC_RESTORE);
    });
    s.at(1900, [&] {
        savePos.push_back(CheckOf(OptionsDialog(s), IDC_SAVEPOS));
        // Checks Restore once more, so that the dialog closes with it on and the reopened one can
        // show whether the run kept it.
        Click(s, IDC_RESTORE);
    });
    s.at(2000, [&] { s.key(VK_ENTER); });
    s.at(3000, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(3100, [&] {
        restoreReopened = CheckOf(OptionsDialog(s), IDC_RESTORE);
        savePosReopened = CheckOf(OptionsDialog(s), IDC_SAVEPOS);
        Click(s, IDC_RESTORE);  // unchecked again: the record is stored as usual
        s.key(VK_ESC);
    });
    // Closing the frame ends the program's run, and only then does PROGRAM_MAIN return and the
    // checks below start.
    s.at(3500, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_EQ(savePos, (std::vector<USHORT>{2, 2, 1}));
    EXPECT_EQ(fSaveWhileRestore, 1);
    EXPECT_EQ(restoreReopened, 1);
    EXPECT_EQ(savePosReopened, 2);
    EXPECT_FALSE(harness::StoredBytes().empty());
}

// Follows the changes two ways after Escape: in the dialog reopened during the same run, and in
// the record read back once the program has ended. Save position starts checked, so a single click
// must give 0 in both.
TEST_F(OptionsDialogTest, EscapeAfterChangesKeepsEveryChange) {
    Session s;
    USHORT reopened = 9;
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(1600, [&] {
        Click(s, IDC_SAVEPOS);
        Click(s, harness::kOtherChoice);
        s.key(VK_ESC);
    });
    s.at(3000, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(3100, [&] {
        reopened = CheckOf(OptionsDialog(s), IDC_SAVEPOS);
        s.key(VK_ESC);
    });
    s.at(3500, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_EQ(reopened, 0);
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.fSavePos, 0);
    EXPECT_EQ(harness::ChoiceOf(rec), harness::kOtherChoice);
}

// About is opened twice, first from the frame and then from Options, and its offset from each
// owner is compared. Help is opened from Options only, for its owner and for what its closing
// leaves behind.
TEST_F(OptionsDialogTest, AboutAndHelpFromOptionsAreOwnedByItAndPlacedFromIt) {
    Session s;
    HWND options = NULLHANDLE, about = NULLHANDLE, help = NULLHANDLE, aboutOwner = NULLHANDLE,
         helpOwner = NULLHANDLE;
    RECTL rOptions{}, rAboutFromOptions{}, rAboutFromFrame{}, rFrame{};
    bool optionsBackAfterHelp = false;
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'a'); });
    s.at(1600, [&] {
        rAboutFromFrame = s.screenRect(harness::Dialog(s, harness::TitleOf(IDD_ABOUT).c_str()));
        rFrame = s.screenRect(hwndFrame);
        s.key(VK_ESC);
    });
    s.at(2500, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(2600, [&] {
        options = OptionsDialog(s);
        rOptions = s.screenRect(options);
        Click(s, IDC_ABOUT);
    });
    s.at(2700, [&] {
        about = harness::Dialog(s, harness::TitleOf(IDD_ABOUT).c_str());
        aboutOwner = WinQueryWindow(about, QW_OWNER);
        rAboutFromOptions = s.screenRect(about);
        s.key(VK_ENTER);
    });
    s.at(2800, [&] { Click(s, IDC_HELP); });
    s.at(2900, [&] {
        help = harness::Dialog(s, harness::TitleOf(IDD_HELP).c_str());
        helpOwner = WinQueryWindow(help, QW_OWNER);
        harness::ClickOn(s, WinWindowFromID(help, DID_OK));
    });
    s.at(3000, [&] {
        // Comparing handles shows that the very same Options window is back, not a new one, and
        // that it comes first among the shown windows.
        optionsBackAfterHelp = OptionsDialog(s) == options && s.shownTops().front() == options;
        s.key(VK_ESC);
    });
    s.at(3500, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    ASSERT_NE(about, NULLHANDLE);
    ASSERT_NE(help, NULLHANDLE);
    EXPECT_EQ(aboutOwner, options);
    EXPECT_EQ(helpOwner, options);
    EXPECT_TRUE(optionsBackAfterHelp);
    // The same template, placed relative to each owner's lower-left corner.
    EXPECT_EQ(rAboutFromOptions.xLeft - rOptions.xLeft, rAboutFromFrame.xLeft - rFrame.xLeft);
    EXPECT_EQ(rAboutFromOptions.yBottom - rOptions.yBottom,
              rAboutFromFrame.yBottom - rFrame.yBottom);
    // The two placements must differ on the screen; otherwise a fixed position could satisfy the
    // offset checks whenever both owners had the same corner.
    EXPECT_NE(rAboutFromOptions.yBottom, rAboutFromFrame.yBottom);
}

}  // namespace

namespace {

// Twice the pixels (192 dpi): the About icon and the thin lines of the Options dialog (the
// check box, the focus rectangle) double like the text does.
TEST_F(OptionsDialogTest, AtTwiceTheDpiTheIconAndTheThinLinesDoubleToo) {
    constexpr uint32_t kDark = 0x8C959F, kFocus = 0x2F6FCF;  // the look's colours
    // Each pass has a Session of its own and a whole run of the program; the sizes start at 0, so
    // something never drawn fails its check.
    for (const int scale : {1, 2}) {
        harness::Options o;
        o.scale = scale;
        Session s(o);
        int icon = 0, boxEdge = 0, focusEdge = 0;
        // The narrowest fill of rgb inside r (top-level coordinates) of window top.
        auto narrowest = [&](HWND top, RECTL r, uint32_t rgb) {
            int n = 0;
            for (const pm::headless::DrawOp& op : s.drawOps())
                if (op.top == top && op.kind == pm::headless::DrawOp::Fill && op.rgb == rgb &&
                    op.x >= r.xLeft && op.x + op.cx <= r.xRight && op.y >= r.yBottom &&
                    op.y + op.cy <= r.yTop && op.cy > op.cx && (n == 0 || op.cx < n))
                    n = op.cx;
            return n;
        };
        s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'a'); });
        s.at(1600, [&] {
            const HWND about = harness::Dialog(s, harness::TitleOf(IDD_ABOUT).c_str());
            for (const pm::headless::DrawOp& op : s.drawOps())
                if (op.top == about && op.kind == pm::headless::DrawOp::Icon) icon = op.cx;
            s.key(VK_ESC);
        });
        s.at(2500, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
        s.at(2600, [&] {
            const HWND options = OptionsDialog(s);
            // The focus rectangle is drawn around the control that has the focus, so the focus is
            // moved here first, and the pending work is run before the drawing log is read.
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(options, IDC_SAVEPOS));
            s.runUntilIdle();
            const RECTL d = s.screenRect(options),
                        b = s.screenRect(WinWindowFromID(options, IDC_SAVEPOS));
            // Drawing operations are logged relative to the top-level window while screenRect
            // gives screen positions, so the dialog's corner is subtracted: a control at 110 in a
            // dialog at 100 starts at 10.
            const RECTL box{b.xLeft - d.xLeft, b.yBottom - d.yBottom, b.xRight - d.xLeft,
                            b.yTop - d.yBottom};
            boxEdge = narrowest(options, box, kDark);
            focusEdge = narrowest(options, box, kFocus);
            s.key(VK_ESC);
        });
        s.at(3500, [&] { s.closeTop(hwndFrame); });
        EXPECT_EQ(PROGRAM_MAIN(), 0);
        // 32 pixels at scale 1 and 64 at scale 2; the edges below go from 1 to 2.
        EXPECT_EQ(icon, 32 * scale) << "the About icon at scale " << scale;
        EXPECT_EQ(boxEdge, scale) << "the check box's edge at scale " << scale;
        EXPECT_EQ(focusEdge, scale) << "the focus rectangle's edge at scale " << scale;
    }
}

}  // namespace
