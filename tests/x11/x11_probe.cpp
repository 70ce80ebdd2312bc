// A small program on the X11 driver for the end-to-end scripts: a title-bar-only frame
// with an icon whose title counts the seconds; with "msgbox" the timer-failure message
// box the programs show, drawn by the real driver in front of it; with "metrics" the
// font figures dialog units come from, so scripts can find controls on the screen. Like
// the programs, it comes onto a screen reader's bus when the session has one.
#include <cstdio>
#include <cstring>

#include "pm/a11y/atspi.h"
#include "pm/win/a11y.h"
#include "pm/win/driver.h"
#include "pm/pm.h"

namespace {

constexpr USHORT kIconId = 1;

// A 32 by 32 icon: a filled disc with a ring, the corners transparent.
UCHAR g_color[32 * 16];
UCHAR g_and[32 * 4];
UCHAR g_xor[32 * 4];
const ULONG g_palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                             0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                             0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
const ICONTEMPLATE g_icon = {kIconId, 32, 32, 0, 0, g_palette, g_color, g_and, g_xor};
const ICONTEMPLATE* const g_icons[] = {&g_icon};
const RESOURCETABLE g_table = {"x11probe", 0, nullptr, 1, g_icons};
PM_RESOURCES(g_table);

void MakeIcon() {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = 2 * x - 31, dy = 2 * y - 31, d2 = dx * dx + dy * dy;
            const bool in = d2 <= 31 * 31;
            const int colour = d2 > 26 * 26 ? 4 : d2 > 6 * 6 ? 15 : 9;
            if (!in) g_and[y * 4 + x / 8] |= static_cast<UCHAR>(0x80 >> (x % 8));
            UCHAR& c = g_color[y * 16 + x / 2];
            c = static_cast<UCHAR>(x % 2 ? (c & 0xF0) | colour : (c & 0x0F) | (colour << 4));
        }
}

PFNWP g_defaultFrameProc;
int g_ticks;

MRESULT EXPENTRY ProbeFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_TIMER) {
        char text[32];
        std::snprintf(text, sizeof(text), "Probe %d", ++g_ticks);
        WinSetWindowText(hwnd, text);
        return 0;
    }
    return g_defaultFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main(int argc, char** argv) {
    const bool msgbox = argc > 1 && std::strcmp(argv[1], "msgbox") == 0;
    if (argc > 1 && std::strcmp(argv[1], "metrics") == 0) {
        HAB hab = WinInitialize(0);
        const pm::FontInfo fi = pm::CurrentDriver().font();
        std::printf("%d %d\n", pm::CurrentDriver().aveCharWidth(), fi.height());
        WinTerminate(hab);
        return 0;
    }
    MakeIcon();
    pm::SetAccessibilityFactory(&pm::a11y::OpenAtspiBridge);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    FRAMECDATA fcd = {sizeof(FRAMECDATA),
                      FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_ICON, 0,
                      kIconId};
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Probe Frame", 0, 0, 0, 0, 0, NULLHANDLE,
                                 HWND_TOP, 1, &fcd, nullptr);
    g_defaultFrameProc = WinSubclassWindow(frame, ProbeFrameProc);
    RECTL r = {0, 0, 200, 0};
    WinCalcFrameRect(frame, &r, FALSE);
    const LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    WinSetWindowPos(frame, HWND_TOP, (cxScreen - r.xRight) / 2, (cyScreen - r.yTop) / 2, r.xRight,
                    r.yTop + 1, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    if (msgbox) {
        WinMessageBox(HWND_DESKTOP, frame,
                      "TARVEL cannot be initialized because too many timers are already running. "
                      "Close some applications to free system resources.",
                      "Error initializing  TARVEL", 0, MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
    } else {
        WinStartTimer(hab, frame, 1, 1000);
        QMSG qmsg;
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
        WinStopTimer(hab, frame, 1);
    }
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    std::printf("probe ended\n");
    return 0;
}
