/*
 * sysmenu.cpp - the system menu without restore, size, hide, minimise and maximise, and
 * with the program's About and Options entries below two separators.
 */
#include "shell/shell.h"

// Edits the frame's system menu in place: it finds the pull-down behind the menu's first item,
// deletes the commands listed here by identifier, then appends the entries of the two tables
// below.
static const USHORT ausDeleted[] = {SC_RESTORE, SC_SIZE, SC_HIDE, SC_MINIMIZE, SC_MAXIMIZE};

static const MENUITEM amiInserted[] = {
    {MIT_END, MIS_SEPARATOR, 0, 0, NULLHANDLE, 0},
    {MIT_END, MIS_SEPARATOR, 0, 0, NULLHANDLE, 0},
    {MIT_END, MIS_TEXT, 0, IDM_ABOUT, NULLHANDLE, 0},
    {MIT_END, MIS_TEXT, 0, IDM_OPTIONS, NULLHANDLE, 0},
};

// Paired with amiInserted by index, so both need the same length and order; separators have no
// text.
static PCSZ apszInserted[] = {NULL, NULL, "~About  " SZ_APPNAME, SZ_APPNAME "  ~Options"};

// Needs hwndFrame, so main calls it after creating the frame.
VOID ReviseSystemMenu(VOID) {
    HWND hwndSysMenu;
    HWND hwndPullDown;
    MENUITEM mi = {0, 0, 0, 0, NULLHANDLE, 0};
    USHORT idFirst;
    ULONG i;

    hwndSysMenu = WinWindowFromID(hwndFrame, FID_SYSMENU);
    // MM_QUERYITEM takes an identifier, not a position, so position 0 is translated first.
    idFirst = SHORT1FROMMR(WinSendMsg(hwndSysMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0));
    WinSendMsg(hwndSysMenu, MM_QUERYITEM, MPFROM2SHORT(idFirst, FALSE), MPFROMP(&mi));
    hwndPullDown = mi.hwndSubMenu;

    for (i = 0; i < sizeof(ausDeleted) / sizeof(ausDeleted[0]); i++)
        WinSendMsg(hwndPullDown, MM_DELETEITEM, MPFROM2SHORT(ausDeleted[i], FALSE), 0);
    // Each entry goes in at MIT_END, so table order becomes menu order.
    for (i = 0; i < sizeof(amiInserted) / sizeof(amiInserted[0]); i++)
        WinSendMsg(hwndPullDown, MM_INSERTITEM, MPFROMP(&amiInserted[i]), MPFROMP(apszInserted[i]));
}
