/*
 * ids.h - identifiers and template styles shared by both monitors: the system-menu
 * commands, the dialog templates and their common controls, the timer and the icon.
 * Included by the shell and by each program's resources.
 */
#ifndef SHELL_IDS_H
#define SHELL_IDS_H

#include "pm/pm.h"

#define ID_TIMER 1
#define ID_RESOURCES 1

#define IDM_ABOUT 88
#define IDM_OPTIONS 89

#define IDD_ABOUT 1
#define IDD_OPTIONS 2
#define IDD_HELP 3

#define IDC_ABOUT 3
#define IDC_HELP 4
#define IDC_RESTORE 15
#define IDC_SAVEPOS 16

/* The kinds of control the templates are made of. */
#define STY_DIALOG (WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER)
#define FCF_DIALOG (FCF_TITLEBAR | FCF_DLGBORDER)
#define STY_CENTRETEXT (WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER)
#define STY_LEFTTEXT (WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP)
#define STY_ICON (WS_VISIBLE | SS_ICON)
#define STY_GROUPBOX (WS_VISIBLE | WS_GROUP | SS_GROUPBOX)
#define STY_DEFPUSHBUTTON (WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT)
#define STY_PUSHBUTTON (WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON)
#define STY_3STATE (WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_3STATE)
#define STY_AUTOCHECKBOX (WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX)
#define STY_AUTORADIO (WS_VISIBLE | BS_AUTORADIOBUTTON)

/* The icon control names icon resource 1. */
#define SZ_ICONRESOURCE "#1"

#endif /* SHELL_IDS_H */
