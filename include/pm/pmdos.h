/*
 * pmdos.h - the system's figures: milliseconds since boot and the memory the system
 * can still hand out (DosQuerySysInfo).
 */
#ifndef PM_PMDOS_H
#define PM_PMDOS_H

#include "pm/pmdef.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- System information (DosQuerySysInfo). --------------------------------------- */
#define QSV_MS_COUNT 14
#define QSV_TOTAVAILMEM 19
#define QSV_MAX 26
/* This layer's own, outside the system's range: the most QSV_TOTAVAILMEM can report on
 * this machine (all of memory and swap, or the commit limit where that is larger). */
#define QSV_MAXAVAILMEM 0x100

#define NO_ERROR 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_DATA 13
#define ERROR_READ_FAULT 30
#define ERROR_INVALID_PARAMETER 87
#define ERROR_BUFFER_OVERFLOW 111

/* ---- Functions. ------------------------------------------------------------------ */

/* System information. */
APIRET APIENTRY DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);

#ifdef __cplusplus
}
#endif

#endif /* PM_PMDOS_H */
