/*
 * memory.cpp - ZOLM's figure: the bytes the system can still hand out, its units, and
 * the number text with thousands commas and, where asked, a decimal point.
 */
#include <limits.h>

#include "shell/shell.h"

/* The figure as the last query that succeeded read it, and whether one has. */
static LONGLONG lLastAvail;
static BOOL fAvailRead;

VOID ResetMemAvail(VOID) {
    lLastAvail = 0;
    fAvailRead = FALSE;
}

/* The 8-byte form of the figure: the 4-byte one cannot hold 2 GiB or more. A query that
 * fails gives the figure of the last one that succeeded, 0 before any. */
LONGLONG GetMemAvail(VOID) {
    LONGLONG lAvail = 0;

    if (DosQuerySysInfo(QSV_TOTAVAILMEM, QSV_TOTAVAILMEM, &lAvail, sizeof(lAvail)) == NO_ERROR) {
        lLastAvail = lAvail;
        fAvailRead = TRUE;
    }
    return lLastAvail;
}

/* The figure the width sample is made from: this moment's, or, when none has been read,
 * the most this machine can ever show, so that the frame fits every figure to come.
 * Should even that be unknown, the largest figure there is. */
LONGLONG GetMemSample(VOID) {
    LONGLONG lAvail = GetMemAvail();
    LONGLONG lMost = 0;

    if (fAvailRead) return lAvail;
    if (DosQuerySysInfo(QSV_MAXAVAILMEM, QSV_MAXAVAILMEM, &lMost, sizeof(lMost)) == NO_ERROR)
        return lMost;
    return LLONG_MAX;
}

/* Rounded to the nearest tenth of a megabyte, a tenth counted as 104858 bytes (a tenth
 * of 1,048,576, rounded) all the way: a remainder above half a tenth (52429 bytes) rounds
 * up, one of exactly half rounds down. Each tenth so counted is 0.4 bytes too long, so a
 * figure near a rounding edge may read a tenth below the exact megabytes (52,685 kB is
 * 51.4, 24 GiB is 24,575.9): that is the figure the rule gives. */
LONGLONG TenthsOfMegabyte(LONGLONG lBytes) {
    return lBytes / 104858 + (lBytes % 104858 > 52429 ? 1 : 0);
}

LONGLONG KilobytesShown(LONGLONG lBytes) {
    return lBytes >> 10;
}

/* Rounds toward zero, whatever the sign. */
LONGLONG KilobytesSample(LONGLONG lBytes) {
    return lBytes / 1024;
}

/* Commas group the whole-number part by threes, counted leftwards from the "."; a value
 * below ten with one decimal starts with the "."; 0 is written with its digit. A value
 * below 0 gives no digits. */
PSZ ULongToString(LONGLONG lValue, USHORT usDecimals) {
    /* 9,223,372,036,854,775,807: 25 characters. */
    static CHAR szNumber[26];
    LONGLONG lPlace = 1;
    LONGLONG lDigit;
    LONG cDigits = 1;
    LONG k;
    ULONG cch = 0;

    if (lValue >= 0) {
        while (lPlace <= lValue / 10) {
            lPlace *= 10;
            cDigits++;
        }
        for (k = cDigits; k >= 1; k--) {
            if (usDecimals > 0 && k == usDecimals) szNumber[cch++] = '.';
            if (cch > 0 && k - usDecimals > 0 && (k - usDecimals) % 3 == 0) szNumber[cch++] = ',';
            lDigit = lValue / lPlace;
            szNumber[cch++] = (CHAR)('0' + lDigit);
            lValue -= lDigit * lPlace;
            lPlace /= 10;
        }
    }
    szNumber[cch] = '\0';
    return szNumber;
}
