/*
 * Records the messages that reach a test's frames and passes them on. Frame() registers the
 * resources, creates a frame and subclasses it; RecordingProc then logs each message before
 * handing it to the procedure kept by Passed(). Both the log and that procedure are shared by all
 * frames and outlive a test, so a test empties the log itself.
 */
#include "fixture.h"

namespace coretest {

std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}

PFNWP& Passed() {
    static PFNWP p = nullptr;
    return p;
}

MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Log().push_back(Received{hwnd, msg, mp1, mp2});
    // Covers messages that arrive before Frame() has stored the former procedure.
    return Passed() ? Passed()(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int Count(ULONG msg) {
    int n = 0;
    for (const Received& r : Log()) n += r.msg == msg;
    return n;
}

void RegisterTestIcon() {
    static const ULONG palette[16] = {0x000000, 0xCC2222, 0x22CC22, 0x2222CC};
    static UCHAR color[32 * 16], andMask[32 * 4], xorMask[32 * 4];
    for (UCHAR& c : color) c = 0x11;
    static const ICONTEMPLATE icon{1, 32, 32, 16, 16, palette, color, andMask, xorMask};
    static const ICONTEMPLATE* icons[] = {&icon};
    static const DLGITEMTEMPLATE ok[] = {{WC_BUTTON,
                                          WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT,
                                          DID_OK, 5, 5, 40, 14, "~OK"}};
    static const DLGTEMPLATE box{
        kTestDialog, "Box", FS_DLGBORDER, FCF_TITLEBAR | FCF_DLGBORDER, 0, 0, 50, 24, 1, ok};
    static const DLGTEMPLATE* dialogs[] = {&box};
    static const RESOURCETABLE table{"coretest", 1, dialogs, 1, icons};
    PmRegisterResources(&table);
}

HWND CoreTest::Frame(const char* title, ULONG fcf, LONG x, LONG y, LONG cx, LONG cy, HWND owner) {
    RegisterTestIcon();
    FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, 0, 1};
    // Created without size or visibility, so that sizing, showing and activation happen after
    // subclassing and are logged.
    HWND f = WinCreateWindow(HWND_DESKTOP, WC_FRAME, title, 0, 0, 0, 0, 0, owner, HWND_TOP, 1, &fcd,
                             nullptr);
    Passed() = WinSubclassWindow(f, RecordingProc);
    WinSetWindowPos(f, HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    s.runUntilIdle();
    return f;
}

}  // namespace coretest
