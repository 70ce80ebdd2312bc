/*
 * dialogs.cpp - About, Help and the shared part of Options. Every setting acts the
 * moment its control is clicked; OK and Cancel only close the dialog.
 */
#include "shell/shell.h"

#define CHECK_INDETERMINATE 2

MRESULT EXPENTRY AboutProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) == DID_OK || SHORT1FROMMP(mp1) == DID_CANCEL) {
                WinDismissDlg(hwndDlg, TRUE);
                return 0;
            }
            break;
    }
    return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}

MRESULT EXPENTRY HelpProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return AboutProc(hwndDlg, msg, mp1, mp2);
}

/* While Restore is set the position box shows neither state: nothing will be kept. */
static VOID ShowSavePos(HWND hwndDlg) {
    USHORT usState = bRestoreFlag ? CHECK_INDETERMINATE : ini.fSavePos;

    WinSendDlgItemMsg(hwndDlg, IDC_SAVEPOS, BM_SETCHECK, MPFROMSHORT(usState), 0);
}

MRESULT EXPENTRY OptionsProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            /* The stored choice is used as it is: one that names no radio button leaves
             * both clear. */
            WinSendDlgItemMsg(hwndDlg, DISPLAYCHOICE, BM_SETCHECK, MPFROMSHORT(1), 0);
            ShowSavePos(hwndDlg);
            WinSendDlgItemMsg(hwndDlg, IDC_RESTORE, BM_SETCHECK, MPFROMSHORT(bRestoreFlag), 0);
            return 0;

        case WM_CONTROL:
            switch (SHORT1FROMMP(mp1)) {
                case IDC_SAVEPOS:
                    if (!bRestoreFlag) {
                        ini.fSavePos = ini.fSavePos ? 0 : 1;
                        ShowSavePos(hwndDlg);
                    }
                    return 0;
                case IDC_RESTORE:
                    bRestoreFlag = bRestoreFlag ? 0 : 1;
                    ShowSavePos(hwndDlg);
                    return 0;
                default:
                    if (DisplayChoice(SHORT1FROMMP(mp1))) return 0;
                    break;
            }
            break;

        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK:
                case DID_CANCEL:
                    WinDismissDlg(hwndDlg, TRUE);
                    return 0;
                case IDC_ABOUT:
                    WinDlgBox(HWND_DESKTOP, hwndDlg, AboutProc, 0, IDD_ABOUT, NULL);
                    return 0;
                case IDC_HELP:
                    WinDlgBox(HWND_DESKTOP, hwndDlg, HelpProc, 0, IDD_HELP, NULL);
                    return 0;
            }
            break;
    }
    return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
