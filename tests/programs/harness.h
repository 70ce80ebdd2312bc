// harness.h - what the program tests share: a fresh profile file per test, a first life
// of the program run in a child process, the stored record, and a log of the platform
// calls the program makes (wrapped at link time).
#ifndef TESTS_PROGRAMS_HARNESS_H
#define TESTS_PROGRAMS_HARNESS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pm/prf/seams.h"
#include "pm/sys/seams.h"
#include "pm/testing/session.h"
#include "pm/pm.h"
#include "shell/shell.h"

int PROGRAM_MAIN();

namespace harness {

using pm::headless::Options;
using pm::headless::Session;

// One wrapped platform call: its name, the window it names (if any) and its text or
// number argument. The record is stored with PrfMergeProfileData; the keys beside it
// with PrfWriteProfileData, and a delete of the whole entry is "PrfDeleteProfileApp".
struct Call {
    std::string fn;
    HWND hwnd = NULLHANDLE;
    std::string text;
    uint64_t value = 0;
};
std::vector<Call>& Calls();
// Index of the first call named fn (and for hwnd, when given) from `from` on; -1 if none.
int Find(const std::string& fn, HWND hwnd = NULLHANDLE, size_t from = 0);
int Count(const std::string& fn, HWND hwnd = NULLHANDLE);

// The program's stored record as raw bytes; empty when there is none.
std::vector<uint8_t> StoredBytes();
bool StoredRecord(INIDATA& rec);  // FALSE when there is no entry
void Store(const void* data, ULONG cb);
void Store(const INIDATA& rec);

// The display choice of a record (offset 10 in both programs' records), the program's
// default one and its other radio button; defined by each program's tests.
USHORT ChoiceOf(const INIDATA& rec);
extern const USHORT kDefaultChoice;
extern const USHORT kOtherChoice;

// The check state of a dialog's control (0, 1 or 2).
USHORT CheckOf(HWND dlg, USHORT id);
// A click of button 1 in the middle of a window (a control, a title bar).
void ClickOn(Session& s, HWND hwnd, int button = 1);
// A click (or a double click) of a button in the middle of the frame's title bar.
void OnTitleBar(Session& s, int button, bool dbl);
// The texts the program set on its frame, in order.
std::vector<std::string> FrameTitles();
// Opens the frame's system menu and chooses an item by its mnemonic letter.
void ChooseFromSystemMenu(Session& s, char mnemonic);
// A dialog of the program shown on the screen, by its title; 0 when none is.
HWND Dialog(Session& s, const char* title);

// The program's own dialog template, and its title.
const DLGTEMPLATE* Template(USHORT id);
std::string TitleOf(USHORT idDlg);

// One control of a template as the user meets it: its kind (class and style), the
// identifier the code knows it by, and its text.
struct Row {
    PCSZ cls;
    ULONG style;
    SHORT id;
    const char* text;
};
// The kinds of control, spelled out.
constexpr ULONG kCentredText = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER;
constexpr ULONG kLeftText = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP;
constexpr ULONG kIcon = WS_VISIBLE | SS_ICON;
constexpr ULONG kGroupBox = WS_VISIBLE | WS_GROUP | SS_GROUPBOX;
constexpr ULONG kDefaultPush = WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT;
constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kThreeState = WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_3STATE;
constexpr ULONG kAutoCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr ULONG kAutoRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
// Holds a template against what the user meets in it: a dialog frame with a title bar
// showing its title and a dialog border, and its controls in order (the order of tabbing
// and grouping). Where they stand is the business of LayoutFaults.
void ExpectControls(USHORT id, const char* title, const std::vector<Row>& rows);
// The Help dialog's rows: its lines as left texts, then the OK button.
std::vector<Row> HelpRows(const std::vector<const char*>& lines);

// What is wrong with where a dialog puts its controls, as the layer shows it (one line
// each, empty when nothing is): something drawn outside the dialog or under its title
// bar; two controls that overlap, unless one is a group box holding the other whole; two
// controls with the same mnemonic. The dialog is loaded by t's id from the registered
// resources; needs a Session with the anchor block up.
std::vector<std::string> LayoutFaults(const DLGTEMPLATE& t);

// One row of a program's frame dispatch table, as the tests hold it: the message, its
// first parameter, and what NewFrameProc must do with it.
struct Route {
    const char* name;
    ULONG msg;
    MPARAM mp1;
    bool passedOn;  // DefaultFrameProc called, and its result returned; else the result is 0
    bool exitStep;  // the record stored (or the entry deleted) before DefaultFrameProc runs
    bool hilite;    // the title bar highlighted after DefaultFrameProc has run
};
// Sends each row's message to the running program's frame with DefaultFrameProc replaced
// by a spy that takes the title bar's highlight off (as a frame's own handling of a
// deactivation does) and answers with a result of its own; checks each row, then puts
// the frame's procedure back.
void ExpectRoutes(const std::vector<Route>& routes);

// A fresh profile file for each test, and a clean profile connection.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one whole life of the program in a child process (fork), with the script
    // scheduling its steps on the child's Session first. Returns the exit code, or -1
    // when the child did not exit normally.
    int RunInChild(const std::function<void(Session&)>& script, Options options = {});
    // The same life started in a child process that runs on its own: its pid, for
    // WaitForChild (or -1 when the fork failed).
    pid_t StartInChild(const std::function<void(Session&)>& script, Options options = {});
    int WaitForChild(pid_t pid);

    // The frame's title-bar centre and system-menu button on the screen.
    static POINTL TitleBarPoint(Session& s);
    static POINTL SysMenuPoint(Session& s);

    std::string iniPath_;
};

}  // namespace harness

#endif  // TESTS_PROGRAMS_HARNESS_H
