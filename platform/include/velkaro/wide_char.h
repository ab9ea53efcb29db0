/* WCHAR where it is not char16_t (windef.h). A C++ program built with 16-bit
 * wchar_t (-fshort-wchar: link Velkaro::short_wchar) gets wchar_t, so its
 * L"..." literals are WCHAR strings as on Windows; C gets a 16-bit unsigned
 * integer. Either is the same 16-bit unit as char16_t, and every call taking
 * them has C linkage, so programs of each kind use the same library. */
#ifndef VELKARO_WIDE_CHAR_H
#define VELKARO_WIDE_CHAR_H

#ifdef __cplusplus
typedef wchar_t WCHAR;
#else
typedef uint16_t WCHAR;
#endif

#endif
