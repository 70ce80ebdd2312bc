// Where the frame goes: the saved position pulled back towards its monitor, or the
// centre of the primary monitor.
#include "harness.h"

namespace {

struct Placement {
    RECTL display;
    LONG cx, yTop;
    bool saved;
    LONG xPos, yPos;
    LONG xLeft, yBottom;
};

TEST(PlaceFrame, KeepsASavedFrameOnTheScreenOrCentresIt) {
    const Placement cases[] = {
        // 1024 by 768, a frame 167 wide whose yTop is 21 (half the width: 83).
        {{0, 0, 1024, 768}, 167, 21, false, 0, 0, 428, 373},
        {{0, 0, 1024, 768}, 167, 21, true, 1000, 700, 944, 700},
        {{0, 0, 1024, 768}, 167, 21, true, 944, 700, 944, 700},
        {{0, 0, 1024, 768}, 167, 21, true, 945, 700, 944, 700},
        {{0, 0, 1024, 768}, 167, 21, true, -3, -3, -3, -3},
        {{0, 0, 1024, 768}, 167, 21, true, -4, -4, -3, -3},
        {{0, 0, 1024, 768}, 167, 21, true, -50, -10, -3, -3},
        {{0, 0, 1024, 768}, 167, 21, true, 500, 760, 500, 750},
        {{0, 0, 1024, 768}, 167, 21, true, 2000, 2000, 944, 750},
        {{0, 0, 1024, 768}, 167, 21, true, 100, 200, 100, 200},
        // Saved positions at the limits of a LONG: the edge sums must not wrap.
        {{0, 0, 1024, 768}, 167, 21, true, 2147483647, 2147483647, 944, 750},
        {{0, 0, 1024, 768}, 167, 21, true, -2147483647 - 1, -2147483647 - 1, -3, -3},
        {{0, 0, 1024, 768}, 167, 21, true, 2147483600, -2147483600, 944, -3},
        // 640 by 480: halvings round toward zero; a frame too wide for both rules ends at -3.
        {{0, 0, 640, 480}, 701, 21, false, 0, 0, -30, 229},
        {{0, 0, 640, 480}, 1301, 21, true, 0, 0, -3, 0},
        // The right of two 1280 by 1024 monitors, and one 1280 by 768 to the right of it:
        // the rules hold at its edges, not the screen's.
        {{1280, 0, 2560, 1024}, 167, 21, false, 0, 0, 1280 + 556, 501},
        {{1280, 0, 2560, 1024}, 167, 21, true, 1270, 500, 1277, 500},
        {{1280, 0, 2560, 1024}, 167, 21, true, 2500, 1020, 2560 - 83 + 3, 1024 - 21 + 3},
        {{2560, 256, 3840, 1024}, 167, 21, true, 2600, 100, 2600, 253},
        {{2560, 256, 3840, 1024}, 167, 21, false, 0, 0, 2560 + 556, 256 + 373},
    };
    for (const Placement& c : cases) {
        RECTL rcl = {0, 0, c.cx, c.yTop};
        PlaceFrame(&rcl, &c.display, c.saved, c.xPos, c.yPos);
        EXPECT_EQ(rcl.xLeft, c.xLeft) << c.xPos << "," << c.yPos << " on " << c.display.xRight;
        EXPECT_EQ(rcl.yBottom, c.yBottom) << c.xPos << "," << c.yPos << " on " << c.display.xRight;
        EXPECT_EQ(rcl.xRight, c.cx);
        EXPECT_EQ(rcl.yTop, c.yTop);
    }
}

}  // namespace

namespace {

class Monitors : public harness::ProgramTest {};

// A 1280 by 1024 monitor (the primary one) and, to its right, a 1280 by 768 one whose top
// edge is level with it, as the X screen sees them: the corner below the shorter monitor
// belongs to no monitor.
TEST_F(Monitors, TheRulesHoldAtTheEdgesOfTheMonitorThatShowsTheFrame) {
    harness::Options options;
    options.cx = 2560;
    options.cy = 1024;
    options.monitors = {{0, 0, 1280, 1024}, {1280, 256, 1280, 768}};
    struct Case {
        bool saved;
        LONG xPos, yPos;
        LONG xLeft, yBottom;  // with w the frame's width; kHalf: 2560 - w / 2 + 3
    };
    constexpr LONG kCentre = -1, kHalf = -2;
    const Case cases[] = {
        {false, 0, 0, kCentre, 501},     // the first start: the primary monitor's centre
        {true, 1500, 50, 1500, 253},     // beside the shorter monitor: up onto it
        {true, 3000, 500, kHalf, 500},   // on a monitor that was unplugged: the nearest
        {true, 1200, 600, 1277, 600},    // across the seam: the monitor showing most of it
        {true, 100, 1010, 100, 1006},    // the top rule on each monitor
        {true, 1400, 1010, 1400, 1006},  //
        {true, 400, 300, 400, 300},      // well inside: where it was
    };
    for (const Case& c : cases) {
        if (c.saved) {
            INIDATA rec{};
            rec.xPos = c.xPos;
            rec.yPos = c.yPos;
            rec.fSavePos = 1;
            harness::Store(rec);
        } else {
            PrfWriteProfileData(HINI_USERPROFILE, SZ_APPNAME, nullptr, nullptr, 0);
        }
        pm::profile::Reset();
        harness::Session s(options);
        RECTL rcl{};
        s.at(500, [&] {
            rcl = s.screenRect(hwndFrame);
            s.closeTop(hwndFrame);
        });
        EXPECT_EQ(PROGRAM_MAIN(), 0);
        const LONG w = rcl.xRight - rcl.xLeft;
        const LONG x = c.xLeft == kCentre ? (1280 - w) / 2
                       : c.xLeft == kHalf ? 2560 - w / 2 + 3
                                          : c.xLeft;
        EXPECT_EQ(rcl.xLeft, x) << c.xPos << "," << c.yPos;
        EXPECT_EQ(rcl.yBottom, c.yBottom) << c.xPos << "," << c.yPos;
        pm::profile::Reset();
    }
}

}  // namespace

namespace {

class MonitorGone : public harness::ProgramTest {};

// Two 1280 by 1024 monitors side by side, the frame saved on the right one; the right one
// is unplugged while the program runs, the Options dialog open on it. The frame comes
// onto the left monitor at once, by the rules of a saved position at start, and the
// dialog wholly onto it. With Save position set the place is stored; without, the start's
// position stays in the record: either way the next start puts the frame where the
// running program had put it.
TEST_F(MonitorGone, TheFrameComesOntoARemainingMonitorAsARestartWouldPlaceIt) {
    harness::Options two;
    two.cx = 2560;
    two.cy = 1024;
    two.monitors = {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}};
    harness::Options one;
    one.cx = 1280;
    one.cy = 1024;
    for (const int fSavePos : {1, 0}) {
        INIDATA rec{};
        rec.xPos = 2000;
        rec.yPos = 1010;
        rec.fSavePos = static_cast<USHORT>(fSavePos);
        harness::Store(rec);
        pm::profile::Reset();
        RECTL before{}, after{}, dialog{};
        {
            harness::Session s(two);
            s.at(500, [&] {
                before = s.screenRect(hwndFrame);
                harness::ChooseFromSystemMenu(s, 'o');
            });
            s.at(1000, [&] { s.setDisplay(1280, 1024, {{0, 0, 1280, 1024}}); });
            s.at(1500, [&] {
                after = s.screenRect(hwndFrame);
                const HWND dlg = harness::Dialog(s, harness::TitleOf(IDD_OPTIONS).c_str());
                ASSERT_TRUE(dlg);
                dialog = s.screenRect(dlg);
                s.key(VK_ESC);
                s.closeTop(hwndFrame);
            });
            EXPECT_EQ(PROGRAM_MAIN(), 0);
        }
        const LONG w = before.xRight - before.xLeft;
        EXPECT_EQ(before.xLeft, 2000) << fSavePos;
        EXPECT_EQ(after.xLeft, 1280 - w / 2 + 3) << fSavePos;
        EXPECT_EQ(after.yBottom, 1024 - (before.yTop - before.yBottom - 1) + 3) << fSavePos;
        EXPECT_GE(dialog.xLeft, 0) << fSavePos;
        EXPECT_LE(dialog.xRight, 1280) << fSavePos;
        INIDATA stored{};
        ASSERT_TRUE(harness::StoredRecord(stored));
        EXPECT_EQ(stored.xPos, fSavePos ? after.xLeft : 2000);

        pm::profile::Reset();
        RECTL restarted{};
        {
            harness::Session s(one);
            s.at(500, [&] {
                restarted = s.screenRect(hwndFrame);
                s.closeTop(hwndFrame);
            });
            EXPECT_EQ(PROGRAM_MAIN(), 0);
        }
        EXPECT_EQ(restarted.xLeft, after.xLeft) << fSavePos;
        EXPECT_EQ(restarted.yBottom, after.yBottom) << fSavePos;
        pm::profile::Reset();
    }
}

}  // namespace
