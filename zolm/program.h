/*
 * program.h - ZOLM's configuration of the shell: its names and texts, its settings
 * record and its own figure, the memory the system can still hand out.
 */
#ifndef ZOLM_PROGRAM_H
#define ZOLM_PROGRAM_H

#include <bit>

#include "pm/pm.h"

#define SZ_APPNAME "ZOLM"
#define SZ_INITIALTITLE "Virtual Memory"

/* The unit radio buttons; their identifiers are the stored display choice. */
#define IDC_MEGABYTES 13
#define IDC_KILOBYTES 14

/* The stored record, byte for byte as it stands in the profile (little-endian). */
#pragma pack(push, 1)
typedef struct _INIDATA {
    LONG xPos;
    LONG yPos;
    USHORT fSavePos;
    USHORT idFormat;
} INIDATA;
#pragma pack(pop)
static_assert(sizeof(INIDATA) == 12, "ZOLM's stored record is 12 bytes");
static_assert(std::endian::native == std::endian::little,
              "the record is stored as it lies in memory");

#define DISPLAYCHOICE (ini.idFormat)
/* Nothing in the record is another run's to keep: each store replaces it. */
#define PFN_MERGEINI NULL

/* The figure in bytes for which the title was last set; NOFIGURE before the first. */
#define NOFIGURE (-1)
extern LONGLONG lPrevAvail;

LONGLONG GetMemAvail(VOID);
VOID ResetMemAvail(VOID);
LONGLONG GetMemSample(VOID);
PSZ ULongToString(LONGLONG lValue, USHORT usDecimals);
LONGLONG TenthsOfMegabyte(LONGLONG lBytes);
LONGLONG KilobytesShown(LONGLONG lBytes);
LONGLONG KilobytesSample(LONGLONG lBytes);

BOOL MemoryTick(HWND hwnd, MPARAM mp1);

#endif /* ZOLM_PROGRAM_H */
