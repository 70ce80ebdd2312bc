// The settings record across runs: first start, Restore, Save position, stored values
// of another length and display choices that name no radio button.
#include <cstring>
#include <fstream>
#include <sstream>

#include "harness.h"

namespace {

using harness::CheckOf;
using harness::ChoiceOf;
using harness::kDefaultChoice;
using harness::kOtherChoice;
using harness::Options;
using harness::Session;

// Runs the program from start to end over a prepared profile and checks what it shows and what it
// leaves stored. Record builds a settings record, the steps queued with s.at click through Options
// and move or close the frame, and the profile carries the result to the next run. Runs through
// RunInChild are judged by their exit code and the profile; runs that call PROGRAM_MAIN() directly
// can also hand back values through captured locals.
INIDATA Record(LONG x, LONG y, USHORT fSavePos, USHORT choice) {
    INIDATA rec{};
    rec.xPos = x;
    rec.yPos = y;
    rec.fSavePos = fSavePos;
    // The choice is the two bytes at offset 10, past the eight bytes of the position; copying
    // bytes avoids naming the member.
    std::memcpy(reinterpret_cast<uint8_t*>(&rec) + 10, &choice, sizeof choice);
    return rec;
}

HWND OptionsDialog(Session& s) {
    return harness::Dialog(s, harness::TitleOf(IDD_OPTIONS).c_str());
}

void Click(Session& s, USHORT id) {
    harness::ClickOn(s, WinWindowFromID(OptionsDialog(s), id));
}

// A life that opens Options at 1.5 s, clicks the given controls, closes the dialog with
// Enter, moves the frame to (100, 200) and ends at 3 s.
void OptionsLife(Session& s, std::vector<USHORT> clicks) {
    s.at(1500, [&s] { harness::ChooseFromSystemMenu(s, 'o'); });
    // The list is captured by copy because the step runs after OptionsLife has returned and its
    // parameter is gone; the session is captured by reference and must outlive the run. An id
    // given twice is clicked twice, which sets a check box and clears it again.
    s.at(1600, [&s, clicks] {
        for (USHORT id : clicks) Click(s, id);
        s.key(VK_ENTER);
    });
    // The move comes after the dialog is closed, so a stored (100, 200) is the position at the end
    // of the run and not the one at its start.
    s.at(2000, [&s] { s.moveTop(hwndFrame, 100, 200); });
    s.at(3000, [&s] { s.closeTop(hwndFrame); });
}

// Where the frame stands and what ini holds once the program has started.
struct Started {
    RECTL rcl{};
    INIDATA ini{};
};
Started StartAndEnd() {
    Session s;
    Started st;
    s.at(500, [&] {
        st.rcl = s.screenRect(hwndFrame);
        // The settings are copied while the program is still running, before the close that starts
        // its teardown.
        st.ini = ini;
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    return st;
}

// Holds for a screen 1024 wide and halves toward zero: a frame 167 wide gives 857 / 2 = 428.
LONG Centred(const RECTL& rcl) {
    return (1024 - (rcl.xRight - rcl.xLeft)) / 2;
}

class Settings : public harness::ProgramTest {};

TEST_F(Settings, AFirstStartIsCentredWithTheDefaultsAndStoresWhereTheFrameIsAtTheEnd) {
    Session s;
    RECTL rcl{};
    // 9 differs from the 0 and 1 expected below, so a step that did not run makes the test fail.
    USHORT savePos = 9, restore = 9, chosen = 9, other = 9;
    s.at(500, [&] { rcl = s.screenRect(hwndFrame); });
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(1600, [&] {
        const HWND dlg = OptionsDialog(s);
        savePos = CheckOf(dlg, IDC_SAVEPOS);
        restore = CheckOf(dlg, IDC_RESTORE);
        chosen = CheckOf(dlg, kDefaultChoice);
        other = CheckOf(dlg, kOtherChoice);
        s.key(VK_ESC);
    });
    s.at(2000, [&] { s.moveTop(hwndFrame, 100, 200); });
    s.at(3000, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_EQ(rcl.xLeft, Centred(rcl));
    // The vertical centre for a frame whose yTop is 21: (768 - 21) / 2 = 373.
    EXPECT_EQ(rcl.yBottom, 373);
    EXPECT_EQ(savePos, 1);
    EXPECT_EQ(restore, 0);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(other, 0);
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.xPos, 100);
    EXPECT_EQ(rec.yPos, 200);
    EXPECT_EQ(rec.fSavePos, 1);
    EXPECT_EQ(ChoiceOf(rec), kDefaultChoice);
}

TEST_F(Settings, RestoreCheckedAtTheEndDeletesTheEntryAndTheNextStartIsAFirstStart) {
    // Position, flag and choice all differ from the defaults, so anything kept from this record
    // would show in the next start.
    harness::Store(Record(1000, 700, 0, kOtherChoice));
    EXPECT_EQ(RunInChild([](Session& s) { OptionsLife(s, {IDC_RESTORE}); }), 0);
    EXPECT_TRUE(harness::StoredBytes().empty());

    const Started st = StartAndEnd();
    EXPECT_EQ(st.rcl.xLeft, Centred(st.rcl));
    EXPECT_EQ(st.rcl.yBottom, 373);
    EXPECT_EQ(st.ini.fSavePos, 1);
    EXPECT_EQ(ChoiceOf(st.ini), kDefaultChoice);
}

TEST_F(Settings, RestoreCheckedAndUncheckedAgainStoresAsUsual) {
    EXPECT_EQ(RunInChild([](Session& s) { OptionsLife(s, {IDC_RESTORE, IDC_RESTORE}); }), 0);
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.xPos, 100);
    EXPECT_EQ(rec.yPos, 200);
}

TEST_F(Settings, SavePositionUncheckedStoresTheStartUpPositionAndTheNextStartIsThere) {
    harness::Store(Record(300, 400, 1, kOtherChoice));
    EXPECT_EQ(RunInChild([](Session& s) { OptionsLife(s, {IDC_SAVEPOS}); }), 0);
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.xPos, 300);  // not (100, 200), where it was moved to
    EXPECT_EQ(rec.yPos, 400);
    EXPECT_EQ(rec.fSavePos, 0);
    EXPECT_EQ(ChoiceOf(rec), kOtherChoice);

    // The record now has fSavePos 0, yet its position is still used: the flag decides what is
    // stored at the end, not whether a stored position is applied.
    const Started st = StartAndEnd();
    EXPECT_EQ(st.rcl.xLeft, 300);
    EXPECT_EQ(st.rcl.yBottom, 400);
}

TEST_F(Settings, OnlyTheSuccessOfTheReadDecidesWhetherAValueOfAnotherLengthIsUsed) {
    // 8 bytes end right after the position; 24 carry zeros behind it.
    for (ULONG cb : {8u, 24u}) {
        uint8_t value[24] = {};
        const LONG pos[2] = {1000, 700};
        std::memcpy(value, pos, sizeof pos);  // what follows the position is all zero
        harness::Store(value, cb);
        // What the profile says of such a value, asked the way the program asks.
        INIDATA probe{};
        // Holds the buffer's size on the way in and the length of the data on the way out.
        ULONG cbProbe = sizeof probe;
        pm::profile::Reset();
        const BOOL read =
            PrfQueryProfileData(HINI_USERPROFILE, SZ_APPNAME, "OptionsData", &probe, &cbProbe);
        pm::profile::Reset();

        const Started st = StartAndEnd();
        // Either answer of the profile call is accepted, and the program has to act on the same
        // one. After a successful read, a frame 167 wide saved at x 1000 is pulled back to 1024 -
        // 83 + 3 = 944, while y 700 stays because it is below the limit of 768 - 21 + 3 = 750.
        if (read) {
            RECTL expected = {0, 0, st.rcl.xRight - st.rcl.xLeft, 21};
            const RECTL screen = {0, 0, 1024, 768};
            PlaceFrame(&expected, &screen, TRUE, 1000, 700);
            EXPECT_EQ(st.rcl.xLeft, expected.xLeft) << cb;
            EXPECT_EQ(st.rcl.yBottom, 700) << cb;
            EXPECT_EQ(st.ini.fSavePos, 0) << cb;
            EXPECT_EQ(ChoiceOf(st.ini), 0) << cb;
        } else {
            EXPECT_EQ(st.rcl.xLeft, Centred(st.rcl)) << cb;
            EXPECT_EQ(st.ini.fSavePos, 1) << cb;
        }
    }
}

TEST_F(Settings, AStoredDisplayChoiceThatNamesNoRadioButtonLeavesBothClear) {
    harness::Store(Record(100, 100, 1, 99));
    Session s;
    // Both are expected to end at 0, so they must not start there, or the test would pass without
    // the dialog having been looked at.
    USHORT chosen = 9, other = 9;
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(1600, [&] {
        chosen = CheckOf(OptionsDialog(s), kDefaultChoice);
        other = CheckOf(OptionsDialog(s), kOtherChoice);
        s.key(VK_ESC);
    });
    s.at(2000, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(other, 0);
}

}  // namespace

namespace {

// The window manager's state the user gave the frame, under its own key beside the record.
ULONG StoredState(bool& found) {
    // fl stays 0 when the key is missing, so the value alone cannot tell a missing key from a
    // stored 0; found does.
    ULONG fl = 0, cb = sizeof fl;
    found = PrfQueryProfileData(HINI_USERPROFILE, SZ_APPNAME, "ManagerState", &fl, &cb);
    return fl;
}

class ManagerState : public harness::ProgramTest {};

TEST_F(ManagerState, KeptAcrossRunsAppliedBeforeTheFirstShowAndDeletedWithTheDefaults) {
    bool found = true;
    // A first run sets nothing: nothing is stored beside the record.
    EXPECT_EQ(RunInChild([](Session& s) { s.at(500, [&s] { s.closeTop(hwndFrame); }); }), 0);
    StoredState(found);
    EXPECT_FALSE(found);

    // The user puts the frame above the others and on every workspace.
    EXPECT_EQ(RunInChild([](Session& s) {
                  s.at(500, [&s] { s.setManagerState(hwndFrame, MGS_ABOVE | MGS_STICKY); });
                  s.at(1000, [&s] { s.closeTop(hwndFrame); });
              }),
              0);
    // This call also sets found, so it must stay ahead of the next check.
    EXPECT_EQ(StoredState(found), ULONG{MGS_ABOVE | MGS_STICKY});
    EXPECT_TRUE(found);
    // The record keeps its plain size, which shows that the state is not appended to it.
    EXPECT_EQ(harness::StoredBytes().size(), sizeof(INIDATA));

    // The next run shows the frame with it, and keeps what the user changes it to.
    {
        pm::profile::Reset();
        Session s;
        ULONG atShow = 0;
        s.at(500, [&] {
            // Asks for the state at the first show, not the present one, so a state applied only
            // after the frame appeared would fail.
            atShow = s.managerStateAtFirstShow(hwndFrame);
            s.setManagerState(hwndFrame, MGS_BELOW);
        });
        s.at(1000, [&s] { s.closeTop(hwndFrame); });
        EXPECT_EQ(PROGRAM_MAIN(), 0);
        EXPECT_EQ(atShow, ULONG{MGS_ABOVE | MGS_STICKY});
        pm::profile::Reset();
    }
    // The new state replaces the old one as a whole: MGS_ABOVE and MGS_STICKY are gone, not merged
    // with MGS_BELOW.
    EXPECT_EQ(StoredState(found), ULONG{MGS_BELOW});

    // Taken off again: the key goes.
    EXPECT_EQ(RunInChild([](Session& s) {
                  s.at(500, [&s] { s.setManagerState(hwndFrame, 0); });
                  s.at(1000, [&s] { s.closeTop(hwndFrame); });
              }),
              0);
    StoredState(found);
    EXPECT_FALSE(found);

    // Restore defaults deletes it with the record.
    EXPECT_EQ(RunInChild([](Session& s) {
                  s.at(500, [&s] { s.setManagerState(hwndFrame, MGS_STICKY); });
                  s.at(1000, [&s] { s.closeTop(hwndFrame); });
              }),
              0);
    StoredState(found);
    // Makes sure there is a key to delete, without which the check after Restore would prove
    // nothing.
    EXPECT_TRUE(found);
    EXPECT_EQ(RunInChild([](Session& s) { OptionsLife(s, {IDC_RESTORE}); }), 0);
    StoredState(found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(harness::StoredBytes().empty());
}

TEST_F(Settings, AUserIniFileThatIsNotAProfileIsLeftAsItIsAndSaidAtStartAndEnd) {
    const std::string bashrc = "# ~/.bashrc\nexport PATH=$HOME/bin:$PATH\n";
    { std::ofstream(iniPath_, std::ios::binary) << bashrc; }
    // Capturing starts before the run and ends after it, so the messages of both start and end are
    // caught.
    testing::internal::CaptureStderr();
    const Started st = StartAndEnd();
    std::istringstream err(testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    for (std::string line; std::getline(err, line);) lines.push_back(line);

    EXPECT_EQ(st.ini.fSavePos, 1);  // the defaults
    EXPECT_EQ(ChoiceOf(st.ini), kDefaultChoice);
    // Exactly two lines are allowed, so any further output on stderr fails; stopping here also
    // protects the indexing below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("cannot read the settings from " + iniPath_ + ": not a profile"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("the settings were not kept in " + iniPath_ + ": not a profile"),
              std::string::npos)
        << lines[1];
    std::ifstream in(iniPath_, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bashrc);
}

}  // namespace
