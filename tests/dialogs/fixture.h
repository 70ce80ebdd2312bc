// fixture.h - a headless session with an owner frame like the monitors' (ticking timer,
// recording procedure), a resource table of test dialog templates, and a dialog
// procedure that records what reaches it.
#ifndef TESTS_DIALOGS_FIXTURE_H
#define TESTS_DIALOGS_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pm/testing/session.h"
#include "pm/pm.h"

namespace dlgtest {

// Templates: the Options dialog of the monitors, an About dialog with the icon, and one
// with every kind of button in two radio groups.
enum : USHORT { IDD_ABOUT = 1, IDD_OPTIONS = 2, IDD_CONTROLS = 5 };
enum : USHORT {
    IDC_ABOUT = 3,
    IDC_HELP = 4,
    IDC_RESTORE = 15,
    IDC_SAVEPOS = 16,
    IDC_RECORD = 17,
    IDC_ELAPSED = 18,
    IDC_LABEL = 20,
    IDC_CHECK = 21,
    IDC_THREE = 22,
    IDC_PLAIN = 23,
    IDC_RA = 31,
    IDC_RB = 32,
    IDC_RC = 33,
    IDC_RD = 34,
    IDC_GO = 40
};

struct Seen {
    HWND hwnd;
    ULONG msg;
    USHORT lo, hi;  // the two halves of mp1
    MPARAM mp2;
};
std::vector<Seen>& DlgLog();
std::vector<Seen> Only(ULONG msg);
// Optional hooks of the recording dialog procedure.
std::function<MRESULT(HWND, MPARAM, MPARAM)>& OnInitDlg();
std::function<void(HWND, USHORT)>& OnCommand();  // instead of the default dismissal

MRESULT EXPENTRY RecordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

void RegisterTestResources();

class DialogTest : public ::testing::Test {
  protected:
    explicit DialogTest(pm::headless::Options o = {});
    ~DialogTest() override;

    // The owner: a visible frame at (x, y), 167 by 22, with a one-second timer.
    HWND Owner(LONG x = 300, LONG y = 400);
    int ownerTicks() const;
    int ownerMouse() const;  // button messages that reached the owner
    // A modeless dialog from a template (shown, active), owned by the owner frame.
    HWND Load(USHORT id);
    void Click(HWND dlg, USHORT id);
    USHORT Check(HWND dlg, USHORT id);
    HWND Item(HWND dlg, USHORT id) { return WinWindowFromID(dlg, id); }

    pm::headless::Session s;
    HAB hab = 0;
    HMQ hmq = 0;
    HWND owner = NULLHANDLE;
};

}  // namespace dlgtest

#endif  // TESTS_DIALOGS_FIXTURE_H
