/*
 * shell.h - the title-bar monitor shell that both programs are built from: start-up and
 * loop, system menu, placement, settings record, frame procedure and dialogs.
 *
 * The shell is compiled once per program with that program's folder on the include
 * path, so "program.h" is the program's own configuration: its names and texts, its
 * INIDATA, and the handlers declared at the end of this file, which each program
 * defines. Everything in which the two programs differ lives there.
 */
#ifndef SHELL_SHELL_H
#define SHELL_SHELL_H

#include "program.h"
#include "shell/ids.h"

/* Room for any title either program writes, and for the width sample. */
#define CCHTITLE 40
#define CCHSAMPLE 48

/* How the frame procedure treats a message (one row of a program's dispatch table). */
#define FR_BEFORE 1  /* the action, then DefaultFrameProc; its result */
#define FR_AFTER 2   /* DefaultFrameProc, then the action; DefaultFrameProc's result */
#define FR_INSTEAD 3 /* the action; 0 if it took the message, else DefaultFrameProc's */

/* An action of the frame procedure: TRUE when it took the message. */
typedef BOOL (*PFNFRAMEACTION)(HWND hwnd, MPARAM mp1);

typedef struct _FRAMEROUTE {
    ULONG msg;
    USHORT usRoute;
    PFNFRAMEACTION pfnAction;
} FRAMEROUTE;

/* Globals of the shell. */
extern HWND hwndFrame;
extern HWND hwndTitleBar;
extern PFNWP DefaultFrameProc;
extern INIDATA ini;
extern USHORT bRestoreFlag;

/* Every global of the program put back as a fresh process starts with it, so that one
 * process may run main more than once (a test binary does, test after test). */
VOID ResetGlobals(VOID);
VOID ResetSettings(VOID);

/* The system menu. */
VOID ReviseSystemMenu(VOID);

/* Placement: the whole step, and the rule it applies to a measured frame rectangle. */
VOID SetFramePosition(PRECTL prcl);
VOID PlaceFrame(PRECTL prcl, const RECTL* prclDisplay, BOOL fSaved, LONG xPos, LONG yPos);
/* The same rule on the monitor it picks (QDR_WINDOW for a saved position, else QDR_PRIMARY). */
VOID PlaceOnDisplay(PRECTL prcl, BOOL fSaved, LONG xPos, LONG yPos);

/* The settings record. */
USHORT GetIniInfo(VOID);
VOID StoreIniInfo(VOID);
/* The frame's position on this desktop: the record's in pixels, else kept beside it. */
BOOL GetFramePos(BOOL fRead, PPOINTL pptl);
VOID SetFramePos(LONG x, LONG y, BOOL fStore);
/* The window manager's state of the frame, kept beside the record. */
VOID RestoreManagerState(VOID);
VOID StoreManagerState(VOID);

/* The frame procedure and the actions it shares between the programs. */
MRESULT EXPENTRY NewFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL ExitStep(HWND hwnd, MPARAM mp1);
BOOL HiliteTitleBar(HWND hwnd, MPARAM mp1);
BOOL FrameCommand(HWND hwnd, MPARAM mp1);
BOOL OpenOptions(HWND hwnd, MPARAM mp1);
BOOL KeepFrameOnDisplay(HWND hwnd, MPARAM mp1);

/* Dialogs. */
MRESULT EXPENTRY AboutProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY HelpProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY OptionsProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

/* ---- What each program supplies (its program.h gives the names and texts). ---------
 * SZ_APPNAME        application name in the profile and in the menu and error texts
 * SZ_INITIALTITLE   the frame's text until the first tick
 * DISPLAYCHOICE     the field of ini that holds the display choice
 * PFN_MERGEINI      how a store of the record settles it with the one stored, or NULL
 */
extern const FRAMEROUTE aFrameRoutes[];
extern const ULONG cFrameRoutes;
extern const RESOURCETABLE ProgramResources;

/* The program's own globals, as a fresh process starts with them (see ResetGlobals). */
VOID ResetProgramGlobals(VOID);
/* The defaults of a record that could not be read, and what the record read means. */
VOID IniInfoRead(BOOL fRead);
/* The text whose width sizes the frame, into a buffer of CCHSAMPLE characters. */
VOID MakeSampleText(PSZ pszSample);
/* A notification from one of the Options dialog's display radio buttons: TRUE if it
 * was one of them. */
BOOL DisplayChoice(USHORT idControl);

#endif /* SHELL_SHELL_H */
