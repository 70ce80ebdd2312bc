// harness.cpp - the shared test harness; see harness.h.
#include "harness.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "pm/win/mnemonic.h"

namespace harness {

// The list is built on first use, so a wrapped call made during static initialization already
// finds it. Callers get the list itself and may clear it. After a fork the child appends to its
// own copy, which the parent never sees.
std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

// NULLHANDLE as hwnd matches calls on any window. The result is an index into Calls(), so two
// results can be compared to check order, and result + 1 passed as from finds the next match. No
// match, or a from past the end, gives -1.
int Find(const std::string& fn, HWND hwnd, size_t from) {
    const std::vector<Call>& calls = Calls();
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i].fn == fn && (hwnd == NULLHANDLE || calls[i].hwnd == hwnd))
            return static_cast<int>(i);
    }
    return -1;
}

int Count(const std::string& fn, HWND hwnd) {
    int n = 0;
    // The condition is a bool, so each matching call adds 1 and the others add 0.
    for (const Call& c : Calls()) n += c.fn == fn && (hwnd == NULLHANDLE || c.hwnd == hwnd);
    return n;
}

std::vector<uint8_t> StoredBytes() {
    pm::profile::Reset();
    std::vector<uint8_t> bytes(64);
    // Goes in as the room available and comes back as the length stored, to which the vector is
    // then cut.
    ULONG cb = static_cast<ULONG>(bytes.size());
    if (!PrfQueryProfileData(HINI_USERPROFILE, SZ_APPNAME, "OptionsData", bytes.data(), &cb))
        return {};
    bytes.resize(cb);
    return bytes;
}

// The length must match the structure exactly. On false rec is left as it was, so the caller must
// check the result before using it.
bool StoredRecord(INIDATA& rec) {
    std::vector<uint8_t> bytes = StoredBytes();
    if (bytes.size() != sizeof(INIDATA)) return false;
    std::memcpy(&rec, bytes.data(), sizeof rec);
    return true;
}

void Store(const void* data, ULONG cb) {
    pm::profile::Reset();
    // A failed ASSERT leaves only this function, not the test that called it, so the test would go
    // on without the stored data.
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, SZ_APPNAME, "OptionsData", data, cb));
    pm::profile::Reset();
}

void Store(const INIDATA& rec) {
    Store(&rec, sizeof rec);
}

USHORT ChoiceOf(const INIDATA& rec) {
    USHORT choice;
    // Copies bytes 10 and 11 of the record. memcpy is used because that offset need not suit the
    // alignment of a USHORT.
    std::memcpy(&choice, reinterpret_cast<const uint8_t*>(&rec) + 10, sizeof choice);
    return choice;
}

USHORT CheckOf(HWND dlg, USHORT id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, MPVOID, MPVOID));
}

void ClickOn(Session& s, HWND hwnd, int button) {
    const POINTL p = s.centreOf(hwnd);
    s.click(button, p.x, p.y);
}

// hwndTitleBar is read at the moment of the call, so the program must have made its window by
// then.
void OnTitleBar(Session& s, int button, bool dbl) {
    const POINTL p = s.centreOf(hwndTitleBar);
    if (dbl)
        s.doubleClick(button, p.x, p.y);
    else
        s.click(button, p.x, p.y);
}

// The wrapper logs before it passes the call on, so these are the titles asked for, in order,
// whether or not the call succeeded.
std::vector<std::string> FrameTitles() {
    std::vector<std::string> titles;
    for (const Call& c : Calls())
        if (c.fn == "WinSetWindowText" && c.hwnd == hwndFrame) titles.push_back(c.text);
    return titles;
}

// A full press and release on the system menu opens it, and only then does the typed character go
// to the menu as a mnemonic.
void ChooseFromSystemMenu(Session& s, char mnemonic) {
    const POINTL p = s.centreOf(WinWindowFromID(hwndFrame, FID_SYSMENU));
    s.press(1, p.x, p.y);
    s.release(1, p.x, p.y);
    s.typeChar(mnemonic);
}

HWND Dialog(Session& s, const char* title) {
    return s.topWithTitle(title);
}

// Gives the first template with this id, or nullptr when the program has none; callers have to
// check.
const DLGTEMPLATE* Template(USHORT id) {
    for (ULONG i = 0; i < ProgramResources.cDialogs; ++i)
        if (ProgramResources.ppDialogs[i]->id == id) return ProgramResources.ppDialogs[i];
    return nullptr;
}

std::string TitleOf(USHORT idDlg) {
    const DLGTEMPLATE* t = Template(idDlg);
    return t ? t->pszTitle : "";
}

// Controls are compared position by position, so their order in the template matters as well as
// their content. The frame style and creation flags are the same fixed values for every dialog
// checked here.
void ExpectControls(USHORT id, const char* title, const std::vector<Row>& rows) {
    const DLGTEMPLATE* t = Template(id);
    ASSERT_NE(t, nullptr) << id;
    EXPECT_STREQ(t->pszTitle, title);
    EXPECT_EQ(t->flStyle, WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER);
    EXPECT_EQ(t->flCreateFlags, FCF_TITLEBAR | FCF_DLGBORDER);
    // Has to stop the function on a mismatch, because the loop indexes pItems by the number of
    // expected rows.
    ASSERT_EQ(t->cItems, rows.size()) << title;
    for (size_t i = 0; i < rows.size(); ++i) {
        const DLGITEMTEMPLATE& item = t->pItems[i];
        const Row& r = rows[i];
        EXPECT_EQ(item.pszClass, r.cls) << title << " item " << i;
        EXPECT_EQ(item.flStyle, r.style) << title << " item " << i;
        EXPECT_EQ(item.id, r.id) << title << " item " << i;
        EXPECT_STREQ(item.pszText, r.text) << title << " item " << i;
    }
}

// Builds the expected rows in template order: one static per line, each with id -1, and the OK
// button last. Three lines of text therefore give four rows.
std::vector<Row> HelpRows(const std::vector<const char*>& lines) {
    std::vector<Row> rows;
    for (const char* line : lines) rows.push_back({WC_STATIC, kLeftText, -1, line});
    rows.push_back({WC_BUTTON, kDefaultPush, DID_OK, "~OK"});
    return rows;
}

namespace {

// The comparisons are strict, so rectangles that only share an edge do not meet: spans 0 to 10 and
// 10 to 20 are apart, 0 to 10 and 9 to 20 overlap. A rectangle without width or height meets
// nothing.
bool Meet(const RECTL& a, const RECTL& b) {
    return std::max(a.xLeft, b.xLeft) < std::min(a.xRight, b.xRight) &&
           std::max(a.yBottom, b.yBottom) < std::min(a.yTop, b.yTop);
}

// Equal edges count as inside, so a rectangle holds itself.
bool Holds(const RECTL& outer, const RECTL& inner) {
    return outer.xLeft <= inner.xLeft && inner.xRight <= outer.xRight &&
           outer.yBottom <= inner.yBottom && inner.yTop <= outer.yTop;
}

// The rectangle of a window in its dialog's coordinates.
RECTL InDialog(HWND hwnd, HWND dlg) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    // A RECTL is laid out as two points, lower left and then upper right, so both corners are
    // mapped in one call.
    WinMapWindowPoints(hwnd, dlg, reinterpret_cast<PPOINTL>(&r), 2);
    return r;
}

// Where a control's text lands, in the dialog's coordinates.
RECTL TextBox(HWND hwnd, HWND dlg, const char* text, ULONG fl) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    const HPS hps = WinGetPS(hwnd);
    // DT_QUERYEXTENT draws nothing and shrinks r to the space the text would take. DT_MNEMONIC
    // keeps the tilde from being measured as a character. The mapping comes afterwards because the
    // measuring is done in the control's own coordinates.
    WinDrawText(hps, -1, text, &r, 0, 0, fl | DT_MNEMONIC | DT_QUERYEXTENT);
    WinReleasePS(hps);
    WinMapWindowPoints(hwnd, dlg, reinterpret_cast<PPOINTL>(&r), 2);
    return r;
}

// The low four bits of a static's style tell its kind. Other classes use those bits for their own
// styles, so they answer 0 and are not mistaken for a text or a group box.
ULONG StaticKind(const DLGITEMTEMPLATE& item) {
    return item.pszClass == WC_STATIC ? (item.flStyle & 0x000Fu) : 0;
}

}  // namespace

// Makes the real dialog from the template, measures its windows and returns one line per fault, so
// an empty list means that none was found. The window exists only for the length of this call.
std::vector<std::string> LayoutFaults(const DLGTEMPLATE& t) {
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, t.id, nullptr);
    if (!dlg) return {std::string("no dialog \"") + t.pszTitle + "\""};
    RECTL inside{};
    WinQueryWindowRect(dlg, &inside);
    WinCalcFrameRect(dlg, &inside, TRUE);  // within the border, below the title bar

    // drawn: what the user sees of it. A text control paints only its text there, the rest
    // is the dialog's own background, so its box may well reach past the dialog's edge.
    // holds: where a group box holds controls, inside its outline and below its caption.
    struct Part {
        std::string name;
        RECTL rect, drawn;
        std::optional<RECTL> holds;
        char mnemonic;
    };
    std::vector<Part> parts;
    const HWND titleBar = WinWindowFromID(dlg, FID_TITLEBAR);
    // When there is a title bar it becomes parts[0], and the containment loop below relies on that
    // position.
    if (titleBar) {
        const RECTL r = InDialog(titleBar, dlg);
        parts.push_back({"the title bar", r, r, std::nullopt, 0});
    }
    // The controls were made in template order, each on top of those before it.
    std::vector<HWND> made;
    // The walk runs from the top window down, so the last control made comes first. Inserting at
    // the front turns C, B, A back into A, B, C, which lets made[i] be paired with pItems[i].
    for (HWND h = WinQueryWindow(dlg, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
        if (h != titleBar) made.insert(made.begin(), h);
    std::vector<std::string> faults;
    if (made.size() != t.cItems) faults.push_back("not every control was made");
    for (size_t i = 0; i < made.size() && i < t.cItems; ++i) {
        const DLGITEMTEMPLATE& item = t.pItems[i];
        Part p{std::string("\"") + item.pszText + "\"",
               InDialog(made[i], dlg),
               {},
               {},
               pm::MnemonicOf(item.pszText)};
        p.drawn = p.rect;
        // Only the alignment bits are passed on, because the rest of the style word holds the
        // control's kind and window styles, which are not drawing flags.
        if (StaticKind(item) == SS_TEXT)
            p.drawn = TextBox(made[i], dlg, item.pszText,
                              item.flStyle & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM));
        if (StaticKind(item) == SS_GROUPBOX) {
            // One unit is taken off for the outline at the left, right and bottom. The top is the
            // lower edge of the caption text, so a control that touches the caption is not counted
            // as held.
            p.holds = RECTL{p.rect.xLeft + 1, p.rect.yBottom + 1, p.rect.xRight - 1,
                            TextBox(made[i], dlg, item.pszText, DT_LEFT | DT_TOP).yBottom};
        }
        parts.push_back(p);
    }
    // The title bar is skipped because the inside rectangle starts below it, so it could never
    // pass.
    for (size_t i = titleBar ? 1 : 0; i < parts.size(); ++i)
        if (!Holds(inside, parts[i].drawn))
            faults.push_back(parts[i].name + " is not inside the dialog");
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const Part &a = parts[i], &b = parts[j];
            // Overlap is judged on the full boxes, not on the drawn text, so two statics can be
            // reported although their words do not touch.
            if (!Meet(a.rect, b.rect)) continue;
            // A group box may come before or after its controls in the template, so both
            // directions are tried. A control that crosses the outline is held by neither and is
            // reported.
            if ((a.holds && Holds(*a.holds, b.rect)) || (b.holds && Holds(*b.holds, a.rect)))
                continue;
            faults.push_back(a.name + " overlaps " + b.name);
        }
    }
    // Each pair is compared once, so three controls with the same mnemonic give three faults. A
    // mnemonic of 0 means none and never clashes.
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            if (parts[i].mnemonic && parts[i].mnemonic == parts[j].mnemonic)
                faults.push_back(parts[i].name + " and " + parts[j].name + " share a mnemonic");
    WinDestroyWindow(dlg);
    return faults;
}

namespace {
// A recognizable answer, so ExpectRoutes can tell that the frame returned the default procedure's
// result unchanged.
const MRESULT kSpyResult = MRFROMSHORT(0x5A5A);
struct SpyCall {
    ULONG msg;
    // The number of profile calls logged when the message arrived, which shows whether a store
    // came before or after the message was passed on.
    int storesBefore;
};
std::vector<SpyCall> spyCalls;

// Deletion counts as a store too; the write wrapper logs it under its own name when the key is
// null.
int Stores() {
    return Count("PrfWriteProfileData") + Count("PrfMergeProfileData") +
           Count("PrfDeleteProfileApp");
}

MRESULT EXPENTRY SpyFrameProc(HWND, ULONG msg, MPARAM, MPARAM) {
    spyCalls.push_back({msg, Stores()});
    // Switches the highlight off, so a title bar found lit afterwards must have been lit again
    // after the default procedure ran.
    WinSendMsg(hwndTitleBar, TBM_SETHILITE, MPFROMSHORT(FALSE), MPVOID);
    return kSpyResult;
}
}  // namespace

// Sends each message to the frame while SpyFrameProc stands in for the default procedure. A route
// that is passed on must reach the spy exactly once and return its answer; one that is not must
// return 0.
void ExpectRoutes(const std::vector<Route>& routes) {
    const PFNWP real = DefaultFrameProc;
    DefaultFrameProc = SpyFrameProc;
    for (const Route& r : routes) {
        spyCalls.clear();
        // The log goes on growing through the routes, so the count before each message is the base
        // for the difference checked below.
        const int stores = Stores();
        const MRESULT mr = WinSendMsg(hwndFrame, r.msg, r.mp1, MPVOID);
        // What the action itself sends the frame (a tick's new title) reaches the spy too.
        std::erase_if(spyCalls, [&r](const SpyCall& c) { return c.msg != r.msg; });
        EXPECT_EQ(spyCalls.size(), r.passedOn ? 1u : 0u) << r.name;
        EXPECT_EQ(mr, r.passedOn ? kSpyResult : MRFROMSHORT(0)) << r.name;
        // The count was only an EXPECT, so the list can still be empty here and must be checked
        // before its first element is read.
        if (r.passedOn && !spyCalls.empty()) {
            EXPECT_EQ(spyCalls[0].storesBefore - stores, r.exitStep ? 1 : 0) << r.name;
        }
        if (r.hilite) {
            EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(hwndTitleBar, TBM_QUERYHILITE, MPVOID, MPVOID)))
                << r.name;
        }
    }
    DefaultFrameProc = real;
}

namespace {
// Each test, and each run of the program in it, starts from the globals of a fresh
// process, so the binary run whole (shuffled, repeated) gives each test's own verdict.
class FreshGlobals : public ::testing::EmptyTestEventListener {
    // The event comes before the fixture is constructed, so SetUp already works on reset globals.
    void OnTestStart(const ::testing::TestInfo&) override { ResetGlobals(); }
};
// Exists for its side effects: the initializer runs during static initialization and hooks up both
// resets before the tests begin. The listener list takes ownership of the object appended to it.
[[maybe_unused]] const bool kFreshGlobals = [] {
    pm::headless::SetProgramReset(ResetGlobals);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGlobals);
    return true;
}();
}  // namespace

void ProgramTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name joins suite, test and process id, as in Suite.Test.4711.ini, so test processes
    // running side by side do not share a profile.
    iniPath_ = (std::filesystem::path(::testing::TempDir()) /
                (std::string(info->test_suite_name()) + "." + info->name() + "." +
                 std::to_string(getpid()) + ".ini"))
                   .string();
    std::filesystem::remove(iniPath_);
    // Set before any child is forked, so the child inherits it and uses the same profile file as
    // the parent.
    setenv("USER_INI", iniPath_.c_str(), 1);
    pm::profile::Reset();
    Calls().clear();
}

void ProgramTest::TearDown() {
    pm::sys::SetMemSource(nullptr);
    pm::sys::SetMostMemSource(nullptr);
    pm::profile::Reset();
    std::error_code ec;
    // The files with these suffixes are removed along with the profile. The error_code form does
    // not throw, so a file that cannot be removed does not fail the test.
    for (const char* suffix : {"", "-journal", "-wal", "-shm", "-lock"})
        std::filesystem::remove(iniPath_ + suffix, ec);
}

// The child has its own copy of memory, so calls logged or globals changed by the script stay
// there. What the parent can look at is the exit code and the profile file.
int ProgramTest::RunInChild(const std::function<void(Session&)>& script, Options options) {
    return WaitForChild(StartInChild(script, options));
}

pid_t ProgramTest::StartInChild(const std::function<void(Session&)>& script, Options options) {
    // Text still waiting in a stdio buffer would be copied into the child and could then be
    // printed twice.
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int rc;
        {
            // The inner block ends the session before _exit, which runs no destructors.
            Session s(options);
            // The script returns before the program starts, so anything that needs the program's
            // windows must be handed to the session to run later.
            script(s);
            rc = PROGRAM_MAIN();
        }
        // Leaves without the exit handlers and static destructors copied from the test runner, and
        // keeps the child from going on with the remaining tests.
        _exit(rc);
    }
    return pid;
}

// Gives the child's exit status, 0 to 255, or -1 when the fork or the wait failed or a signal
// ended the child. A program that returns -1 itself shows up as 255, so the two cannot be
// confused.
int ProgramTest::WaitForChild(pid_t pid) {
    int status = 0;
    // The pid is tested first because waitpid(-1) would wait for any child instead of reporting
    // the failed fork.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    pm::profile::Reset();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

POINTL ProgramTest::TitleBarPoint(Session& s) {
    return s.centreOf(hwndTitleBar);
}

POINTL ProgramTest::SysMenuPoint(Session& s) {
    return s.centreOf(WinWindowFromID(hwndFrame, FID_SYSMENU));
}

}  // namespace harness

// ---- The wrapped platform calls: logged, then passed on unchanged. ------------------
namespace {
// What value holds depends on the call: a style, position flags, milliseconds, a timer id or a
// byte count.
void Log(const char* fn, HWND hwnd = NULLHANDLE, std::string text = {}, uint64_t value = 0) {
    harness::Calls().push_back({fn, hwnd, std::move(text), value});
}
}  // namespace

extern "C" {
HAB __real_WinInitialize(ULONG);
BOOL __real_WinTerminate(HAB);
HMQ __real_WinCreateMsgQueue(HAB, LONG);
BOOL __real_WinDestroyMsgQueue(HMQ);
HWND __real_WinCreateWindow(HWND, PCSZ, PCSZ, ULONG, LONG, LONG, LONG, LONG, HWND, HWND, ULONG,
                            PVOID, PVOID);
PFNWP __real_WinSubclassWindow(HWND, PFNWP);
BOOL __real_WinSetWindowPos(HWND, HWND, LONG, LONG, LONG, LONG, ULONG);
ULONG __real_WinStartTimer(HAB, HWND, ULONG, ULONG);
BOOL __real_WinStopTimer(HAB, HWND, ULONG);
BOOL __real_WinDestroyWindow(HWND);
ULONG __real_WinMessageBox(HWND, HWND, PCSZ, PCSZ, ULONG, ULONG);
BOOL __real_WinSetWindowText(HWND, PCSZ);
BOOL __real_PrfWriteProfileData(HINI, PCSZ, PCSZ, const void*, ULONG);
BOOL __real_PrfMergeProfileData(HINI, PCSZ, PCSZ, PVOID, ULONG, PFNPRFMERGE);

// With the linker's --wrap option a call to WinInitialize arrives here, and the __real_ name
// reaches the platform's function. The other pairs work the same way, so each wrapper must keep
// the exact signature of the call it stands for.
HAB __wrap_WinInitialize(ULONG fl) {
    Log("WinInitialize");
    return __real_WinInitialize(fl);
}
BOOL __wrap_WinTerminate(HAB hab) {
    Log("WinTerminate");
    return __real_WinTerminate(hab);
}
HMQ __wrap_WinCreateMsgQueue(HAB hab, LONG cmsg) {
    Log("WinCreateMsgQueue");
    return __real_WinCreateMsgQueue(hab, cmsg);
}
BOOL __wrap_WinDestroyMsgQueue(HMQ hmq) {
    Log("WinDestroyMsgQueue");
    return __real_WinDestroyMsgQueue(hmq);
}
HWND __wrap_WinCreateWindow(HWND parent, PCSZ cls, PCSZ name, ULONG style, LONG x, LONG y, LONG cx,
                            LONG cy, HWND owner, HWND behind, ULONG id, PVOID ctl, PVOID pres) {
    // Called before logging, unlike in the other wrappers, because the handle is known only
    // afterwards. Wrapped calls made while the window is being created therefore come earlier in
    // the log.
    HWND hwnd = __real_WinCreateWindow(parent, cls, name, style, x, y, cx, cy, owner, behind, id,
                                       ctl, pres);
    // cls is compared as a pointer with the predefined class constant. The name is logged for
    // frames alone; other windows get an empty text.
    Log("WinCreateWindow", hwnd, cls == WC_FRAME && name ? name : "", style);
    return hwnd;
}
PFNWP __wrap_WinSubclassWindow(HWND hwnd, PFNWP pfn) {
    Log("WinSubclassWindow", hwnd);
    return __real_WinSubclassWindow(hwnd, pfn);
}
BOOL __wrap_WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    Log("WinSetWindowPos", hwnd, "", fl);
    return __real_WinSetWindowPos(hwnd, behind, x, y, cx, cy, fl);
}
ULONG __wrap_WinStartTimer(HAB hab, HWND hwnd, ULONG id, ULONG ms) {
    Log("WinStartTimer", hwnd, "", ms);
    return __real_WinStartTimer(hab, hwnd, id, ms);
}
BOOL __wrap_WinStopTimer(HAB hab, HWND hwnd, ULONG id) {
    // The value here is the timer id, while the start wrapper logs the interval.
    Log("WinStopTimer", hwnd, "", id);
    return __real_WinStopTimer(hab, hwnd, id);
}
BOOL __wrap_WinDestroyWindow(HWND hwnd) {
    Log("WinDestroyWindow", hwnd);
    BOOL ok = __real_WinDestroyWindow(hwnd);
    // The second entry closes a bracket: wrapped calls made while the window is being destroyed
    // lie between the two in the log.
    Log("WinDestroyWindow returned", hwnd);
    return ok;
}
ULONG __wrap_WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG id,
                           ULONG style) {
    // The handle logged is the owner, not the parent. Caption and text are joined as caption|text,
    // with nothing on a side that is null.
    Log("WinMessageBox", owner, std::string(caption ? caption : "") + "|" + (text ? text : ""),
        style);
    return __real_WinMessageBox(parent, owner, text, caption, id, style);
}
BOOL __wrap_WinSetWindowText(HWND hwnd, PCSZ text) {
    Log("WinSetWindowText", hwnd, text ? text : "");
    return __real_WinSetWindowText(hwnd, text);
}
BOOL __wrap_PrfWriteProfileData(HINI hini, PCSZ app, PCSZ key, const void* data, ULONG cb) {
    // A null key deletes the whole application section, so it is logged under another name and a
    // search for writes does not find it. No window is involved, so only a search with NULLHANDLE
    // matches.
    Log(key ? "PrfWriteProfileData" : "PrfDeleteProfileApp", NULLHANDLE, app ? app : "", cb);
    return __real_PrfWriteProfileData(hini, app, key, data, cb);
}
BOOL __wrap_PrfMergeProfileData(HINI hini, PCSZ app, PCSZ key, PVOID data, ULONG cb,
                                PFNPRFMERGE merge) {
    // Logged before the real call, so the entry is there even if the merge fails or stores
    // nothing.
    Log("PrfMergeProfileData", NULLHANDLE, app ? app : "", cb);
    return __real_PrfMergeProfileData(hini, app, key, data, cb, merge);
}
}
