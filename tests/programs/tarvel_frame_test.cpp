// TARVEL's frame procedure: its dispatch table, with the mouse shortcuts given as real
// clicks on the title bar, and the display radio buttons of its Options dialog.
#include "harness.h"

namespace {

using harness::CheckOf;
using harness::Count;
using harness::OnTitleBar;
using harness::Options;
using harness::Session;

const char* const kOptions = "TARVEL  Options";

// Each test queues timed steps with s.at (milliseconds into the run), then calls PROGRAM_MAIN,
// which runs them and returns once a step has closed the frame. The steps write into locals
// captured by reference, so what they saw can be checked after the run. A test whose last step
// does not close the frame has nothing else here to end it.
class TarvelFrame : public harness::ProgramTest {};

TEST_F(TarvelFrame, ButtonOneDoubleClickAndButtonThreeClickOpenOptionsButtonTwoDoubleClickToggles) {
    Session s;  // 600 s since boot
    HWND byButton1 = NULLHANDLE, byButton3 = NULLHANDLE;
    std::string toggled, back;
    USHORT idAfterToggle = 0;
    s.at(1500, [&] { OnTitleBar(s, 1, true); });
    // Esc closes the dialog before the next shortcut, so the handle found at 2600 can only come
    // from the button 3 click.
    s.at(1600, [&] {
        byButton1 = harness::Dialog(s, kOptions);
        s.key(VK_ESC);
    });
    s.at(2500, [&] { OnTitleBar(s, 3, false); });
    s.at(2600, [&] {
        byButton3 = harness::Dialog(s, kOptions);
        s.key(VK_ESC);
    });
    s.at(3500, [&] { OnTitleBar(s, 2, true); });
    // Read between the ticks at 3 s and 4 s, so the new title is the toggle's own work and not
    // that of an ordinary tick.
    s.at(3600, [&] {
        toggled = s.textOf(hwndFrame);
        idAfterToggle = ini.idDisplay;
    });
    s.at(4500, [&] { OnTitleBar(s, 2, true); });
    s.at(4600, [&] {
        back = s.textOf(hwndFrame);
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_NE(byButton1, NULLHANDLE);
    EXPECT_NE(byButton3, NULLHANDLE);
    // 603 s since boot is 10 whole minutes, hence 0:10; the R marks the record display.
    EXPECT_EQ(toggled, "0 Days  0:10 R");
    EXPECT_EQ(idAfterToggle, IDC_SHOWRECORD);
    EXPECT_EQ(back, "0 Days  0:10");
    EXPECT_EQ(ini.idDisplay, IDC_SHOWELAPSED);
}

TEST_F(TarvelFrame, EachMessageIsHandledAsItsDispatchTableSays) {
    Session s;
    s.at(1500, [&] {
        harness::ExpectRoutes({
            {"WM_DESTROY", WM_DESTROY, MPVOID, true, true, false},
            {"WM_QUIT", WM_QUIT, MPVOID, true, true, false},
            {"WM_ACTIVATE", WM_ACTIVATE, MPFROMSHORT(FALSE), true, false, true},
            {"WM_PAINT", WM_PAINT, MPVOID, true, false, true},
            {"WM_COMMAND 1234", WM_COMMAND, MPFROMSHORT(1234), true, false, false},
            {"WM_TIMER", WM_TIMER, MPFROMSHORT(ID_TIMER), false, false, false},
            {"WM_BUTTON2DBLCLK", WM_BUTTON2DBLCLK, MPVOID, false, false, false},
            {"WM_BUTTON1UP", WM_BUTTON1UP, MPVOID, true, false, false},
        });
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
}

TEST_F(TarvelFrame, OtherCommandsGoToTheFrameAndAnyTimerMessageIsATick) {
    Session s;
    // Three different starting values, and dialog starting as true, make the checks below fail if
    // the step never runs.
    MRESULT mine = MRFROMSHORT(77), platform = MRFROMSHORT(78), timer = MRFROMSHORT(79);
    bool dialog = true;
    std::string afterTimer;
    s.at(1500, [&] {
        mine =
            WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(1234), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        // The same command given straight to the platform's frame procedure yields the reply that
        // the program's own must match.
        platform = DefaultFrameProc(hwndFrame, WM_COMMAND, MPFROMSHORT(1234),
                                    MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        dialog = s.shownTops().size() > 1;
        // The clock jumps to 10,801.5 s since boot, which is 3 hours and no minutes. The title
        // showed 0:10 until then, so 3:00 proves that the message sent next did a tick, though its
        // timer id is 42.
        s.setBootMs(3 * 3600 * 1000 + 1500);
        timer = WinSendMsg(hwndFrame, WM_TIMER, MPFROMSHORT(42), MPVOID);
        afterTimer = s.textOf(hwndFrame);
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_EQ(mine, platform);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(timer, MRFROMSHORT(0));
    EXPECT_EQ(afterTimer, "0 Days  3:00");
}

TEST_F(TarvelFrame, AQuitDeliveredToTheFrameRunsTheExitStepAndDestroyRunsItAgain) {
    Session s;
    int storesAtQuit = -1;
    s.at(1500, [&] {
        const int before = Count("PrfMergeProfileData");
        // Sent and not posted, so the frame procedure handles it before the call returns and the
        // message loop does not end; the frame must still be closed afterwards.
        WinSendMsg(hwndFrame, WM_QUIT, MPVOID, MPVOID);
        storesAtQuit = Count("PrfMergeProfileData") - before;
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_EQ(storesAtQuit, 1);
    // The first tick raised the record, WM_QUIT and WM_DESTROY stored it.
    EXPECT_EQ(Count("PrfMergeProfileData"), 3);
}

TEST_F(TarvelFrame, TheTitleBarStaysHighlightedWhenAnotherWindowIsActive) {
    Session s;
    bool hilite = false;
    HWND active = NULLHANDLE;
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'a'); });
    s.at(1600, [&] {
        active = WinQueryActiveWindow(HWND_DESKTOP);
        hilite = SHORT1FROMMR(WinSendMsg(hwndTitleBar, TBM_QUERYHILITE, MPVOID, MPVOID)) != 0;
        s.key(VK_ESC);
    });
    s.at(2000, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    // Without this the highlight would prove nothing, as an active frame has a highlighted title
    // bar anyway.
    EXPECT_NE(active, hwndFrame);
    EXPECT_TRUE(hilite);
}

TEST_F(TarvelFrame, TheTitleGoesOnRefreshingWhileADialogIsOpen) {
    Options o;
    o.bootMsAtStart = 58000;  // the minute turns at 2 s
    Session s(o);
    std::string whileOpen;
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    // The dialog has been open since 1.5 s, so the tick at 2 s, at 60 s since boot, came while it
    // was up.
    s.at(2500, [&] {
        whileOpen = s.textOf(hwndFrame);
        s.key(VK_ESC);
    });
    s.at(3000, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_EQ(whileOpen, "0 Days  0:01");
}

TEST_F(TarvelFrame, TheRadioButtonsSwitchTheDisplayWithAForcedTickWhileTheDialogIsOpen) {
    Session s;
    std::string record, again, elapsed;
    // 9 is neither unchecked (0) nor checked (1), so a button that was never read fails the test.
    USHORT checkedRecord = 9, checkedElapsed = 9;
    INIDATA storedAtSwitch{};
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(1600, [&] {
        const HWND dlg = harness::Dialog(s, kOptions);
        checkedElapsed = CheckOf(dlg, IDC_SHOWELAPSED);
    });
    s.at(2100, [&] {  // 602 s: the forced tick raises the record from 601
        harness::ClickOn(s, WinWindowFromID(harness::Dialog(s, kOptions), IDC_SHOWRECORD));
    });
    s.at(2200, [&] {
        harness::StoredRecord(storedAtSwitch);
        record = s.textOf(hwndFrame);
        checkedRecord = CheckOf(harness::Dialog(s, kOptions), IDC_SHOWRECORD);
        harness::ClickOn(s, WinWindowFromID(harness::Dialog(s, kOptions),
                                            IDC_SHOWRECORD));  // again: nothing new
    });
    s.at(2300, [&] {
        again = s.textOf(hwndFrame);
        harness::ClickOn(s, WinWindowFromID(harness::Dialog(s, kOptions), IDC_SHOWELAPSED));
    });
    s.at(2400, [&] {
        elapsed = s.textOf(hwndFrame);
        s.key(VK_ENTER);
    });
    s.at(3000, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_EQ(checkedElapsed, 1);
    // The ordinary tick at 2 s also saw 602 s but left the record at 601, since the title stayed
    // at 0:10; only the forced tick stores 602.
    EXPECT_EQ(storedAtSwitch.ulRecord, 602u);
    EXPECT_EQ(storedAtSwitch.idDisplay, IDC_SHOWELAPSED);  // the choice is set after the tick
    EXPECT_EQ(record, "0 Days  0:10 R");
    EXPECT_EQ(checkedRecord, 1);
    EXPECT_EQ(again, "0 Days  0:10 R");
    EXPECT_EQ(elapsed, "0 Days  0:10");
    EXPECT_EQ(ini.idDisplay, IDC_SHOWELAPSED);
}

TEST_F(TarvelFrame, AStoredChoiceOfNeitherButtonStartsInRecordModeAndTheToggleGoesToElapsed) {
    // A display choice of 99 matches neither radio button. The record of 7,200 s gives 2:00 and
    // lies far above the 601 s of the first tick, so no tick raises it.
    INIDATA rec{428, 373, 1, 99, 7200};
    harness::Store(rec);
    Session s;
    std::string first, toggled;
    s.at(1500, [&] {
        first = s.textOf(hwndFrame);
        OnTitleBar(s, 2, true);
    });
    // The toggle leaves the record display, so the title falls from the record's 2:00 to the 601 s
    // since boot, shown as 0:10.
    s.at(1600, [&] {
        toggled = s.textOf(hwndFrame);
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_EQ(first, "0 Days  2:00 R");
    EXPECT_EQ(toggled, "0 Days  0:10");
    EXPECT_EQ(ini.idDisplay, IDC_SHOWELAPSED);
}

}  // namespace
