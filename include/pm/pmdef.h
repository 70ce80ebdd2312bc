/*
 * pmdef.h - the types every part of the window-system API shares: fixed-width
 * integers, handles, message parameters and their packing, points and rectangles.
 */
#ifndef PM_PMDEF_H
#define PM_PMDEF_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EXPENTRY
#define APIENTRY

/* ---- Basic types: fixed widths, never `long`. ------------------------------------ */
typedef char CHAR;
typedef unsigned char UCHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
/* A 32-bit integer, not the C++ bool: any nonzero value counts as true, so test against FALSE
   rather than comparing with TRUE. */
typedef ULONG BOOL;
typedef ULONG APIRET;
typedef void VOID;
typedef void* PVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCH;
typedef const char* PCCH;
typedef UCHAR* PBYTE;
typedef SHORT* PSHORT;
typedef USHORT* PUSHORT;
typedef LONG* PLONG;
typedef ULONG* PULONG;
typedef BOOL* PBOOL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

/* Handles are pointer-sized opaque numbers; 0 is never a valid handle. */
typedef uintptr_t LHANDLE;
/* The handle types from here to HPOINTER are one and the same integer type, so the compiler
   accepts an HPS where an HWND is meant. */
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HINI;
typedef LHANDLE HPOINTER;
/* Unlike the handles above, this is 16 bits wide and cannot hold an LHANDLE. */
typedef USHORT HMODULE;
typedef HWND* PHWND;
#define NULLHANDLE ((LHANDLE)0)

/* Message parameters and results are pointer-sized: a message may carry a pointer. */
typedef void* MPARAM;
typedef void* MRESULT;
typedef MPARAM* PMPARAM;

typedef MRESULT(EXPENTRY* PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* ---- Message parameter packing. -------------------------------------------------- */
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(hwnd) ((MPARAM)(uintptr_t)(hwnd))
/* The cast to UCHAR comes first so that a char of 0x80 or above is not sign-extended where char is
   signed: 0xE1 packs as 0x00E1, not 0xFFE1. */
#define MPFROMCHAR(ch) ((MPARAM)(uintptr_t)(USHORT)(UCHAR)(ch))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
/* s1 fills the low word and s2 the high one: (5, -1) packs as 0xFFFF0005. Widening s2 to ULONG
   before the shift keeps a set top bit out of signed int arithmetic. */
#define MPFROM2SHORT(s1, s2) \
    ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
/* Read back with SHORT1FROMMP, CHAR3FROMMP and CHAR4FROMMP: (0x0002, 1, 0x1C) packs as 0x1C010002. */
#define MPFROMSH2CH(s, uch1, uch2) \
    MPFROM2SHORT((s), (USHORT)((UCHAR)(uch1) | ((USHORT)(UCHAR)(uch2) << 8)))
/* Keeps 32 bits and zero-extends them, so a pointer or handle would lose its upper half on a
   64-bit build; those go through MPFROMP and MPFROMHWND. */
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)((uintptr_t)(mp)))
/* The result is unsigned: a packed -1 comes back as 65535 until it is cast to SHORT. */
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))
#define LONGFROMMP(mp) ((ULONG)((uintptr_t)(mp)))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) \
    ((MRESULT)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((PVOID)(mr))
#define SHORT1FROMMR(mr) ((USHORT)((uintptr_t)(mr)))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr) ((ULONG)((uintptr_t)(mr)))

/* The low byte comes first: (0x34, 0x12) gives 0x1234. */
#define MAKESHORT(l, h) ((SHORT)((UCHAR)(l) | ((USHORT)(UCHAR)(h) << 8)))
#define MAKEUSHORT(l, h) ((USHORT)((UCHAR)(l) | ((USHORT)(UCHAR)(h) << 8)))
#define MAKELONG(l, h) ((LONG)((USHORT)(l) | ((ULONG)(USHORT)(h) << 16)))
#define MAKEULONG(l, h) ((ULONG)((USHORT)(l) | ((ULONG)(USHORT)(h) << 16)))

/* ---- Geometry. ------------------------------------------------------------------- */
typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

/* With y growing upwards, yTop is the larger y; width is xRight - xLeft and height yTop - yBottom. */
typedef struct _RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;

#ifdef __cplusplus
}
#endif

#endif /* PM_PMDEF_H */
