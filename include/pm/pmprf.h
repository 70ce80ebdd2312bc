/*
 * pmprf.h - the user profile: named binary records kept between runs, under an
 * application name and a key.
 */
#ifndef PM_PMPRF_H
#define PM_PMPRF_H

#include "pm/pmdef.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- User profile. --------------------------------------------------------------- */
#define HINI_PROFILE ((HINI)0)
#define HINI_USERPROFILE ((HINI)-1)
#define HINI_SYSTEMPROFILE ((HINI)-2)
#define HINI_USER HINI_USERPROFILE

/* How a merged write settles the value it stores against the one stored: pStored holds
 * the stored value (cbStored bytes; NULL and 0 when there is none), pData the value to be
 * written, which the procedure may change in place. It must not call the profile. */
typedef VOID(APIENTRY* PFNPRFMERGE)(const void* pStored, ULONG cbStored, PVOID pData, ULONG cbData);

/* ---- Functions. ------------------------------------------------------------------ */

/* User profile. */
BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                                  PULONG pulBufferLength);
BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData,
                                  ULONG ulDataLength);
/* A write of a key whose stored value is read, settled with it by pfnMerge and written in
 * one transaction, so that no other writer comes between the read and the write (two
 * programs keeping one high mark, say). pfnMerge NULL: a plain write. On success pData
 * holds the value stored. */
BOOL APIENTRY PrfMergeProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData,
                                  ULONG ulDataLength, PFNPRFMERGE pfnMerge);

#ifdef __cplusplus
}
#endif

#endif /* PM_PMPRF_H */
