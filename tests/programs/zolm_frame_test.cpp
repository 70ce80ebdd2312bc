// ZOLM's frame procedure: its dispatch table, with the mouse shortcuts given as real
// clicks on the title bar.
#include <optional>

#include "harness.h"

namespace {

using harness::Count;
using harness::Session;

const char* const kOptions = "ZOLM  Options";
// A test changes this variable to change what the program reads at its next query; 16777216 bytes
// are 16 MB.
int64_t figure = 16777216;

class ZolmFrame : public harness::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The lambda reads the variable at each call instead of keeping a copy, so a step can
        // alter the figure while the program runs.
        pm::sys::SetMemSource([] { return std::optional<int64_t>(figure); });
    }
};

// The steps are queued first and run inside PROGRAM_MAIN, so results are kept in locals and
// checked after it returns. The last step closes the frame to end the run.
TEST_F(ZolmFrame, ButtonTwoDoubleClickOpensOptionsTheOtherShortcutsAreTheFramesOwn) {
    Session s;
    HWND byButton2 = NULLHANDLE;
    size_t topsAfterButton1 = 0, topsAfterButton3 = 0;
    s.at(1500, [&] { harness::OnTitleBar(s, 2, true); });
    s.at(1600, [&] {
        // The dialog is looked up a little after the click and then dismissed with Esc, so that it
        // is not among the windows counted by the later steps.
        byButton2 = harness::Dialog(s, kOptions);
        s.key(VK_ESC);
    });
    s.at(2500, [&] { harness::OnTitleBar(s, 1, true); });
    s.at(2600, [&] { topsAfterButton1 = s.shownTops().size(); });
    s.at(3500, [&] { harness::OnTitleBar(s, 3, false); });
    s.at(3600, [&] {
        topsAfterButton3 = s.shownTops().size();
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_NE(byButton2, NULLHANDLE);
    // A count of 1 is the frame alone: neither of the other shortcuts has opened a dialog.
    EXPECT_EQ(topsAfterButton1, 1u);
    EXPECT_EQ(topsAfterButton3, 1u);
}

// The routes are tried from within a step because the frame exists only while the program runs.
// WM_DESTROY and WM_QUIT differ in their second flag, and WM_TIMER is the one row whose first flag
// is false.
TEST_F(ZolmFrame, EachMessageIsHandledAsItsDispatchTableSays) {
    Session s;
    s.at(1500, [&] {
        harness::ExpectRoutes({
            {"WM_DESTROY", WM_DESTROY, MPVOID, true, true, false},
            {"WM_QUIT", WM_QUIT, MPVOID, true, false, false},
            {"WM_ACTIVATE", WM_ACTIVATE, MPFROMSHORT(FALSE), true, false, true},
            {"WM_PAINT", WM_PAINT, MPVOID, true, false, true},
            {"WM_COMMAND 1234", WM_COMMAND, MPFROMSHORT(1234), true, false, false},
            {"WM_TIMER", WM_TIMER, MPFROMSHORT(ID_TIMER), false, false, false},
            {"WM_BUTTON1DBLCLK", WM_BUTTON1DBLCLK, MPVOID, true, false, false},
            {"WM_BUTTON3CLICK", WM_BUTTON3CLICK, MPVOID, true, false, false},
            {"WM_BUTTON1UP", WM_BUTTON1UP, MPVOID, true, false, false},
        });
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
}

TEST_F(ZolmFrame, AQuitDeliveredToTheFrameIsTheFramesOwnTheExitStepRunsAtDestroyOnly) {
    Session s;
    // Starting at -1 makes the check for 0 fail if the step never runs.
    int storesAtQuit = -1;
    s.at(1500, [&] {
        // WinSendMsg returns after the frame has handled the message, so the count on the next
        // line shows what the quit alone caused. Closing the frame then brings the count to 1.
        WinSendMsg(hwndFrame, WM_QUIT, MPVOID, MPVOID);
        storesAtQuit = Count("PrfMergeProfileData");
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_EQ(storesAtQuit, 0);
    EXPECT_EQ(Count("PrfMergeProfileData"), 1);
}

TEST_F(ZolmFrame, TheTitleGoesOnRefreshingWhileADialogIsOpen) {
    Session s;
    std::string whileOpen;
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'a'); });
    s.at(1600, [] { figure = 1048576; });
    // The title is read before Esc, while the dialog is still open. The figure changed at 1600, so
    // a refresh must have reached the frame since then for 1048576 bytes to read "1.0 MB
    // available".
    s.at(2500, [&] {
        whileOpen = s.textOf(hwndFrame);
        s.key(VK_ESC);
    });
    s.at(3000, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_EQ(whileOpen, "1.0 MB available");
}

}  // namespace
