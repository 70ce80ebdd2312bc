/*
 * uptime.cpp - TARVEL's figure: the whole seconds since boot, and the duration text
 * ("2 Days  3:04") it is shown as.
 */
#include <string.h>

#include "shell/shell.h"

/* The counter as the last query that succeeded read it. */
static ULONGLONG ullLastMs;

VOID ResetUptime(VOID) {
    ullLastMs = 0;
}

/* The 8-byte form of the counter: the 4-byte one wraps after 49 days 17 hours. A query
 * that fails gives the seconds of the last one that succeeded. */
ULONG GetTarvel(VOID) {
    ULONGLONG ullMs = 0;

    if (DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ullMs, sizeof(ullMs)) == NO_ERROR)
        ullLastMs = ullMs;
    return (ULONG)(ullLastMs / 1000);
}

/* Every 32-bit value, so day counts of 1000 and more are written in full. */
PSZ ULongToString(ULONG ulValue) {
    static CHAR szNumber[11];
    ULONG ulPlace = 1;
    ULONG ulDigit;
    ULONG cch = 0;

    while (ulPlace <= ulValue / 10) ulPlace *= 10;
    while (ulPlace != 0) {
        ulDigit = ulValue / ulPlace;
        szNumber[cch++] = (CHAR)('0' + ulDigit);
        ulValue -= ulDigit * ulPlace;
        ulPlace /= 10;
    }
    szNumber[cch] = '\0';
    return szNumber;
}

PSZ NumToDate(ULONG ulSeconds) {
    /* At most 17 characters: "49709 Days  23:59". */
    static CHAR szDate[20];
    ULONG ulDays = ulSeconds / 86400;
    ULONG ulHours = (ulSeconds / 3600) % 24;
    ULONG ulMinutes = (ulSeconds / 60) % 60;

    strcpy(szDate, ULongToString(ulDays));
    strcat(szDate, ulDays == 1 ? " Day  " : " Days  ");
    strcat(szDate, ULongToString(ulHours));
    strcat(szDate, ":");
    if (ulMinutes <= 9) strcat(szDate, "0");
    strcat(szDate, ULongToString(ulMinutes));
    return szDate;
}
