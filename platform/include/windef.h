/* Basic Win32 types, handles and macros of the Velkaro platform layer.
 *
 * Sizes follow 32-bit Win32, except that every type that carries a pointer
 * or a handle is pointer sized, so code written against these headers is
 * also valid 32-bit Win32. */
#ifndef VELKARO_WINDEF_H
#define VELKARO_WINDEF_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
/* Under C++ these wrap each header's declarations in C linkage, so the platform's functions keep
   unmangled names and C and C++ programs link the same symbols; under C they expand to nothing. */
#define VK_EXTERN_C extern "C"
#define VK_BEGIN_C extern "C" {
#define VK_END_C }
#else
#define VK_EXTERN_C
#define VK_BEGIN_C
#define VK_END_C
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY
#define WINAPIV
#define STDMETHODCALLTYPE
#define WINGDIPAPI
#define GDIPCONST const
#define CONST const
#define VOID void
#define FAR
#define NEAR
#define IN
#define OUT
#define OPTIONAL
#define DECLSPEC_IMPORT
/* Each of these gives one declaration C linkage under C++, so a function declared with it links by
   its C name even outside a VK_BEGIN_C block. */
#define WINUSERAPI VK_EXTERN_C
#define WINGDIAPI VK_EXTERN_C
#define WINBASEAPI VK_EXTERN_C

#ifndef FALSE
/* Guarded so that a definition from a header included earlier is kept rather than redefined. */
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef NULL
#ifdef __cplusplus
/* C++ gets a plain 0 because void* does not convert implicitly to other pointer types there. */
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif

/* BOOL is an int, not bool, so it stays 4 bytes inside structures such as DROPFILES; any nonzero
   value is true, so test against FALSE rather than comparing with TRUE. */
typedef int BOOL;
typedef BOOL* PBOOL;
typedef BOOL* LPBOOL;
typedef unsigned char BYTE;
typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef BYTE BOOLEAN;
typedef unsigned short WORD;
typedef WORD* PWORD;
typedef WORD* LPWORD;
typedef int INT;
typedef unsigned int UINT;
typedef UINT* PUINT;
/* LONG, ULONG and DWORD are built on int, not long, because long is 64 bits on common 64-bit
   hosts; this keeps them 32 bits, as in 32-bit Win32. */
typedef int LONG;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef unsigned int ULONG;
typedef ULONG* PULONG;
typedef unsigned int DWORD;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef float FLOAT;
typedef double DOUBLE;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORD64;
typedef signed char INT8;
typedef unsigned char UINT8;
typedef short INT16;
typedef unsigned short UINT16;
typedef int INT32;
typedef unsigned int UINT32;
typedef int64_t INT64;
typedef uint64_t UINT64;
/* The _PTR types follow intptr_t and uintptr_t, so they grow with the pointer size, and a pointer
   or handle cast to them and back is unchanged. */
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef LONG_PTR SSIZE_T;
typedef INT_PTR* PINT_PTR;
typedef UINT_PTR* PUINT_PTR;
typedef LONG_PTR* PLONG_PTR;
typedef ULONG_PTR* PULONG_PTR;
typedef DWORD_PTR* PDWORD_PTR;
typedef SIZE_T* PSIZE_T;

/* Wide characters are UTF-16 code units, as on Windows (see the header below for L"..."). */
#if defined(__cplusplus) && __SIZEOF_WCHAR_T__ != 2
typedef char16_t WCHAR;
#else
#include <velkaro/wide_char.h>
#endif
/* WCHAR comes from just above: char16_t when C++ wchar_t is not 2 bytes, otherwise
   velkaro/wide_char.h. These pointer names inherit whichever of the two it is. */
typedef WCHAR* PWSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
typedef CHAR* PSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef const CHAR* PCSTR;
/* TCHAR and the LPTSTR names are fixed to the narrow forms, with no switch to wide characters,
   matching the A-only spellings that the headers map. */
typedef CHAR TCHAR;
typedef LPSTR LPTSTR;
typedef LPCSTR LPCTSTR;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef int* LPINT;
typedef int* PINT;
/* HRESULT is signed, so failure codes with the top bit set are negative, and SUCCEEDED and FAILED
   below test only the sign. */
typedef LONG HRESULT;
typedef WORD ATOM;
typedef WORD LANGID;
typedef DWORD LCID;
typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;

/* WPARAM is unsigned, and LPARAM and LRESULT are signed; all three are pointer sized, so a pointer
   passed through a message parameter survives on 64-bit hosts. */
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

/* Each handle becomes a pointer to its own struct type, so passing an HDC where an HWND is
   expected fails to compile; the int member only keeps the struct from being empty, which C does
   not allow. */
#define DECLARE_HANDLE(name) \
    struct name##__ {        \
        int unused;          \
    };                       \
    typedef struct name##__* name

/* HANDLE and HGDIOBJ are void*, so every DECLARE_HANDLE type converts to them implicitly, while
   converting back needs a cast. */
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HGLRC);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HMONITOR);
DECLARE_HANDLE(HHOOK);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HDROP);
DECLARE_HANDLE(HMETAFILE);
DECLARE_HANDLE(HENHMETAFILE);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HDESK);
DECLARE_HANDLE(HWINSTA);
DECLARE_HANDLE(HKL);
typedef HANDLE HGDIOBJ;
/* These are the same types, not distinct handles: an HICON is accepted wherever an HCURSOR is, and
   an HINSTANCE wherever an HMODULE is. */
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef int HFILE;
typedef LONG_PTR(WINAPI* FARPROC)(void);
typedef LONG_PTR(WINAPI* NEARPROC)(void);
typedef LONG_PTR(WINAPI* PROC)(void);

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *NPRECT, *LPRECT;
typedef const RECT* LPCRECT;
typedef struct _RECTL {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECTL, *PRECTL, *LPRECTL;
typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *NPPOINT, *LPPOINT;
typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;
typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;
typedef SIZE SIZEL;
typedef struct tagPOINTS {
    SHORT x;
    SHORT y;
} POINTS, *PPOINTS, *LPPOINTS;

typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

/* The union lets one 64-bit value be read as two 32-bit halves; LowPart overlays the low half only
   on a little-endian host. */
typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;
typedef union _ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID, *LPGUID;
typedef const GUID* LPCGUID;
typedef GUID IID;
typedef GUID CLSID;
typedef GUID* LPIID;
typedef GUID* LPCLSID;
typedef GUID FMTID;
#ifdef __cplusplus
/* C++ passes GUIDs by const reference and C by pointer, so a C caller passes the address of the
   GUID where C++ passes the GUID itself. */
#define REFGUID const GUID&
#define REFIID const IID&
#define REFCLSID const CLSID&
#else
#define REFGUID const GUID*
#define REFIID const IID*
#define REFCLSID const CLSID*
#endif

/* Each argument is masked to its low byte before packing, so MAKEWORD(0x34, 0x12) is 0x1234, and
   MAKEWORD(0x134, 0x12) is also 0x1234. */
#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a) & 0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b) & 0xff))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)((DWORD_PTR)(a) & 0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b) & 0xffff))) << 16))
/* The DWORD_PTR cast accepts pointers and 64-bit values; HIWORD then takes bits 16 to 31 only, so
   the upper 32 bits of a 64-bit value are dropped. */
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
/* The DWORD step keeps a high word's top bit from spreading into the upper half of a 64-bit
   parameter. MAKELPARAM(5, -1) is 0xFFFF0005, and HIWORD of it is 0xFFFF, which GET_Y_LPARAM turns
   back into -1 through short. */
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
/* An integer identifier becomes a pointer value below 0x10000; IS_INTRESOURCE treats any value
   whose bits above bit 15 are all zero as such an identifier, and any other value as a string. */
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))

#ifndef max
#ifndef __cplusplus
/* These are defined only for C. Like any macro they evaluate the chosen argument twice, so
   max(i++, j) may increment i twice. */
#define max(a, b) (((a) > (b)) ? (a) : (b))
#define min(a, b) (((a) < (b)) ? (a) : (b))
#endif
#endif

/* The failure codes have the top bit set, so when cast to HRESULT they are negative and FAILED is
   true; S_FALSE is 1, which SUCCEEDED counts as success just as it does S_OK. */
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_ACCESSDENIED ((HRESULT)0x80070005)
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001)
#define STG_E_MEDIUMFULL ((HRESULT)0x80030070)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110)
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0)
#define STG_E_SEEKERROR ((HRESULT)0x80030019)
#define STG_E_INVALIDFLAG ((HRESULT)0x800300FF)
#define STG_E_INVALIDPARAMETER ((HRESULT)0x80030057)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

/* MAX_PATH counts characters including the terminating NUL, so a buffer of this size holds a path
   of at most 259 characters. */
#define MAX_PATH 260

#endif
