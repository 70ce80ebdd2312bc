// The programs on a terminal's screen of 80 by 24 cells: the frame is a box around one
// title row, centred, and the mouse and keys open its menu and dialogs as on X. Its
// position is kept apart from the one X keeps, and wherever that says (or a drag puts
// it) the frame stays wholly on the screen.
#include <cstdint>
#include <cstring>

#include "harness.h"

namespace {

using harness::Options;
using harness::Session;

constexpr const char* kTerminalKey = "TerminalPosition";

class OnATerminal : public harness::ProgramTest {};

// The position kept for the terminal: false when there is none (or not 8 bytes).
bool TerminalPos(POINTL& p) {
    pm::profile::Reset();
    uint8_t bytes[16] = {};
    ULONG cb = sizeof bytes;
    const bool found =
        PrfQueryProfileData(HINI_USERPROFILE, SZ_APPNAME, kTerminalKey, bytes, &cb) && cb == 8;
    pm::profile::Reset();
    if (found) std::memcpy(&p, bytes, sizeof p);
    return found;
}

void StoreTerminalPos(LONG x, LONG y) {
    const POINTL p{x, y};
    pm::profile::Reset();
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, SZ_APPNAME, kTerminalKey, &p, sizeof p));
    pm::profile::Reset();
}

INIDATA XRecord(LONG x, LONG y, USHORT choice) {
    INIDATA rec{};
    rec.xPos = x;
    rec.yPos = y;
    rec.fSavePos = 1;
    std::memcpy(reinterpret_cast<uint8_t*>(&rec) + 10, &choice, sizeof choice);
    return rec;
}

// One life: the frame's screen rectangle and rows once shown, whatever steps (from 1 s
// on) do meanwhile; it ends at 5 s by Alt+F4.
struct Life {
    RECTL at{};
    std::vector<std::string> rows;
};
Life Live(Options options, const std::function<void(Session&)>& steps = {}) {
    Session s(options);
    Life life;
    s.at(500, [&] {
        life.at = s.screenRect(hwndFrame);
        life.rows = s.picture(hwndFrame);
    });
    if (steps) steps(s);
    s.at(5000, [&] { s.key(VK_F4, 0, KC_ALT); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    pm::profile::Reset();
    return life;
}

// The whole frame on a screen of cx by cy cells: all its rows, the system-menu button
// and the title row among them.
void ExpectWhole(const Life& life, int cx, int cy, const std::string& what) {
    EXPECT_GE(life.at.xLeft, 0) << what;
    EXPECT_GE(life.at.yBottom, 0) << what;
    EXPECT_LE(life.at.xRight, cx) << what;
    EXPECT_LE(life.at.yTop, cy) << what;
    EXPECT_EQ(life.at.yTop - life.at.yBottom, 3) << what;
    ASSERT_EQ(life.rows.size(), 3u) << what;
    EXPECT_EQ(life.rows[1].substr(0, 2), "|\xF0") << what;
}

// A user who ran the program on X first: the terminal's first start is centred, not
// where the pixels would put it; the record keeps X's position through the terminal's
// run, which keeps its own beside it; X and the terminal then each start where they
// were left.
TEST_F(OnATerminal, AfterXTheFirstStartIsCentredAndEachKeepsItsOwnPosition) {
    harness::Store(XRecord(435, 372, harness::kOtherChoice));
    const Life first = Live(pm::headless::CellScreen(),
                            [](Session& s) { s.at(1000, [&s] { s.moveTop(hwndFrame, 10, 5); }); });
    ExpectWhole(first, 80, 24, "first start in the terminal");
    EXPECT_NEAR(first.at.xLeft + first.at.xRight, 80, 2);
    EXPECT_NEAR(first.at.yBottom + first.at.yTop, 24, 2);
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.xPos, 435);
    EXPECT_EQ(rec.yPos, 372);
    EXPECT_EQ(harness::ChoiceOf(rec), harness::kOtherChoice);  // the rest is shared
    POINTL cells{};
    ASSERT_TRUE(TerminalPos(cells));
    EXPECT_EQ(cells.x, 10);
    EXPECT_EQ(cells.y, 5);

    const Life onX = Live(Options{});
    EXPECT_EQ(onX.at.xLeft, 435);
    EXPECT_EQ(onX.at.yBottom, 372);
    ASSERT_TRUE(TerminalPos(cells));
    EXPECT_EQ(cells.x, 10);

    const Life again = Live(pm::headless::CellScreen());
    EXPECT_EQ(again.at.xLeft, 10);
    EXPECT_EQ(again.at.yBottom, 5);
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.xPos, 435);
}

// X never takes a terminal's position for its own: with nothing but that, it centres.
TEST_F(OnATerminal, XStartsCentredWithOnlyATerminalPositionStored) {
    StoreTerminalPos(10, 5);
    const Life onX = Live(Options{});
    EXPECT_EQ(onX.at.xLeft, (1024 - (onX.at.xRight - onX.at.xLeft)) / 2);
    EXPECT_EQ(onX.at.yBottom, 373);
}

// A user whose very first run is in a terminal: the record it creates holds no position
// on X, so the first start on X is centred too, not put in the lower-left corner; from
// then on X keeps its own.
TEST_F(OnATerminal, AfterAFirstRunInATerminalXStartsCentred) {
    Live(pm::headless::CellScreen());
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    const Life onX = Live(Options{});
    EXPECT_EQ(onX.at.xLeft, (1024 - (onX.at.xRight - onX.at.xLeft)) / 2);
    EXPECT_EQ(onX.at.yBottom, 373);
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.xPos, onX.at.xLeft);
    EXPECT_EQ(rec.yPos, 373);
}

// Whatever is stored, and whatever the terminal's size, the frame comes up whole.
TEST_F(OnATerminal, AStoredPositionNeverPutsAnyOfTheFrameOffTheScreen) {
    struct Case {
        LONG x, y;
        int cx, cy;
        const char* what;
    } cases[] = {
        {150, 55, 80, 24, "left at 200x60, started at 80x24"},
        {72, 25, 80, 24, "the edge rules' pull-back of an X position"},
        {-3, -3, 80, 24, "the edge rules' slack"},
        {-50, -10, 80, 24, "off to the lower left"},
        {INT32_MAX, INT32_MAX, 80, 24, "the largest"},
        {INT32_MIN, INT32_MIN, 80, 24, "the smallest"},
        {70, 0, 20, 6, "a screen narrower than the frame"},
    };
    for (const Case& c : cases) {
        StoreTerminalPos(c.x, c.y);
        const Life life = Live(pm::headless::CellScreen(c.cx, c.cy));
        if (std::string(c.what) == "a screen narrower than the frame") {
            EXPECT_EQ(life.at.xLeft, 0);  // its left edge and button shown, the rest cut
            EXPECT_GE(life.at.yBottom, 0);
            EXPECT_LE(life.at.yTop, c.cy);
            continue;
        }
        ExpectWhole(life, c.cx, c.cy, c.what);
    }
}

// Dragged by the mouse below the screen or moved by the keyboard far past its edges, the
// frame stops at them, and is kept where it stopped.
TEST_F(OnATerminal, DragsAndMovesStopAtTheScreensEdges) {
    Life dragged = Live(pm::headless::CellScreen(), [](Session& s) {
        s.at(1000, [&s] {
            const POINTL p = s.centreOf(hwndTitleBar);
            s.drag(1, p.x, p.y, p.x + 200, -40);
        });
        s.at(2000, [&s] {
            const RECTL r = s.screenRect(hwndFrame);
            EXPECT_EQ(r.yBottom, 0);
            EXPECT_EQ(r.xRight, 80);
        });
    });
    POINTL cells{};
    ASSERT_TRUE(TerminalPos(cells));
    EXPECT_EQ(cells.y, 0);
    EXPECT_EQ(cells.x, 80 - (dragged.at.xRight - dragged.at.xLeft));

    Live(pm::headless::CellScreen(), [](Session& s) {
        s.at(1000, [&s] { harness::ChooseFromSystemMenu(s, 'm'); });
        s.at(1100, [&s] {
            for (int i = 0; i < 100; ++i) s.key(VK_LEFT);
            for (int i = 0; i < 40; ++i) s.key(VK_UP);
            s.key(VK_ENTER);
        });
        s.at(2000, [&s] {
            const RECTL r = s.screenRect(hwndFrame);
            EXPECT_EQ(r.xLeft, 0);
            EXPECT_EQ(r.yTop, 24);
        });
    });
    ASSERT_TRUE(TerminalPos(cells));
    EXPECT_EQ(cells.x, 0);
    EXPECT_EQ(cells.y, 21);
}

// Save position unchecked keeps the terminal's position as it was (none: the next start
// is centred again); Restore defaults deletes it with the rest.
TEST_F(OnATerminal, SavePositionAndRestoreDefaultsRuleTheTerminalsPositionToo) {
    auto optionsThenMove = [](USHORT id) {
        return [id](Session& s) {
            s.at(1000, [&s] { harness::ChooseFromSystemMenu(s, 'o'); });
            s.at(1100, [&s, id] {
                harness::ClickOn(
                    s,
                    WinWindowFromID(harness::Dialog(s, harness::TitleOf(IDD_OPTIONS).c_str()), id));
                s.key(VK_ENTER);
            });
            s.at(2000, [&s] { s.moveTop(hwndFrame, 3, 4); });
        };
    };
    ini = INIDATA{};  // a first start ever: all zero, as a fresh process has it
    Live(pm::headless::CellScreen(), optionsThenMove(IDC_SAVEPOS));
    POINTL cells{};
    EXPECT_FALSE(TerminalPos(cells));
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.fSavePos, 0);
    EXPECT_EQ(rec.xPos, INT32_MIN);  // no position of X's was there to keep
    EXPECT_EQ(rec.yPos, INT32_MIN);

    StoreTerminalPos(7, 8);
    Live(pm::headless::CellScreen(), optionsThenMove(IDC_RESTORE));
    EXPECT_FALSE(TerminalPos(cells));
    EXPECT_TRUE(harness::StoredBytes().empty());
}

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

// The rows a dialog shows, opened from Options by its button's letter, on a screen that
// holds it whole.
std::vector<std::string> DialogRows(char letter, USHORT idDlg) {
    Session s(pm::headless::CellScreen(120, 40));
    std::vector<std::string> rows;
    s.at(1000, [&s] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(1100, [&s, letter] { s.typeChar(letter); });
    s.at(1200, [&] {
        rows = s.picture(harness::Dialog(s, harness::TitleOf(idDlg).c_str()));
        s.key(VK_ESC);
        s.key(VK_ESC);
    });
    s.at(2000, [&s] { s.key(VK_F4, 0, KC_ALT); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    return rows;
}

// Where each of a dialog's texts is shown: its row, or -1.
std::vector<int> RowsOf(const std::vector<std::string>& rows,
                        const std::vector<std::string>& texts) {
    std::vector<int> at;
    for (const std::string& t : texts) {
        int found = -1;
        for (size_t r = 0; r < rows.size() && found < 0; ++r)
            if (rows[r].find(t) != std::string::npos) found = static_cast<int>(r);
        at.push_back(found);
    }
    return at;
}

std::string Joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

// Help's lines follow one another row after row, a paragraph's heading as any other
// line (half a row of gap cannot be shown, and rounding each line alone gave a blank row
// before some headings and not others); About's sentence stays together, apart from
// the name above it.
TEST_F(OnATerminal, HelpAndAboutLinesKeepEvenGaps) {
    const DLGTEMPLATE* help = harness::Template(IDD_HELP);
    ASSERT_NE(help, nullptr);
    std::vector<std::string> lines;
    for (ULONG i = 0; i < help->cItems; ++i)
        if (help->pItems[i].pszClass == WC_STATIC) lines.push_back(help->pItems[i].pszText);
    const std::vector<std::string> helpRows = DialogRows('h', IDD_HELP);
    const std::vector<int> at = RowsOf(helpRows, lines);
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_EQ(at[i], at[i - 1] + 1) << "\"" << lines[i] << "\"\n" << Joined(helpRows);

    const DLGTEMPLATE* about = harness::Template(IDD_ABOUT);
    ASSERT_NE(about, nullptr);
    std::vector<std::string> texts;  // the name, then the sentence's lines
    for (ULONG i = 0; i < about->cItems; ++i)
        if (about->pItems[i].pszClass == WC_STATIC && about->pItems[i].pszText[0] != '#')
            texts.push_back(about->pItems[i].pszText);
    const std::vector<std::string> aboutRows = DialogRows('a', IDD_ABOUT);
    const std::vector<int> row = RowsOf(aboutRows, texts);
    ASSERT_GE(row.size(), 3u);
    const size_t n = row.size();
    EXPECT_EQ(row[n - 1], row[n - 2] + 1) << Joined(aboutRows);
    EXPECT_GT(row[n - 2], row[n - 3] + 1) << Joined(aboutRows);
}

}  // namespace
