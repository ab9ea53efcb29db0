/* windowsx.h: helper macros that Win32 keeps apart from windows.h. A program
 * that uses them includes this header, here as on Windows. */
#ifndef VELKARO_WINDOWSX_H
#define VELKARO_WINDOWSX_H

#include <windows.h>

/* The signed coordinates packed in a mouse message's lParam; LOWORD and
 * HIWORD would lose the sign of points left of or above the window. */
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

#endif
