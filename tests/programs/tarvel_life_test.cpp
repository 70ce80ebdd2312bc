// TARVEL's whole life on the headless driver: start-up and teardown, the ticks, the
// record and the display modes.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "harness.h"

// The calendar clock, interposed for the whole test binary: it stands still unless a
// test moves it. TARVEL must not read it at all.
namespace {
time_t calendarShift = 0;
int calendarReads = 0;
}  // namespace
extern "C" time_t time(time_t* t) {
    ++calendarReads;
    const time_t now = 1700000000 + calendarShift;
    if (t) *t = now;
    return now;
}

namespace {

using harness::Call;
using harness::Calls;
using harness::Count;
using harness::Find;
using harness::FrameTitles;
using harness::Options;
using harness::Session;

class TarvelLife : public harness::ProgramTest {};

TEST_F(TarvelLife, StartsInOrderCentredWithItsInitialTitleAndTearsDownInOrder) {
    Session s;  // 600 s since boot when the program starts
    std::string before, after;
    RECTL rcl{};
    bool visible = false;
    s.at(500, [&] {
        before = s.textOf(hwndFrame);
        rcl = s.screenRect(hwndFrame);
        visible = s.topWithTitle("Time Since Boot") == hwndFrame;
    });
    s.at(1500, [&] {
        after = s.textOf(hwndFrame);
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_TRUE(visible);
    EXPECT_EQ(before, "Time Since Boot");
    EXPECT_EQ(after, "0 Days  0:10");
    EXPECT_EQ(rcl.xLeft, 428);
    EXPECT_EQ(rcl.yBottom, 373);
    EXPECT_EQ(rcl.xRight - rcl.xLeft, 167);
    EXPECT_EQ(rcl.yTop - rcl.yBottom, 22);

    const int init = Find("WinInitialize");
    const int queue = Find("WinCreateMsgQueue");
    const int create = Find("WinCreateWindow", hwndFrame);
    const int subclass = Find("WinSubclassWindow", hwndFrame);
    const int place = Find("WinSetWindowPos", hwndFrame);
    const int start = Find("WinStartTimer", hwndFrame);
    const int stop = Find("WinStopTimer", hwndFrame);
    const int destroy = Find("WinDestroyWindow", hwndFrame);
    const int store = Find("PrfMergeProfileData", NULLHANDLE, destroy < 0 ? 0 : destroy);
    const int destroyed = Find("WinDestroyWindow returned", hwndFrame);
    const int unqueue = Find("WinDestroyMsgQueue");
    const int term = Find("WinTerminate");
    const std::vector<int> order = {init, queue,   create, subclass,  place,   start,
                                    stop, destroy, store,  destroyed, unqueue, term};
    for (size_t i = 0; i < order.size(); ++i) ASSERT_GE(order[i], 0) << i;
    for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
    EXPECT_EQ(Calls()[create].text, "Time Since Boot");
    EXPECT_EQ(Calls()[create].value, 0u);  // created invisible
    EXPECT_EQ(Calls()[place].value, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    EXPECT_EQ(Calls()[start].value, 1000u);
}

// Records stored before the frame was destroyed: the ticks that raised the record.
int StoresDuringTheRun() {
    const int destroy = Find("WinDestroyWindow", hwndFrame);
    int n = 0;
    for (int i = std::max(Find("WinInitialize"), 0);
         i < static_cast<int>(Calls().size()) && (destroy < 0 || i < destroy); ++i)
        n += Calls()[static_cast<size_t>(i)].fn == "PrfMergeProfileData";
    return n;
}

// Ticks at 100 to 179 seconds since boot: the title changes at 100 and 120, and each time
// the record follows; the end at 179 leaves 120 stored. `meanwhile` may do more.
void TicksFrom100To179(const std::function<void(Session&)>& meanwhile) {
    Options o;
    o.bootMsAtStart = 99000;  // the first tick, at 1 s, is 100 s since boot
    Session s(o);
    meanwhile(s);
    s.at(80500, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_EQ(FrameTitles(), (std::vector<std::string>{"0 Days  0:01", "0 Days  0:02"}));
    EXPECT_EQ(StoresDuringTheRun(), 2);
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.ulRecord, 120u);
}

TEST_F(TarvelLife, TicksFrom100To179SecondsSetTheTitleAndRaiseTheRecordAtTheMinute) {
    TicksFrom100To179([](Session&) {});
}

TEST_F(TarvelLife, MovingTheCalendarClockMovesNeitherTheTitleNorTheRecord) {
    calendarShift = 0;
    EXPECT_EQ(time(nullptr), 1700000000);  // the interposed clock is the one in use
    calendarReads = 0;
    TicksFrom100To179([](Session& s) {
        // An NTP step forward, a user setting the clock back by days, and forward again.
        s.at(5500, [] { calendarShift += 5 * 3600; });
        s.at(30500, [] { calendarShift -= 3 * 86400; });
        s.at(60500, [] { calendarShift += 400 * 86400; });
    });
    EXPECT_EQ(calendarReads, 0);
}

TEST_F(TarvelLife, StartedFiftyDaysAfterBootItShowsFiftyDaysNotTheWrappedCounter) {
    Options o;
    o.bootMsAtStart = 50ull * 86400 * 1000 - 1000;  // past 4,294,967,295 ms
    Session s(o);
    std::string title;
    s.at(1500, [&] {
        title = s.textOf(hwndFrame);
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_EQ(title, "50 Days  0:00");
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.ulRecord, 50u * 86400);
}

TEST_F(TarvelLife, SwitchedToRecordModeAt3725SecondsTheRecordRisesOnceAndHolds) {
    harness::Store(INIDATA{428, 373, 1, IDC_SHOWELAPSED, 3720});
    Options o;
    o.bootMsAtStart = 3719000;  // first tick 3,720 s: "0 Days  1:02", the record stays 3,720
    Session s(o);
    std::string atSwitch, later;
    ULONG recordAtSwitch = 0, recordLater = 0;
    INIDATA storedAtSwitch{};
    s.at(6500, [&] { harness::OnTitleBar(s, 2, true); });  // 3,725 s
    s.at(6600, [&] {
        atSwitch = s.textOf(hwndFrame);
        recordAtSwitch = ini.ulRecord;
        harness::StoredRecord(storedAtSwitch);
    });
    s.at(6500 + 7200 * 1000, [&] {  // two hours on, still in record mode
        later = s.textOf(hwndFrame);
        recordLater = ini.ulRecord;
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_EQ(atSwitch, "0 Days  1:02 R");
    EXPECT_EQ(recordAtSwitch, 3725u);
    EXPECT_EQ(later, "0 Days  1:02 R");
    EXPECT_EQ(recordLater, 3725u);
    EXPECT_EQ(FrameTitles(), (std::vector<std::string>{"0 Days  1:02", "0 Days  1:02 R"}));
    // The first tick's 3,720 s only equals the record: the one store of the run is the
    // forced tick's, made before the toggle set the new display choice.
    EXPECT_EQ(StoresDuringTheRun(), 1);
    EXPECT_EQ(storedAtSwitch.ulRecord, 3725u);
    EXPECT_EQ(storedAtSwitch.idDisplay, IDC_SHOWELAPSED);
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.ulRecord, 3725u);
    EXPECT_EQ(rec.idDisplay, IDC_SHOWRECORD);
}

TEST_F(TarvelLife, StartedInRecordModeTheRecordHoldsUntilTheSwitchToElapsedRaisesIt) {
    harness::Store(INIDATA{428, 373, 1, IDC_SHOWRECORD, 7200});
    Options o;
    o.bootMsAtStart = 60000;  // a minute after boot
    Session s(o);
    std::string first, past, switched;
    ULONG recordPast = 0, recordSwitched = 0;
    s.at(1500, [&] { first = s.textOf(hwndFrame); });
    s.at((7300 - 60) * 1000 + 500, [&] {  // 7,300 s since boot
        past = s.textOf(hwndFrame);
        recordPast = ini.ulRecord;
        harness::OnTitleBar(s, 2, true);
    });
    s.at((7300 - 60) * 1000 + 600, [&] {
        switched = s.textOf(hwndFrame);
        recordSwitched = ini.ulRecord;
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_EQ(first, "0 Days  2:00 R");
    EXPECT_EQ(past, "0 Days  2:00 R");
    EXPECT_EQ(recordPast, 7200u);
    EXPECT_EQ(switched, "0 Days  2:01");
    EXPECT_EQ(recordSwitched, 7300u);
    EXPECT_EQ(ini.idDisplay, IDC_SHOWELAPSED);
}

TEST_F(TarvelLife, WithRestoreCheckedARaisingTickStillStoresAndTheEndDeletes) {
    Options o;
    o.bootMsAtStart = 99000;  // the title changes, and the record rises, at 1 s and 21 s
    Session s(o);
    INIDATA midRun{};
    bool stored = false;
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(1600, [&] {
        harness::ClickOn(s, WinWindowFromID(harness::Dialog(s, "TARVEL  Options"), IDC_RESTORE));
        s.key(VK_ENTER);
    });
    s.at(21500, [&] {
        stored = harness::StoredRecord(midRun);
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(midRun.ulRecord, 120u);
    EXPECT_TRUE(harness::StoredBytes().empty());
}

TEST_F(TarvelLife, TwoRunsAtOnceNeverLowerTheStoredRecord) {
    // Two TARVELs of one user (on two displays, on X and in a terminal), each storing the
    // record from its own ticks. The one started later after boot reads the profile first
    // and stores its record of 40 s, then waits while the other stores a higher record
    // for an hour and ends; then it goes on for an hour of its own, raising and storing
    // its record at every minute, all of them below the other's, and ends.
    int ready[2], gate[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(gate), 0);
    Options behind, ahead;
    behind.bootMsAtStart = 39000;  // ends at 3,639 s since boot
    ahead.bootMsAtStart = 99000;   // ends at 3,699 s: the record of both, 3,660 s
    const pid_t waits = StartInChild(
        [&](Session& s) {
            close(ready[0]);
            close(gate[1]);
            s.at(1500, [&] {
                char c = 1;
                (void)!write(ready[1], &c, 1);
                (void)!read(gate[0], &c, 1);  // until the gate closes
            });
            s.at(3600500, [&s] { s.closeTop(hwndFrame); });
        },
        behind);
    ASSERT_GT(waits, 0);
    close(ready[1]);
    close(gate[0]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(RunInChild([](Session& s) { s.at(3600500, [&s] { s.closeTop(hwndFrame); }); }, ahead),
              0);
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.ulRecord, 3660u);

    // While the other goes on, the stored record is read again and again, on the
    // connection kept open, which sees each commit as it is made: it never falls.
    close(gate[1]);
    int reads = 0, falls = 0;
    for (bool running = true; running;) {
        running = waitpid(waits, nullptr, WNOHANG) == 0;
        ULONG cb = sizeof rec;
        if (PrfQueryProfileData(HINI_USERPROFILE, SZ_APPNAME, "OptionsData", &rec, &cb)) {
            ++reads;
            falls += rec.ulRecord < 3660u;
        }
    }
    pm::profile::Reset();
    EXPECT_EQ(falls, 0) << "in " << reads << " reads";
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.ulRecord, 3660u);
}

TEST_F(TarvelLife, AHigherRecordAnotherRunStoredIsKeptTakenOnAndDeletedWithTheDefaults) {
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "Restore checked" : "as it is");
        pm::profile::Reset();
        PrfWriteProfileData(HINI_USERPROFILE, SZ_APPNAME, nullptr, nullptr, 0);  // a first start
        pm::profile::Reset();
        harness::Calls().clear();
        Options o;
        o.bootMsAtStart = 99000;  // the record rises to 100 s at 1 s and to 120 s at 21 s
        Session s(o);
        INIDATA midRun{};
        ULONG taken = 0;
        std::string title;
        // After this run's first store, another run stores a record of a day.
        s.at(1500, [] { harness::Store(INIDATA{10, 20, 0, IDC_SHOWRECORD, 86400}); });
        if (restore) {
            s.at(2000, [&s] { harness::ChooseFromSystemMenu(s, 'o'); });
            s.at(2100, [&s] {
                harness::ClickOn(
                    s, WinWindowFromID(harness::Dialog(s, "TARVEL  Options"), IDC_RESTORE));
                s.key(VK_ENTER);
            });
        }
        s.at(21500, [&] {
            harness::StoredRecord(midRun);
            taken = ini.ulRecord;
            harness::OnTitleBar(s, 2, true);  // to record mode
        });
        s.at(22500, [&] {
            title = s.textOf(hwndFrame);
            s.closeTop(hwndFrame);
        });
        EXPECT_EQ(PROGRAM_MAIN(), 0);
        // This run's raise to 120 s stored the whole record of this run, but the day.
        EXPECT_EQ(midRun.ulRecord, 86400u);
        EXPECT_EQ(midRun.xPos, 428);
        EXPECT_EQ(midRun.idDisplay, IDC_SHOWELAPSED);
        EXPECT_EQ(taken, 86400u);
        EXPECT_EQ(title, "1 Day  0:00 R");
        INIDATA rec{};
        if (restore) {
            EXPECT_TRUE(harness::StoredBytes().empty());
        } else {
            ASSERT_TRUE(harness::StoredRecord(rec));
            EXPECT_EQ(rec.ulRecord, 86400u);
        }
    }
}

TEST_F(TarvelLife, KilledMidRunTheEntryHoldsWhatTheLastRaisingTickStored) {
    Options o;
    o.bootMsAtStart = 99000;
    // Raised to 100 and 120 s, then killed at 129 s after the frame was moved.
    EXPECT_EQ(RunInChild(
                  [](Session& s) {
                      s.at(25500, [&s] { s.moveTop(hwndFrame, 10, 20); });
                      s.at(30500, [] { _exit(0); });
                  },
                  o),
              0);
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.ulRecord, 120u);
    EXPECT_EQ(rec.xPos, 428);
    EXPECT_EQ(rec.yPos, 373);
    EXPECT_EQ(rec.fSavePos, 1);
    EXPECT_EQ(rec.idDisplay, IDC_SHOWELAPSED);

    // In record mode above the time since boot no tick raises it: the entry stays as the
    // previous run stored it.
    const INIDATA previous{10, 20, 1, IDC_SHOWRECORD, 9999};
    harness::Store(previous);
    EXPECT_EQ(RunInChild([](Session& s) { s.at(30500, [] { _exit(0); }); }, o), 0);
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(std::memcmp(&rec, &previous, sizeof rec), 0);
}

}  // namespace
