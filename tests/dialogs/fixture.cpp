/*
 * Sets up a Presentation Manager session for dialog tests and records what its windows receive.
 * The constructor registers the templates and icon, then opens the anchor and message queue. Load
 * makes an owner frame if there is none and creates the dialog under RecordingDlgProc, which logs
 * selected messages before a hook or the default procedure handles them. The log, hooks and
 * counters are statics that outlive a test, so the constructor resets them.
 */
#include "fixture.h"

namespace dlgtest {
namespace {

constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_ICON;
constexpr ULONG kDlgStyle = WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
constexpr ULONG kDlgFlags = FCF_TITLEBAR | FCF_DLGBORDER;

constexpr ULONG kCentred = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER;
constexpr ULONG kGroupBox = WS_VISIBLE | WS_GROUP | SS_GROUPBOX;
constexpr ULONG kDefault = WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT;
constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const DLGITEMTEMPLATE kAboutItems[] = {
    {WC_STATIC, WS_VISIBLE | SS_ICON, -1, 78, 69, 0, 0, "#1"},
    {WC_STATIC, kCentred, -1, 10, 59, 160, 8, "Test  1.0"},
    {WC_BUTTON, kDefault, DID_OK, 70, 5, 40, 14, "~OK"},
};

const DLGITEMTEMPLATE kOptionsItems[] = {
    {WC_STATIC, kGroupBox, -1, 10, 24, 120, 35, "Termination control"},
    {WC_BUTTON, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_3STATE, IDC_SAVEPOS, 15, 39, 110, 10,
     "~Save position & Record"},
    {WC_BUTTON, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, IDC_RESTORE, 15, 29, 110, 10,
     "~Restore defaults"},
    {WC_BUTTON, kDefault, DID_OK, 10, 5, 40, 14, "~OK"},
    {WC_BUTTON, kPush, IDC_ABOUT, 50, 5, 40, 14, "~About"},
    {WC_BUTTON, kPush, IDC_HELP, 90, 5, 40, 14, "~Help"},
    {WC_STATIC, kGroupBox, -1, 10, 62, 120, 35, "Display Control"},
    {WC_BUTTON, WS_VISIBLE | BS_AUTORADIOBUTTON, IDC_ELAPSED, 15, 77, 110, 10, "~Tarvel"},
    {WC_BUTTON, WS_VISIBLE | BS_AUTORADIOBUTTON, IDC_RECORD, 15, 67, 110, 10, "Record Tarvel"},
};

const DLGITEMTEMPLATE kControlItems[] = {
    {WC_STATIC, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP | DT_MNEMONIC, IDC_LABEL, 5, 90,
     60, 8, "~Label"},
    {WC_BUTTON, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, IDC_CHECK, 5, 78, 60, 10,
     "~Check"},
    {WC_BUTTON, WS_VISIBLE | WS_TABSTOP | BS_AUTO3STATE, IDC_THREE, 5, 66, 60, 10, "Three"},
    {WC_BUTTON, WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, IDC_PLAIN, 5, 54, 60, 10, "Plain"},
    {WC_BUTTON, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, IDC_RA, 80, 90, 60, 10,
     "Radio ~A"},
    {WC_BUTTON, WS_VISIBLE | BS_AUTORADIOBUTTON, IDC_RB, 80, 78, 60, 10, "Radio ~B"},
    {WC_BUTTON, WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, IDC_RC, 80, 66, 60, 10, "Radio ~C"},
    {WC_BUTTON, WS_VISIBLE | BS_AUTORADIOBUTTON, IDC_RD, 80, 54, 60, 10, "Radio D"},
    {WC_BUTTON, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, IDC_GO, 5, 5, 40, 14, "~Go"},
    {WC_BUTTON, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, DID_OK, 50, 5, 40, 14, "OK"},
    {WC_BUTTON, kPush, DID_CANCEL, 95, 5, 40, 14, "Cancel"},
};

// Deduces the item count from the array itself, so adding a row to an item table cannot leave its
// template with a stale count.
template <size_t N>
constexpr ULONG Count(const DLGITEMTEMPLATE (&)[N]) {
    return N;
}

const DLGTEMPLATE kAbout{IDD_ABOUT, "About  Test", kDlgStyle, kDlgFlags,          -20,
                         -40,       180,           85,        Count(kAboutItems), kAboutItems};
// A negative position lies left of and below the owner's origin. With base units of 7 by 19, width
// 140 becomes 140 * 7 / 4 = 245 pixels and x -15 becomes -26, as the division drops the fraction
// towards zero.
const DLGTEMPLATE kOptions{
    IDD_OPTIONS, "Test  Options",      kDlgStyle,    kDlgFlags, -15, -112, 140,
    102,         Count(kOptionsItems), kOptionsItems};
const DLGTEMPLATE kControls{IDD_CONTROLS, "Controls",           kDlgStyle,    kDlgFlags, 0, 0, 150,
                            110,          Count(kControlItems), kControlItems};

// Slot 0 counts timer messages, slot 1 mouse button messages. OwnerProc is a plain callback with
// no fixture pointer, so it reaches them through static storage.
std::vector<int>& Counters() {
    static std::vector<int> c(2);
    return c;
}
PFNWP g_frameProc = nullptr;

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_TIMER) {
        ++Counters()[0];
        return nullptr;
    }
    // This counts messages, not clicks: one press and release adds at least two, for the down and
    // the up.
    if ((msg >= WM_BUTTON1DOWN && msg <= WM_BUTTON3DBLCLK) ||
        (msg >= WM_BUTTON1CLICK && msg <= WM_BUTTON3CLICK))
        ++Counters()[1];
    return g_frameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

std::vector<Seen>& DlgLog() {
    static std::vector<Seen> log;
    return log;
}

std::vector<Seen> Only(ULONG msg) {
    std::vector<Seen> out;
    for (const Seen& e : DlgLog())
        if (e.msg == msg) out.push_back(e);
    return out;
}

std::function<MRESULT(HWND, MPARAM, MPARAM)>& OnInitDlg() {
    static std::function<MRESULT(HWND, MPARAM, MPARAM)> f;
    return f;
}

std::function<void(HWND, USHORT)>& OnCommand() {
    static std::function<void(HWND, USHORT)> f;
    return f;
}

MRESULT EXPENTRY RecordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Logged before either hook runs, so the entry exists even when a hook dismisses the dialog.
    if (msg == WM_INITDLG || msg == WM_CONTROL || msg == WM_COMMAND)
        DlgLog().push_back(Seen{hwnd, msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2});
    if (msg == WM_INITDLG && OnInitDlg()) return OnInitDlg()(hwnd, mp1, mp2);
    // With a hook set, the default procedure does not see the command, so the dialog stays up
    // unless the hook dismisses it.
    if (msg == WM_COMMAND && OnCommand()) {
        OnCommand()(hwnd, SHORT1FROMMP(mp1));
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void RegisterTestResources() {
    // Everything the table points to is static, so the pointers stay valid after this function
    // returns.
    static const ULONG palette[16] = {0x000000, 0xCC2222};
    static UCHAR color[32 * 16], andMask[32 * 4], xorMask[32 * 4];
    // At half a byte per pixel, 32 by 32 pixels take 32 * 16 bytes; 0x11 puts palette index 1,
    // 0xCC2222, in both halves.
    for (UCHAR& c : color) c = 0x11;
    static const ICONTEMPLATE icon{1, 32, 32, 16, 16, palette, color, andMask, xorMask};
    static const ICONTEMPLATE* icons[] = {&icon};
    static const DLGTEMPLATE* dialogs[] = {&kAbout, &kOptions, &kControls};
    static const RESOURCETABLE table{"dlgtest", 3, dialogs, 1, icons};
    PmRegisterResources(&table);
}

DialogTest::DialogTest(pm::headless::Options o) : s(o) {
    RegisterTestResources();
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    DlgLog().clear();
    OnInitDlg() = nullptr;
    OnCommand() = nullptr;
    Counters().assign(2, 0);
}

DialogTest::~DialogTest() {
    // Hooks may capture locals of the test body, which are gone by now, so they are dropped before
    // the queue is destroyed.
    OnInitDlg() = nullptr;
    OnCommand() = nullptr;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

HWND DialogTest::Owner(LONG x, LONG y) {
    // The last field is the resource id under which FCF_ICON finds the icon, so the resources must
    // be registered before this.
    FRAMECDATA fcd{sizeof(FRAMECDATA), kFrameFlags, 0, 1};
    owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Monitor", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP,
                            1, &fcd, nullptr);
    // Subclassing comes before sizing, showing and the timer, so OwnerProc sees the messages these
    // cause.
    g_frameProc = WinSubclassWindow(owner, OwnerProc);
    WinSetWindowPos(owner, HWND_TOP, x, y, 167, 22, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    WinStartTimer(hab, owner, 1, 1000);
    s.runUntilIdle();
    return owner;
}

int DialogTest::ownerTicks() const {
    return Counters()[0];
}
int DialogTest::ownerMouse() const {
    return Counters()[1];
}

HWND DialogTest::Load(USHORT id) {
    if (!owner) Owner();
    HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, RecordingDlgProc, NULLHANDLE, id, nullptr);
    s.runUntilIdle();
    return dlg;
}

void DialogTest::Click(HWND dlg, USHORT id) {
    const POINTL c = s.centreOf(Item(dlg, id));
    s.click(1, c.x, c.y);
    s.runUntilIdle();
}

USHORT DialogTest::Check(HWND dlg, USHORT id) {
    // The result is 0 for unchecked, 1 for checked and 2 for the indeterminate state of a
    // three-state button.
    return SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, MPVOID, MPVOID));
}

}  // namespace dlgtest
