/*
 * pmwin.h - windows: the anchor block and message queue, timers, window classes and
 * styles, messages, frames and their controls, menus, buttons and statics, dialogs and
 * their templates, the message box, presentation spaces and text measurement.
 *
 * Coordinates are screen pixels with the origin at the lower-left corner and y growing
 * upwards. A window's position is its lower-left corner relative to its parent.
 * Texts are code page 437; a tilde in a menu or control text marks the mnemonic.
 */
#ifndef PM_PMWIN_H
#define PM_PMWIN_H

#include "pm/pmdef.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The queue. ------------------------------------------------------------------ */
typedef struct _QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
} QMSG, *PQMSG;

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

/* ---- Special windows. ------------------------------------------------------------ */
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

/* ---- Window classes (predefined). ------------------------------------------------ */
#define WC_FRAME ((PCSZ)(uintptr_t)0xffff0001u)
#define WC_COMBOBOX ((PCSZ)(uintptr_t)0xffff0002u)
#define WC_BUTTON ((PCSZ)(uintptr_t)0xffff0003u)
#define WC_MENU ((PCSZ)(uintptr_t)0xffff0004u)
#define WC_STATIC ((PCSZ)(uintptr_t)0xffff0005u)
#define WC_ENTRYFIELD ((PCSZ)(uintptr_t)0xffff0006u)
#define WC_LISTBOX ((PCSZ)(uintptr_t)0xffff0007u)
#define WC_SCROLLBAR ((PCSZ)(uintptr_t)0xffff0008u)
#define WC_TITLEBAR ((PCSZ)(uintptr_t)0xffff0009u)

/* Class styles for WinRegisterClass. */
#define CS_MOVENOTIFY 0x00000001u
#define CS_SIZEREDRAW 0x00000004u
#define CS_HITTEST 0x00000008u
#define CS_PUBLIC 0x00000010u
#define CS_FRAME 0x00000020u
#define CS_CLIPCHILDREN 0x20000000u
#define CS_CLIPSIBLINGS 0x10000000u
#define CS_PARENTCLIP 0x08000000u
#define CS_SAVEBITS 0x04000000u
#define CS_SYNCPAINT 0x02000000u

/* ---- Window styles. -------------------------------------------------------------- */
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_PARENTCLIP 0x08000000u
#define WS_SAVEBITS 0x04000000u
#define WS_SYNCPAINT 0x02000000u
#define WS_MINIMIZED 0x01000000u
#define WS_MAXIMIZED 0x00800000u
#define WS_ANIMATE 0x00400000u
#define WS_GROUP 0x00010000u
#define WS_TABSTOP 0x00020000u
#define WS_MULTISELECT 0x00040000u

/* Frame styles. */
#define FS_ICON 0x00000001u
#define FS_ACCELTABLE 0x00000002u
#define FS_SHELLPOSITION 0x00000004u
#define FS_TASKLIST 0x00000008u
#define FS_NOBYTEALIGN 0x00000010u
#define FS_NOMOVEWITHOWNER 0x00000020u
#define FS_SYSMODAL 0x00000040u
#define FS_DLGBORDER 0x00000080u
#define FS_BORDER 0x00000100u
#define FS_SCREENALIGN 0x00000200u
#define FS_MOUSEALIGN 0x00000400u
#define FS_SIZEBORDER 0x00000800u

/* Frame creation flags (FRAMECDATA.flCreateFlags). */
#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_MENU 0x00000004u
#define FCF_SIZEBORDER 0x00000008u
#define FCF_MINBUTTON 0x00000010u
#define FCF_MAXBUTTON 0x00000020u
#define FCF_MINMAX 0x00000030u
#define FCF_VERTSCROLL 0x00000040u
#define FCF_HORZSCROLL 0x00000080u
#define FCF_DLGBORDER 0x00000100u
#define FCF_BORDER 0x00000200u
#define FCF_SHELLPOSITION 0x00000400u
#define FCF_TASKLIST 0x00000800u
#define FCF_NOBYTEALIGN 0x00001000u
#define FCF_NOMOVEWITHOWNER 0x00002000u
#define FCF_ICON 0x00004000u

#pragma pack(push, 2)
typedef struct _FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags;
    USHORT hmodResources;
    USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;
#pragma pack(pop)

/* Frame control identifiers. */
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

/* Dialog identifiers. */
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xffff

/* ---- Messages. ------------------------------------------------------------------- */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000A
#define WM_QUERYWINDOWPARAMS 0x000B
#define WM_HITTEST 0x000C
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_SETSELECTION 0x0010
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_MATCHMNEMONIC 0x003D
#define WM_MOUSEFIRST 0x0070
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_MOUSELAST 0x0079
#define WM_CHAR 0x007A
#define WM_BUTTON1MOTIONSTART 0x0411
#define WM_BUTTON1MOTIONEND 0x0412
#define WM_BUTTON1CLICK 0x0413
#define WM_BUTTON2MOTIONSTART 0x0414
#define WM_BUTTON2MOTIONEND 0x0415
#define WM_BUTTON2CLICK 0x0416
#define WM_BUTTON3MOTIONSTART 0x0417
#define WM_BUTTON3MOTIONEND 0x0418
#define WM_BUTTON3CLICK 0x0419
#define WM_USER 0x1000

/* WM_COMMAND / WM_SYSCOMMAND sources (low word of mp2). */
#define CMDSRC_OTHER 0
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3

/* WM_CHAR: mp1 = MPFROMSH2CH(fs, repeat, scancode), mp2 = MPFROM2SHORT(chr, vkey). */
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_ENTER 0x1E
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F10 0x29

/* Hit-test results (WM_HITTEST, low word of mp2 of mouse messages). */
#define HT_NORMAL 0
#define HT_TRANSPARENT (-1)
#define HT_DISCARD (-2)
#define HT_ERROR (-3)

/* WM_QUERYDLGCODE results. */
#define DLGC_ENTRYFIELD 0x0001
#define DLGC_RADIOBUTTON 0x0002
#define DLGC_CHECKBOX 0x0004
#define DLGC_PUSHBUTTON 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_STATIC 0x0020
#define DLGC_SCROLLBAR 0x0040
#define DLGC_BUTTON 0x0080
#define DLGC_TABONCLICK 0x0100
#define DLGC_MENU 0x0200

/* ---- System commands (menu ids of the system menu). ------------------------------ */
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008
#define SC_TASKMANAGER 0x8011
#define SC_HIDE 0x802A

/* ---- Menus. ---------------------------------------------------------------------- */
typedef struct _MENUITEM {
    SHORT iPosition;
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
} MENUITEM, *PMENUITEM;

#define MIT_END ((SHORT)-1)
#define MIT_NONE ((SHORT)-1)
#define MIT_MEMERROR ((SHORT)-1)
#define MIT_ERROR ((SHORT)-1)
#define MIT_FIRST ((SHORT)-2)
#define MIT_LAST ((SHORT)-3)

#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BREAK 0x0400

#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

#define MS_ACTIONBAR 0x00000001u
#define MS_TITLEBUTTON 0x00000002u
#define MS_VERTICALFLIP 0x00000004u

#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189
#define MM_QUERYSELITEMID 0x018A
#define MM_QUERYITEMTEXT 0x018B
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMTEXT 0x018E
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191
#define MM_SETITEMATTR 0x0192
#define MM_ISITEMVALID 0x0193
#define MM_QUERYITEMRECT 0x0194

/* ---- Title bar. ------------------------------------------------------------------ */
#define TBM_SETHILITE 0x01E3
#define TBM_QUERYHILITE 0x01E4

/* ---- Buttons. -------------------------------------------------------------------- */
#define BS_PUSHBUTTON 0x0000u
#define BS_CHECKBOX 0x0001u
#define BS_AUTOCHECKBOX 0x0002u
#define BS_RADIOBUTTON 0x0003u
#define BS_AUTORADIOBUTTON 0x0004u
#define BS_3STATE 0x0005u
#define BS_AUTO3STATE 0x0006u
#define BS_USERBUTTON 0x0007u
#define BS_PRIMARYSTYLES 0x000Fu
#define BS_HELP 0x0100u
#define BS_SYSCOMMAND 0x0200u
#define BS_DEFAULT 0x0400u
#define BS_NOPOINTERFOCUS 0x0800u

#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

#define BN_CLICKED 1
#define BN_DBLCLICKED 2

/* ---- Static controls and text drawing. ------------------------------------------- */
#define SS_TEXT 0x0001u
#define SS_GROUPBOX 0x0002u
#define SS_ICON 0x0003u
#define SS_BITMAP 0x0004u
#define SS_FGNDRECT 0x0005u
#define SS_HALFTONERECT 0x0006u
#define SS_BKGNDRECT 0x0007u
#define SS_FGNDFRAME 0x0008u
#define SS_HALFTONEFRAME 0x0009u
#define SS_BKGNDFRAME 0x000Au
#define SS_SYSICON 0x000Bu
#define SS_AUTOSIZE 0x0040u

#define DT_LEFT 0x0000u
#define DT_QUERYEXTENT 0x0002u
#define DT_UNDERSCORE 0x0010u
#define DT_STRIKEOUT 0x0020u
#define DT_TEXTATTRS 0x0040u
#define DT_EXTERNALLEADING 0x0080u
#define DT_CENTER 0x0100u
#define DT_RIGHT 0x0200u
#define DT_TOP 0x0000u
#define DT_VCENTER 0x0400u
#define DT_BOTTOM 0x0800u
#define DT_HALFTONE 0x1000u
#define DT_MNEMONIC 0x2000u
#define DT_WORDBREAK 0x4000u
#define DT_ERASERECT 0x8000u

/* ---- Message box. ---------------------------------------------------------------- */
#define MB_OK 0x0000u
#define MB_OKCANCEL 0x0001u
#define MB_RETRYCANCEL 0x0002u
#define MB_ABORTRETRYIGNORE 0x0003u
#define MB_YESNO 0x0004u
#define MB_YESNOCANCEL 0x0005u
#define MB_CANCEL 0x0006u
#define MB_ENTER 0x0007u
#define MB_ENTERCANCEL 0x0008u
#define MB_NOICON 0x0000u
#define MB_ICONQUESTION 0x0010u
#define MB_ICONEXCLAMATION 0x0020u
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x0030u
#define MB_INFORMATION MB_ICONASTERISK
#define MB_ICONHAND 0x0040u
#define MB_ERROR MB_ICONHAND
#define MB_DEFBUTTON1 0x0000u
#define MB_DEFBUTTON2 0x0100u
#define MB_DEFBUTTON3 0x0200u
#define MB_APPLMODAL 0x0000u
#define MB_SYSTEMMODAL 0x1000u
#define MB_HELP 0x2000u
#define MB_MOVEABLE 0x4000u

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_ENTER 9
#define MBID_ERROR 0xffff

/* ---- WinSetWindowPos flags. ------------------------------------------------------ */
#define SWP_SIZE 0x0001u
#define SWP_MOVE 0x0002u
#define SWP_ZORDER 0x0004u
#define SWP_SHOW 0x0008u
#define SWP_HIDE 0x0010u
#define SWP_NOREDRAW 0x0020u
#define SWP_NOADJUST 0x0040u
#define SWP_ACTIVATE 0x0080u
#define SWP_DEACTIVATE 0x0100u

/* ---- WinQueryWindow. ------------------------------------------------------------- */
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8

/* WinQueryWindowULong / WinSetWindowULong / WinQueryWindowUShort indexes. */
#define QWL_USER 0
#define QWL_STYLE (-2)
#define QWS_ID (-1)

/* ---- System values (WinQuerySysValue). ------------------------------------------- */
#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_CXMOTIONSTART 8
#define SV_CYMOTIONSTART 9
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CYMENU 43

/* ---- Monitors and the window manager's state (this platform's own). ------------- */
/* WinQueryDisplayRect: which monitor. */
#define QDR_PRIMARY 0 /* the primary monitor */
#define QDR_WINDOW 1  /* the one showing most of the window given, else the nearest */

/* Posted to every top-level frame when the monitors change (one goes away, the screen is
 * resized). By default a dialog comes back onto a monitor by the rule it was opened by; a
 * frame's own procedure puts the frame back by its own placement rule. */
#define WM_DISPLAYCHANGED 0x0F00

/* WinQueryManagerState / WinSetManagerState: what the window manager keeps of a frame
 * beyond its place, as the user set it through the manager's own menu or keys. */
#define MGS_ABOVE 0x0001  /* above other windows */
#define MGS_BELOW 0x0002  /* below other windows */
#define MGS_STICKY 0x0004 /* on every workspace */

/* ---- Presentation spaces, text measurement and drawing. -------------------------- */
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
#define TXTBOX_COUNT 5

typedef struct _FONTMETRICS {
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lMaxBaselineExt; /* line height: ascender + descender */
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmHeight;
    LONG lInternalLeading;
    LONG lExternalLeading;
} FONTMETRICS, *PFONTMETRICS;

/* Colours are 0xRRGGBB, or one of the system colours below, which follow the theme. */
#define SYSCLR_WINDOW (-1)
#define SYSCLR_WINDOWTEXT (-2)
#define SYSCLR_DIALOGBACKGROUND (-3)
#define SYSCLR_BUTTONLIGHT (-4)
#define SYSCLR_BUTTONMIDDLE (-5)
#define SYSCLR_BUTTONDARK (-6)
#define SYSCLR_ACTIVETITLE (-7)
#define SYSCLR_ACTIVETITLETEXT (-8)
#define SYSCLR_INACTIVETITLE (-9)
#define SYSCLR_INACTIVETITLETEXT (-10)
#define SYSCLR_MENU (-11)
#define SYSCLR_MENUTEXT (-12)
#define SYSCLR_MENUHILITEBGND (-13)
#define SYSCLR_MENUHILITE (-14)
#define SYSCLR_MENUDISABLEDTEXT (-15)
#define SYSCLR_WINDOWFRAME (-16)
#define SYSCLR_ACTIVEBORDER (-17)
#define SYSCLR_INACTIVEBORDER (-18)
#define SYSCLR_BUTTONDEFAULT (-19)
#define SYSCLR_HILITEBACKGROUND (-20)
#define SYSCLR_HILITEFOREGROUND (-21)
#define SYSCLR_FOCUS (-22)

#define CLR_BLACK 0x000000
#define CLR_WHITE 0xFFFFFF

/* WinDrawBorder flags. */
#define DB_PATCOPY 0x0000u
#define DB_INTERIOR 0x0008u
#define DB_AREAATTRS 0x0200u
#define DB_RAISED 0x0400u
#define DB_DEPRESSED 0x0800u

/* GpiBox controls. */
#define DRO_FILL 1
#define DRO_OUTLINE 2
#define DRO_OUTLINEFILL 3

/* WinDrawPointer flags. */
#define DP_NORMAL 0x0000u
#define DP_HALFTONED 0x0001u

/* ---- Resources: what a program links in as its own (templates and icons). -------- */
typedef struct _DLGITEMTEMPLATE {
    PCSZ pszClass; /* WC_STATIC, WC_BUTTON, ... */
    ULONG flStyle;
    SHORT id;
    SHORT x, y, cx, cy; /* dialog units, relative to the dialog's lower-left corner */
    PCSZ pszText;       /* for SS_ICON: "#n" names icon resource n */
} DLGITEMTEMPLATE, *PDLGITEMTEMPLATE;

typedef struct _DLGTEMPLATE {
    USHORT id;
    PCSZ pszTitle;
    ULONG flStyle;       /* WS_* | FS_* of the dialog frame */
    ULONG flCreateFlags; /* FCF_* */
    SHORT x, y, cx, cy;  /* dialog units, relative to the owner's lower-left corner */
    ULONG cItems;
    const DLGITEMTEMPLATE* pItems;
} DLGTEMPLATE, *PDLGTEMPLATE;

/* A 32 by 32 (or other size) icon in pointer form: a 16-colour image with a pair of
 * one-bit masks. Rows run top to bottom; bit 7 of a mask byte is the leftmost pixel.
 * AND 1, XOR 0: transparent. AND 0, XOR 0: the image's pixel. AND 1, XOR 1: inverts
 * what lies below. AND 0, XOR 1: the image's pixel too. */
typedef struct _ICONTEMPLATE {
    USHORT id;
    USHORT cx, cy;
    USHORT xHotspot, yHotspot;
    const ULONG* pPalette; /* 16 colours, 0xRRGGBB */
    const UCHAR* pColor;   /* 4 bits a pixel, cx/2 bytes a row, high nibble first */
    const UCHAR* pAndMask; /* 1 bit a pixel, cx/8 bytes a row */
    const UCHAR* pXorMask; /* 1 bit a pixel, cx/8 bytes a row */
} ICONTEMPLATE, *PICONTEMPLATE;

typedef struct _RESOURCETABLE {
    PCSZ pszProgram; /* the program's name, used for the window class in the desktop */
    ULONG cDialogs;
    const DLGTEMPLATE* const* ppDialogs;
    ULONG cIcons;
    const ICONTEMPLATE* const* ppIcons;
} RESOURCETABLE, *PRESOURCETABLE;

/* Registers a program's resources; PM_RESOURCES(table) does it when the program loads. */
BOOL APIENTRY PmRegisterResources(const RESOURCETABLE* pTable);
#ifdef __cplusplus
#define PM_RESOURCES(table) \
    static const BOOL pm_resources_registered_ = PmRegisterResources(&(table))
#endif

/* ---- Functions. ------------------------------------------------------------------ */

/* Anchor block and queue. */
HAB APIENTRY WinInitialize(ULONG flOptions);
BOOL APIENTRY WinTerminate(HAB hab);
HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast,
                         ULONG fl);
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* Timers. */
ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

/* Windows. */
BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               ULONG cbWindowData);
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                              LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                              ULONG id, PVOID pCtlData, PVOID pPresParams);
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id);
HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);
BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG APIENTRY WinQueryWindowTextLength(HWND hwnd);
ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                              ULONG fl);
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prcl); /* (0, 0, cx, cy) */
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd);
BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);
/* The screen rectangle of a monitor (QDR_*); with QDR_WINDOW, of a window that would
 * stand at (x, y) with the size cx by cy. One monitor: the whole screen. */
BOOL APIENTRY WinQueryDisplayRect(HWND hwndDesktop, ULONG fl, LONG x, LONG y, LONG cx, LONG cy,
                                  PRECTL prclDisplay);
/* MGS_* flags of a top-level frame; set before the frame is first shown, they are part of
 * its first showing. */
ULONG APIENTRY WinQueryManagerState(HWND hwndFrame);
BOOL APIENTRY WinSetManagerState(HWND hwndFrame, ULONG flState);
/* The profile key under which a program keeps its frame's position on this desktop apart
 * from the one its settings record holds, or NULL where that one serves. A position in
 * character cells (a terminal) means nothing in screen pixels, nor the other way round,
 * so a desktop in cells names a key of its own. */
PCSZ APIENTRY WinQueryPositionKey(HWND hwndDesktop);
BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop);
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop);
BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryCapture(HWND hwndDesktop);

/* Painting. */
BOOL APIENTRY WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL APIENTRY WinEndPaint(HPS hps);
HPS APIENTRY WinGetPS(HWND hwnd);
BOOL APIENTRY WinReleasePS(HPS hps);
BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2,
                              PPOINTL aptlPoints);
BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
LONG APIENTRY GpiSetColor(HPS hps, LONG lColor);
BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptl);
LONG APIENTRY GpiLine(HPS hps, PPOINTL pptlEndPoint);
LONG APIENTRY GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString);
BOOL APIENTRY WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore,
                          LONG clrBack, ULONG flCmd);
BOOL APIENTRY WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore,
                            LONG clrBack, ULONG flCmd);
HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs);

/* Dialogs and message box. */
ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams);
HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams);
ULONG APIENTRY WinProcessDlg(HWND hwndDlg);
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                             ULONG idWindow, ULONG flStyle);

#ifdef __cplusplus
}
#endif

#endif /* PM_PMWIN_H */
