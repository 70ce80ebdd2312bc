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

/* ---- Functions. ------------------------------------------------------------------ */

/* User profile. */
BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                                  PULONG pulBufferLength);
BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData,
                                  ULONG ulDataLength);

#ifdef __cplusplus
}
#endif

#endif /* PM_PMPRF_H */
