// The programs on a terminal's screen of 80 by 24 cells: the frame is a box around one
// title row, centred, and the mouse and keys open its menu and dialogs as on X.
#include "harness.h"

namespace {

class OnATerminal : public harness::ProgramTest {};

TEST_F(OnATerminal, TheFrameIsABoxAroundOneTitleRowAndItsDialogsOpenByMouseAndKey) {
    harness::Session s(pm::headless::CellScreen());
    std::vector<std::string> frame;
    RECTL at{};
    std::string title;
    HWND options = NULLHANDLE, about = NULLHANDLE;
    s.at(1500, [&] {
        frame = s.picture(hwndFrame);
        at = s.screenRect(hwndFrame);
        title = s.textOf(hwndFrame);
        harness::ChooseFromSystemMenu(s, 'o');  // a click on the button, then a letter
    });
    s.at(1600, [&] {
        options = harness::Dialog(s, harness::TitleOf(IDD_OPTIONS).c_str());
        s.typeChar('a');  // ~About
    });
    s.at(1700, [&] {
        about = harness::Dialog(s, harness::TitleOf(IDD_ABOUT).c_str());
        s.key(VK_ENTER);
        s.key(VK_ESC);
    });
    s.at(2000, [&] { s.key(VK_F4, 0, KC_ALT); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    ASSERT_EQ(frame.size(), 3u);
    const size_t cx = frame[0].size();
    EXPECT_EQ(frame[0], std::string(1, '+').append(cx - 2, '-').append(1, '+'));
    EXPECT_EQ(frame[2], frame[0]);
    EXPECT_EQ(frame[1].substr(0, 2), "|\xF0");
    EXPECT_EQ(frame[1].back(), '|');
    EXPECT_NE(frame[1].find(title), std::string::npos) << frame[1];
    // Centred on the screen, to a cell.
    EXPECT_NEAR(at.xLeft + at.xRight, 80, 2);
    EXPECT_NEAR(at.yBottom + at.yTop, 24, 2);
    EXPECT_TRUE(options);
    EXPECT_TRUE(about);
}

// Help shows its title row on the screen, and Enter closes it; TARVEL's is taller and
// wider than the screen, so it shows its top-left part.
TEST_F(OnATerminal, HelpShowsItsTitleRowAndEnterClosesIt) {
    harness::Session s(pm::headless::CellScreen());
    RECTL help{};
    bool shown = false, closed = false;
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(1600, [&] { s.typeChar('h'); });
    s.at(1700, [&] {
        const HWND dlg = harness::Dialog(s, harness::TitleOf(IDD_HELP).c_str());
        shown = dlg != NULLHANDLE;
        help = s.screenRect(dlg);
        s.key(VK_ENTER);
    });
    s.at(1800, [&] {
        closed = !harness::Dialog(s, harness::TitleOf(IDD_HELP).c_str());
        s.key(VK_ESC);
    });
    s.at(2000, [&] { s.key(VK_F4, 0, KC_ALT); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    ASSERT_TRUE(shown);
    EXPECT_GE(help.xLeft, 0);
    EXPECT_LE(help.yTop, 24);
    if (help.yTop - help.yBottom > 24) {
        EXPECT_EQ(help.yTop, 24);
    }
    EXPECT_TRUE(closed);
}

}  // namespace
