/*
 * program.h - TARVEL's configuration of the shell: its names and texts, its settings
 * record and its own figure, the time since boot.
 */
#ifndef TARVEL_PROGRAM_H
#define TARVEL_PROGRAM_H

#include <bit>

#include "pm/pm.h"

#define SZ_APPNAME "TARVEL"
#define SZ_INITIALTITLE "Time Since Boot"
#define SZ_SAMPLETEXT "  Time Since Boot  R "

/* The display radio buttons; their identifiers are the stored display choice. */
#define IDC_SHOWRECORD 17
#define IDC_SHOWELAPSED 18

/* The stored record, byte for byte as it stands in the profile (little-endian). */
#pragma pack(push, 1)
typedef struct _INIDATA {
    LONG xPos;
    LONG yPos;
    USHORT fSavePos;
    USHORT idDisplay;
    ULONG ulRecord;
} INIDATA;
#pragma pack(pop)
static_assert(sizeof(INIDATA) == 16, "TARVEL's stored record is 16 bytes");
static_assert(std::endian::native == std::endian::little,
              "the record is stored as it lies in memory");

#define DISPLAYCHOICE (ini.idDisplay)
/* The record never falls: each store keeps the higher of the stored and its own. */
#define PFN_MERGEINI KeepHigherRecord

/* 1: the time since boot is shown; 0: the record. */
extern USHORT bDisplayTarvel;
extern CHAR szPrevTitle[];

ULONG GetTarvel(VOID);
VOID ResetUptime(VOID);
PSZ NumToDate(ULONG ulSeconds);
PSZ ULongToString(ULONG ulValue);

VOID APIENTRY KeepHigherRecord(const void* pStored, ULONG cbStored, PVOID pData, ULONG cbData);
BOOL UptimeTick(HWND hwnd, MPARAM mp1);
BOOL DisplayToggle(HWND hwnd, MPARAM mp1);

#endif /* TARVEL_PROGRAM_H */
