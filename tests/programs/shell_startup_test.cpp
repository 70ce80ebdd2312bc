// Start-up without a free timer: the message box in front of the visible frame, then the
// normal teardown with its exit step, and exit code 0.
#include <algorithm>
#include <cstring>

#include "harness.h"

namespace {

using harness::Calls;
using harness::Count;
using harness::Find;
using harness::Options;
using harness::Session;

// Starts the program with no timer free, looks at the message box that results, and dismisses it
// with Enter. No step closes the frame: the program has to end by itself once the box is gone.
// What the step saw is checked after PROGRAM_MAIN() returns, together with the recorded calls and
// the stored settings.
struct TimerBox {
    const char* initialTitle;
    const char* caption;
    const char* text;
};
const TimerBox kTarvel = {
    "Time Since Boot", "Error initializing  TARVEL",
    "TARVEL cannot be initialized because too many timers are already running. Close some "
    "applications to free system resources."};
const TimerBox kZolm = {
    "Virtual Memory", "Error initializing  ZOLM",
    "ZOLM cannot be initialized because too many timers are already running. Close some "
    "applications to free system resources."};
// Any name other than TARVEL selects the ZOLM texts.
const TimerBox& kBox = std::strcmp(SZ_APPNAME, "TARVEL") == 0 ? kTarvel : kZolm;

class StartUp : public harness::ProgramTest {};

TEST_F(StartUp, WithNoTimerFreeTheBoxStandsInFrontOfTheFrameAndTheExitStepRunsOnce) {
    Options o;
    o.freeTimers = 0;
    Session s(o);
    HWND box = NULLHANDLE, front = NULLHANDLE;
    bool frameShown = false;
    std::string frameTitle;
    RECTL rcl{};
    s.at(500, [&] {
        box = s.topWithTitle(kBox.caption);
        const std::vector<HWND> tops = s.shownTops();
        // front() on an empty vector is undefined, hence the test for empty.
        front = tops.empty() ? NULLHANDLE : tops.front();
        frameShown = std::find(tops.begin(), tops.end(), hwndFrame) != tops.end();
        frameTitle = s.textOf(hwndFrame);
        rcl = s.screenRect(hwndFrame);
        s.key(VK_ENTER);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    // Needed beside the next check, since two null handles would also compare equal.
    EXPECT_NE(box, NULLHANDLE);
    EXPECT_EQ(front, box);
    EXPECT_TRUE(frameShown);
    EXPECT_EQ(frameTitle, kBox.initialTitle);
    const int shown = Find("WinMessageBox", hwndFrame);
    // Find gives an index into Calls(), which must not be negative when it is used below.
    ASSERT_GE(shown, 0);
    EXPECT_EQ(Calls()[static_cast<size_t>(shown)].text,
              std::string(kBox.caption) + "|" + kBox.text);
    EXPECT_EQ(Calls()[static_cast<size_t>(shown)].value, 0x4020u);
    // No timer could be started, so there must be none to stop.
    EXPECT_EQ(Count("WinStopTimer", hwndFrame), 0);
    EXPECT_EQ(Count("PrfMergeProfileData"), 1);
    EXPECT_LT(shown, Find("WinDestroyWindow", hwndFrame));
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.xPos, rcl.xLeft);
    EXPECT_EQ(rec.yPos, rcl.yBottom);
    EXPECT_EQ(rec.yPos, 373);  // centred: a first start
}

}  // namespace
